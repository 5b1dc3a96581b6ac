// The COM ports: one 8250/16450 UART per port, register by register, with a line device
// plugged into each. The transmitter is always ready (no baud pacing); the receiver takes one
// byte from its device only while its buffer register is empty and RTS is up, so the device
// keeps the rest and flow control is real. The 8259 and interrupt delivery are in pic.cpp.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include "platform/dos.h"
#include "platform/hw/drop_notice.h"
#include "platform/hw/vpc_internal.h"
#include "platform/line/line.h"
#include "platform/vpc.h"

namespace {

// Register offsets from the port's base address.
enum : int {
    REG_RBR_THR = 0,   // receiver buffer (read) / transmitter holding (write); DLL with DLAB
    REG_IER = 1,       // interrupt enable; DLM with DLAB
    REG_IIR = 2,       // interrupt identification (read); the 16450 has no FIFO control
    REG_LCR = 3,
    REG_MCR = 4,
    REG_LSR = 5,
    REG_MSR = 6,
    REG_SCR = 7,
    UART_REGS = 8,
};

// Interrupt enable register.
constexpr unsigned char IER_ERBFI = 0x01;   // received data available
constexpr unsigned char IER_ETBEI = 0x02;   // transmitter holding register empty
constexpr unsigned char IER_ELSI = 0x04;    // receiver line status
constexpr unsigned char IER_EDSSI = 0x08;   // modem status
constexpr unsigned char IER_MASK = 0x0F;

// Interrupt identification register, highest priority first.
constexpr unsigned char IIR_NO_INT = 0x01;
constexpr unsigned char IIR_RLS = 0x06;     // receiver line status
constexpr unsigned char IIR_RDA = 0x04;     // received data available
constexpr unsigned char IIR_THRE = 0x02;    // transmitter holding register empty
constexpr unsigned char IIR_MS = 0x00;      // modem status

// Line control register.
constexpr unsigned char LCR_WLS = 0x03;     // word length select: 5 + value data bits
constexpr unsigned char LCR_STB = 0x04;     // two stop bits
constexpr unsigned char LCR_PEN = 0x08;     // parity enable
constexpr unsigned char LCR_EPS = 0x10;     // even parity select
constexpr unsigned char LCR_DLAB = 0x80;    // divisor latch access

// Modem control register.
constexpr unsigned char MCR_DTR = 0x01;
constexpr unsigned char MCR_RTS = 0x02;
constexpr unsigned char MCR_OUT1 = 0x04;
constexpr unsigned char MCR_OUT2 = 0x08;    // on a PC: gates the UART's interrupt line
constexpr unsigned char MCR_LOOP = 0x10;    // kept, not acted on
constexpr unsigned char MCR_MASK = MCR_DTR | MCR_RTS | MCR_OUT1 | MCR_OUT2 | MCR_LOOP;

// Line status register.
constexpr unsigned char LSR_DR = 0x01;      // data ready
constexpr unsigned char LSR_THRE = 0x20;    // transmitter holding register empty
constexpr unsigned char LSR_TEMT = 0x40;    // transmitter empty

// Modem status register: deltas in the low nibble, lines in the high one.
constexpr unsigned char MSR_DCTS = 0x01;
constexpr unsigned char MSR_DDSR = 0x02;
constexpr unsigned char MSR_DDCD = 0x08;
constexpr unsigned char MSR_CTS = 0x10;
constexpr unsigned char MSR_DSR = 0x20;
constexpr unsigned char MSR_DCD = 0x80;

constexpr long UART_CLOCK = 115200;         // the baud rate of divisor 1

constexpr int port_base[VPC_COM_PORTS] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr int port_irq[VPC_COM_PORTS] = {4, 3, 4, 3};

struct Uart {
    std::unique_ptr<LineDevice> dev;
    // A device opened when the program opens the port (raises DTR) and closed when it closes
    // it (drops DTR): its name, "" for none.
    std::string later;
    bool opened_later;
    unsigned char rbr;
    bool data_ready;
    unsigned char ier, lcr, mcr, scr, dll, dlm;
    bool thre_pending;        // a transmitter-empty interrupt not yet identified
    unsigned char msr_lines, msr_delta;
    // What the device was last told, so that it hears only of changes.
    long told_baud;
    int told_bits, told_stop;
    char told_parity;
    bool told_dtr, told_rts;
    DropNotice drops;         // output the device dropped, told once (comlost)
};

Uart ports[VPC_COM_PORTS];
unsigned long activity = 0;

int data_bits(const Uart &u) { return 5 + (u.lcr & LCR_WLS); }
unsigned char data_mask(const Uart &u) { return static_cast<unsigned char>((1 << data_bits(u)) - 1); }

// --- Telling the device ------------------------------------------------------------------------

// Stick parity is reported as the plain parity it modifies.
void tell_framing(Uart &u)
{
    unsigned divisor = static_cast<unsigned>(u.dlm << 8 | u.dll);
    if (!u.dev || divisor == 0)
        return;
    long baud = UART_CLOCK / divisor;
    int bits = data_bits(u);
    int stop = (u.lcr & LCR_STB) ? 2 : 1;
    char parity = !(u.lcr & LCR_PEN) ? 'N' : (u.lcr & LCR_EPS) ? 'E' : 'O';
    if (baud == u.told_baud && bits == u.told_bits && stop == u.told_stop &&
        parity == u.told_parity)
        return;
    u.told_baud = baud;
    u.told_bits = bits;
    u.told_stop = stop;
    u.told_parity = parity;
    u.dev->framing(baud, bits, parity, stop);
}

void tell_control(Uart &u, bool always)
{
    bool dtr = u.mcr & MCR_DTR, rts = u.mcr & MCR_RTS;
    if (!u.dev || (!always && dtr == u.told_dtr && rts == u.told_rts))
        return;
    u.told_dtr = dtr;
    u.told_rts = rts;
    u.dev->control(dtr, rts);
}

// --- Receiver and modem status ---------------------------------------------------------------

long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void watch_drops(Uart &u, long long now)
{
    u.drops.watch(u.dev->dropped(), now);
}

// The receiver takes the device's next byte when its buffer is free and RTS allows it.
void receive(Uart &u)
{
    if (u.data_ready || !u.dev || !(u.mcr & MCR_RTS))
        return;
    unsigned char b;
    if (u.dev->recv(&b) == 1) {
        u.rbr = b & data_mask(u);
        u.data_ready = true;
    }
}

// CTS and DSR are up while a device is plugged in; DCD follows the device's carrier.
void sample_modem_lines(Uart &u)
{
    unsigned char lines = 0;
    if (u.dev)
        lines = MSR_CTS | MSR_DSR | (u.dev->carrier() ? MSR_DCD : 0);
    unsigned char changed = lines ^ u.msr_lines;
    if (changed & MSR_CTS)
        u.msr_delta |= MSR_DCTS;
    if (changed & MSR_DSR)
        u.msr_delta |= MSR_DDSR;
    if (changed & MSR_DCD) {
        u.msr_delta |= MSR_DDCD;
        line_activity_note();   // a carrier that drops is news, as a byte is: nobody sleeps over it
    }
    u.msr_lines = lines;
}

// --- Interrupt identification, computed in one place -------------------------------------------

unsigned char interrupt_identification(const Uart &u)
{
    // Receiver errors (overrun, parity, framing, break) never happen here: bytes wait in the
    // device rather than overrun the buffer, and the line carries no bit errors.
    const bool receiver_error = false;
    if ((u.ier & IER_ELSI) && receiver_error)
        return IIR_RLS;
    if ((u.ier & IER_ERBFI) && u.data_ready)
        return IIR_RDA;
    if ((u.ier & IER_ETBEI) && u.thre_pending)
        return IIR_THRE;
    if ((u.ier & IER_EDSSI) && (u.msr_delta & 0x0F))
        return IIR_MS;
    return IIR_NO_INT;
}

// --- One function per register -----------------------------------------------------------------

unsigned char receiver_buffer(Uart &u)
{
    u.data_ready = false;
    return u.rbr;
}

void transmitter_holding(Uart &u, unsigned char b)
{
    if (u.dev)
        u.dev->send(b & data_mask(u));
    if (u.ier & IER_ETBEI)
        u.thre_pending = true;   // sent at once: empty again straight away
}

void interrupt_enable(Uart &u, unsigned char v)
{
    bool thre_newly = (v & IER_ETBEI) && !(u.ier & IER_ETBEI);
    u.ier = v & IER_MASK;
    if (thre_newly)
        u.thre_pending = true;
}

unsigned char interrupt_identify(Uart &u)
{
    unsigned char id = interrupt_identification(u);
    if (id == IIR_THRE)
        u.thre_pending = false;   // reading the identification clears this source
    return id;
}

void line_control(Uart &u, unsigned char v)
{
    u.lcr = v;
    tell_framing(u);
}

void open_later(Uart &u);

void modem_control(Uart &u, unsigned char v)
{
    bool dtr_was = u.mcr & MCR_DTR;
    u.mcr = v & MCR_MASK;
    bool dtr = u.mcr & MCR_DTR;
    if (dtr && !dtr_was && !u.dev && !u.later.empty())
        open_later(u);   // told the control lines as it is plugged in
    tell_control(u, false);
    if (!dtr && dtr_was && u.opened_later) {
        u.dev.reset();   // it has heard of the drop: the port is closed, and so is its device
        u.opened_later = false;
        line_activity_note();
    }
    receive(u);
}

unsigned char line_status(Uart &u)
{
    receive(u);
    return static_cast<unsigned char>((u.data_ready ? LSR_DR : 0) | LSR_THRE | LSR_TEMT);
}

unsigned char modem_status(Uart &u)
{
    sample_modem_lines(u);
    unsigned char v = u.msr_lines | u.msr_delta;
    u.msr_delta = 0;
    return v;
}

unsigned char read_register(Uart &u, int reg)
{
    bool dlab = u.lcr & LCR_DLAB;
    switch (reg) {
    case REG_RBR_THR: return dlab ? u.dll : receiver_buffer(u);
    case REG_IER: return dlab ? u.dlm : u.ier;
    case REG_IIR: return interrupt_identify(u);
    case REG_LCR: return u.lcr;
    case REG_MCR: return u.mcr;
    case REG_LSR: return line_status(u);
    case REG_MSR: return modem_status(u);
    default: return u.scr;
    }
}

void write_register(Uart &u, int reg, unsigned char v)
{
    bool dlab = u.lcr & LCR_DLAB;
    switch (reg) {
    case REG_RBR_THR:
        if (dlab) {
            u.dll = v;
            tell_framing(u);
        } else {
            transmitter_holding(u, v);
        }
        break;
    case REG_IER:
        if (dlab) {
            u.dlm = v;
            tell_framing(u);
        } else {
            interrupt_enable(u, v);
        }
        break;
    case REG_IIR: break;          // FIFO control exists only on later chips
    case REG_LCR: line_control(u, v); break;
    case REG_MCR: modem_control(u, v); break;
    case REG_LSR: break;          // factory test only
    case REG_MSR: break;
    default: u.scr = v; break;
    }
}

Uart *port_at(int port, int *reg)
{
    for (int i = 0; i < VPC_COM_PORTS; i++)
        if (port >= port_base[i] && port < port_base[i] + UART_REGS) {
            *reg = port - port_base[i];
            return &ports[i];
        }
    return nullptr;
}

Uart *com_port(int com) { return com >= 1 && com <= VPC_COM_PORTS ? &ports[com - 1] : nullptr; }

void power_on(Uart &u)
{
    u.dev.reset();
    u.later.clear();
    u.opened_later = false;
    u.rbr = 0;
    u.data_ready = false;
    u.ier = u.lcr = u.mcr = u.scr = u.dll = u.dlm = 0;
    u.thre_pending = false;
    u.msr_lines = u.msr_delta = 0;
    u.told_baud = 0;
    u.told_bits = u.told_stop = 0;
    u.told_parity = 0;
    u.told_dtr = u.told_rts = false;
    u.drops.reset();
}

}  // namespace

// --- The machine's side ----------------------------------------------------------------------

void uart_reset()
{
    for (auto &u : ports)
        power_on(u);
}

void uart_service_devices()
{
    for (auto &u : ports)
        if (u.dev) {
            u.dev->service();
            watch_drops(u, now_ms());
        }
}

// A loss not yet told becomes due by the clock alone.
int uart_timeout_ms()
{
    int soonest = -1;
    for (auto &u : ports) {
        if (!u.dev)
            continue;
        long long now = now_ms();
        watch_drops(u, now);
        int t = u.drops.timeout_ms(now);
        if (t >= 0 && (soonest < 0 || t < soonest))
            soonest = t;
    }
    return soonest;
}

// The IRQ lines the UARTs raise now: a port requests its IRQ while an enabled condition is
// pending and OUT2 connects its interrupt output to the bus.
unsigned uart_irq_requests()
{
    unsigned lines = 0;
    for (int i = 0; i < VPC_COM_PORTS; i++) {
        Uart &u = ports[i];
        receive(u);
        sample_modem_lines(u);
        if ((u.mcr & MCR_OUT2) && interrupt_identification(u) != IIR_NO_INT)
            lines |= 1u << port_irq[i];
    }
    return lines;
}

LineDevice *uart_device(int com)
{
    Uart *u = com_port(com);
    return u ? u->dev.get() : nullptr;
}

unsigned long line_activity() { return activity; }
void line_activity_note() { activity++; }

bool uart_port_read(int port, unsigned char *v)
{
    int reg;
    Uart *u = port_at(port, &reg);
    if (!u)
        return false;
    *v = read_register(*u, reg);
    return true;
}

bool uart_port_write(int port, unsigned char v)
{
    int reg;
    Uart *u = port_at(port, &reg);
    if (!u)
        return false;
    write_register(*u, reg, v);
    return true;
}

// --- Plugging devices in -----------------------------------------------------------------------

// The port a device is plugged into, with err emptied; nullptr (and why in err) for none.
static Uart *plug_port(int com, char *err, size_t errlen)
{
    Uart *u = com_port(com);
    if (!u)
        snprintf(err, errlen, "there is no COM%d (COM1 to COM4)", com);
    else if (errlen)
        err[0] = 0;
    return u;
}

int vpc_plug(int com, const char *device, char *err, size_t errlen)
{
    if (!plug_port(com, err, errlen))
        return -1;
    std::unique_ptr<LineDevice> dev = make_line_device(device, err, errlen);
    if (!dev) {
        if (errlen && !err[0])
            snprintf(err, errlen, "the line device '%s' cannot be opened", device);
        return -1;
    }
    uart_plug_device(com, std::move(dev));
    return 0;
}

int vpc_plug_on_open(int com, const char *device, char *err, size_t errlen)
{
    Uart *u = plug_port(com, err, errlen);
    if (!u || check_line_device(device, err, errlen) != 0)
        return -1;
    u->dev.reset();
    u->later = device;
    u->opened_later = false;
    if (u->mcr & MCR_DTR)
        open_later(*u);   // the port is open already
    return 0;
}

namespace {

// The port is being opened: its device is built now. One that cannot be built says why on the
// line, where the user looks, and the port stays without a far end.
void open_later(Uart &u)
{
    char err[300] = "";
    std::unique_ptr<LineDevice> dev = make_line_device(u.later.c_str(), err, sizeof err);
    if (!dev) {
        char why[400];
        snprintf(why, sizeof why, "\r\nzavik: COM%d (%s): %s; the port stays empty\r\n",
                 static_cast<int>(&u - ports) + 1, u.later.c_str(),
                 err[0] ? err : "the device cannot be opened");
        dev = make_dead_line(why);
    }
    u.dev = std::move(dev);
    u.opened_later = true;
    u.told_baud = 0;
    u.told_dtr = u.told_rts = false;
    tell_framing(u);
    tell_control(u, true);
    line_activity_note();
}

}  // namespace

// The device hears the framing and the control lines in force at once.
void uart_plug_device(int com, std::unique_ptr<LineDevice> dev)
{
    Uart *u = com_port(com);
    if (!u)
        return;
    u->dev = std::move(dev);
    u->drops.reset();
    u->later.clear();
    u->opened_later = false;
    u->told_baud = 0;
    tell_framing(*u);
    tell_control(*u, true);
    line_activity_note();
}

void vpc_unplug(int com)
{
    if (Uart *u = com_port(com)) {
        u->dev.reset();
        u->later.clear();
        u->opened_later = false;
        line_activity_note();
    }
}

static_assert(COMLINE_ECHO == LINE_ECHO && COMLINE_REDIAL == LINE_REDIAL &&
                  COMLINE_MODEM == LINE_MODEM,
              "the same flags");

int comline(unsigned port)
{
    for (int i = 0; i < VPC_COM_PORTS; i++)
        if (port_base[i] == static_cast<int>(port) && ports[i].dev)
            return ports[i].dev->terminal_needs();
    return 0;
}

unsigned long comlost(unsigned port)
{
    for (int i = 0; i < VPC_COM_PORTS; i++)
        if (port_base[i] == static_cast<int>(port) && ports[i].dev) {
            long long now = now_ms();
            watch_drops(ports[i], now);
            return ports[i].drops.take(now);
        }
    return 0;
}

bool vpc_line_dtr(int com)
{
    Uart *u = com_port(com);
    return u && u->dev && (u->mcr & MCR_DTR);
}

bool vpc_line_rts(int com)
{
    Uart *u = com_port(com);
    return u && u->dev && (u->mcr & MCR_RTS);
}
