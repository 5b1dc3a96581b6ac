// Serial port driver: receive interrupt and ring, flow control, send operations, line reader.
//
// The receive interrupt puts every byte into a ring and throttles the far end with XOFF and
// RTS when the ring fills; the main loop drains the ring either through the terminal emulator
// (term.cpp) or, in client mode, through pollserver, which assembles the bytes into lines.
#include "serial/serial.h"
#include "control/dlog.h"
#include "control/zavik.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

unsigned COM = 0x2F8;
unsigned char com_set[6] = {0x0B, 0xF7, 48, 0x00, 0x00, 0x03};
const char nl[] = "\n";
const char cr[] = "\r";
const char cr_nl[] = "\r\n";
const char *line_end = nl;

// ---------------------------------------------------------------------------------------------
// Hardware: UART registers (offsets from COM) and bits, the 8259 interrupt controller
// ---------------------------------------------------------------------------------------------

constexpr int RBR = 0;      // receive buffer / transmit holding; divisor low while DLAB is set
constexpr int IER = 1;      // interrupt enable; divisor high while DLAB is set
constexpr int IIR = 2;      // interrupt identification
constexpr int LCR = 3;      // line control
constexpr int MCR = 4;      // modem control
constexpr int LSR = 5;      // line status
constexpr int MSR = 6;      // modem status

constexpr unsigned char IER_RDA = 0x01;     // received-data interrupt
constexpr unsigned char LCR_DLAB = 0x80;    // divisor latch access
constexpr unsigned char MCR_DTR = 0x01;
constexpr unsigned char MCR_RTS = 0x02;
constexpr unsigned char MCR_OUT1 = 0x04;
constexpr unsigned char MCR_OUT2 = 0x08;    // gates the UART's interrupt line on a PC
constexpr unsigned char LSR_DR = 0x01;      // data ready
constexpr unsigned char LSR_THRE = 0x20;    // transmit holding register empty
constexpr unsigned char MSR_DCD = 0x80;     // data carrier detect

constexpr int PIC_CMD = 0x20;               // 8259 command port
constexpr int PIC_MASK = 0x21;              // 8259 interrupt mask register
constexpr unsigned char PIC_EOI = 0x20;     // non-specific end of interrupt

constexpr unsigned char XON = 0x11;
constexpr unsigned char XOFF = 0x13;

// ---------------------------------------------------------------------------------------------
// Receive ring (shared with the interrupt) and client-mode line assembly
// ---------------------------------------------------------------------------------------------

constexpr int RINGSIZE = 4096;   // the block allocated for the ring
constexpr int RINGUSED = 4086;   // the wrap point: only this much of the block holds bytes
constexpr int HIGHWATER = 3686;  // stop the sender here: 400 bytes of room for it to obey
constexpr int LOWWATER = 409;    // and let it send again once drained to here
constexpr int THEBUFSIZE = 4096; // one pass of pollserver takes at most this much of the ring
constexpr int INBUFSIZE = 4096;  // longest line assembled; longer lines are cut

static unsigned char *ringstart = nullptr;
static unsigned char *ringend = nullptr;
static unsigned char *ringhead = nullptr;   // moved only by the interrupt
static unsigned char *ringtail = nullptr;   // moved only by the main loop
static volatile short ringcount = 0;
static volatile int modem_stop = 0;

static char thebuf[THEBUFSIZE];
static int bufdata = 0;
static int bufptr = 0;
static char inbuf[INBUFSIZE + 1];
static int inptr = 0;

// When the last complete line arrived (clockms): the waits for an answer give up once the
// server has been silent for long.
static unsigned long lastline = 0;
static int lineheard = 0;

// The port as init_com opened it: the setup menu may rewrite com_set while the port is open,
// and close_com must still release this port's interrupt.
static int port_open = 0;
static unsigned char open_vector = 0;
static unsigned char open_mask = 0xFF;
static interrupt_handler old_vector = nullptr;

// Whether the carrier has been up since the port was opened. A modem in command mode has no
// carrier before its first call, and some serial cables carry no carrier signal at all: the
// line counts as lost only when a carrier that was there has gone.
static int carrier_seen = 0;

static void debug_log_char(char c)
{
    dlog("%c", c);
}

// ---------------------------------------------------------------------------------------------
// The received bytes in the debug log, for a replay
// ---------------------------------------------------------------------------------------------
// The log shows what the line reader takes in client mode, without carriage returns and
// without times. So that a dump can be played back ("replay:FILE"), the bytes the receive
// interrupt puts into the ring are also noted here, and written before the program reads them
// as one line of their own: "@rx MS BYTES", MS the clock (clockms) when the first of them came
// and BYTES as they came, with \\, \r, \n and \xHH for the bytes that are not printable.
// When the log's last line was not finished, the record starts a new one and says so with
// "@rx+": the line before goes on after the record.

static unsigned char rxnoted[RINGSIZE];   // never more than the ring holds unread
static int rxcount = 0;
static unsigned long rxtime = 0;

static void note_received(unsigned char c)
{
    if (DEBUG <= 0)
        return;
    if (rxcount == 0)
        rxtime = clockms();
    if (rxcount < (int)sizeof rxnoted)
        rxnoted[rxcount++] = c;
}

static void write_received(void)
{
    if (rxcount == 0)
        return;
    const int n = rxcount;
    rxcount = 0;
    if (DEBUG <= 0)
        return;
    char text[1024];
    int len = snprintf(text, sizeof text, "%s@rx%s %lu ", dlog_at_line_start() ? "" : "\n",
                       dlog_at_line_start() ? "" : "+", rxtime);
    for (int i = 0; i < n; i++) {
        if (len > (int)sizeof text - 8) {
            dlog("%.*s", len, text);
            len = 0;
        }
        unsigned char c = rxnoted[i];
        const char *esc = c == '\\' ? "\\\\" : c == '\r' ? "\\r" : c == '\n' ? "\\n" : nullptr;
        if (esc)
            len += snprintf(text + len, sizeof text - (size_t)len, "%s", esc);
        else if (c < ' ' || c >= 127)
            len += snprintf(text + len, sizeof text - (size_t)len, "\\x%02X", c);
        else
            text[len++] = (char)c;
    }
    dlog("%.*s\n", len, text);
}

// ---------------------------------------------------------------------------------------------
// Send
// ---------------------------------------------------------------------------------------------

static void wait_transmitter(void)
{
    while (!(inportb(COM + LSR) & LSR_THRE)) {
    }
}

void sendchar(char c)
{
    wait_transmitter();
    outportb(COM + RBR, (unsigned char)c);
}

void sendstr(const char *s)
{
    if (*s)
        dlog(">%s<\n", s);
    size_t n = strlen(s);
    for (size_t i = 0; i < n; i++)
        sendchar(s[i]);
}

// ---------------------------------------------------------------------------------------------
// The receive interrupt and the ring
// ---------------------------------------------------------------------------------------------

void serial_interrupt(void)
{
    unsigned char lsr = inportb(COM + LSR);
    (void)inportb(COM + IER);
    (void)inportb(COM + IIR);

    if (lsr & LSR_DR) {
        unsigned char c = inportb(COM + RBR) & 0x7F;   // all received data is 7-bit
        // A full ring drops the byte: the sender was told to stop 400 bytes ago.
        if (ringcount < RINGUSED) {
            note_received(c);
            *ringhead = c;
            if (++ringhead == ringend)
                ringhead = ringstart;
            ringcount = (short)(ringcount + 1);
        }
    }
    if (ringcount >= HIGHWATER && !modem_stop) {
        outportb(COM + RBR, XOFF);
        outportb(COM + MCR, inportb(COM + MCR) & (unsigned char)~MCR_RTS);
        modem_stop = 1;
    }
    outportb(PIC_CMD, PIC_EOI);
}

int ringbytes(void) { return ringcount; }

unsigned char ringpeek(void)
{
    write_received();   // the record comes before anything the program makes of the bytes
    return *ringtail;
}

void ringconsume(void)
{
    disable();
    if (++ringtail == ringend)
        ringtail = ringstart;
    ringcount = (short)(ringcount - 1);
    if (modem_stop && ringcount <= LOWWATER) {
        outportb(COM + MCR, inportb(COM + MCR) | MCR_RTS);
        outportb(COM + RBR, XON);
        modem_stop = 0;
    }
    enable();
}

// 1 while the far end's carrier is up; remembers that it was.
static int carrier_up(void)
{
    if (!(inportb(COM + MSR) & MSR_DCD))
        return 0;
    carrier_seen = 1;
    return 1;
}

int carrier_detect(void) { return port_open && carrier_up(); }

int lost_output(char *msg, size_t n)
{
    if (!port_open)
        return 0;
    unsigned long lost = comlost(COM);
    if (lost == 0)
        return 0;
    snprintf(msg, n, "The far end is not taking what is sent: %lu byte%s dropped.", lost,
             lost == 1 ? "" : "s");
    return 1;
}

void watch_carrier(void)
{
    if (port_open)
        (void)carrier_up();
}

// The far end has gone and left nothing unread: no byte in the UART or the ring.
static int line_lost(void)
{
    if (!port_open || carrier_up() || !carrier_seen)
        return 0;
    // The UART first: an interrupt may move its byte into the ring while it is read.
    int pending = inportb(COM + LSR) & LSR_DR;
    return !pending && ringcount == 0;
}

// ---------------------------------------------------------------------------------------------
// Client-mode line reader
// ---------------------------------------------------------------------------------------------

unsigned long answer_deadline(unsigned long since)
{
    unsigned long from = lineheard && lastline > since ? lastline : since;
    return from + ANSWER_MS;
}

int handlechar(char *line, char c)
{
    // A NUL would end the line's text where it stands: it is dropped, the line kept.
    if (c == '\r' || c == '\0')
        return 0;
    debug_log_char(c);
    if (c == '\n') {
        inbuf[inptr] = '\0';
        int n = inptr < LINEMAX - 1 ? inptr : LINEMAX - 1;
        memcpy(line, inbuf, (size_t)n);
        line[n] = '\0';
        inptr = 0;
        lastline = clockms();
        lineheard = 1;
        return 1;
    }
    if (inptr < INBUFSIZE)
        inbuf[inptr++] = c;
    return 0;
}

void resetreader(void)
{
    bufdata = bufptr = 0;
    inptr = 0;
    lineheard = 0;
}

int takepartial(char *line)
{
    if (inptr == 0)
        return 0;
    inbuf[inptr] = '\0';
    int n = inptr < LINEMAX - 1 ? inptr : LINEMAX - 1;
    memcpy(line, inbuf, (size_t)n);
    line[n] = '\0';
    inptr = 0;
    return 1;
}

// The lines a pass of the reader has yet to read, looked at without taking them: the line under
// assembly continued with what waits in thebuf and then in the ring, cut as handlechar cuts.
int lineahead(int (*look)(const char *line))
{
    static char ahead[LINEMAX];
    int n = inptr < LINEMAX - 1 ? inptr : LINEMAX - 1;
    memcpy(ahead, inbuf, (size_t)n);
    auto take = [&](char c) {
        if (c == '\r' || c == '\0')
            return 0;
        if (c != '\n') {
            if (n < LINEMAX - 1)
                ahead[n++] = c;
            return 0;
        }
        ahead[n] = '\0';
        n = 0;
        return look(ahead);
    };
    for (int i = 0; i < bufdata; i++)
        if (take(thebuf[bufptr + i]))
            return 1;
    disable();
    const unsigned char *p = ringtail;
    int count = ringcount;
    enable();
    for (int i = 0; i < count; i++) {
        if (take((char)*p))
            return 1;
        if (++p == ringend)
            p = ringstart;
    }
    return 0;
}

int pollserver(char *line, int keyabort)
{
    for (;;) {
        while (bufdata > 0) {
            char c = thebuf[bufptr++];
            bufdata--;
            if (handlechar(line, c))
                return 1;
        }
        // The whole ring moves to thebuf at once, so that a waiting key is seen before the
        // bytes are split into lines. Bytes keep arriving while it drains: thebuf takes what
        // fits and the rest waits in the ring for the next pass.
        bufptr = 0;
        while (ringcount > 0 && bufdata < THEBUFSIZE) {
            thebuf[bufdata++] = (char)ringpeek();
            ringconsume();
        }
        if (bufdata < 0)
            return BADCOUNT;
        int key = bioskey(1);
        if (key == -1)
            myexit(1);
        if (keyabort && key != 0)
            return KEYWAITING;
        if (bufdata == 0)
            return line_lost() ? LINELOST : 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Port control
// ---------------------------------------------------------------------------------------------

void init_buf(void)
{
    if (!ringstart) {
        ringstart = (unsigned char *)farmalloc(RINGSIZE);
        if (!ringstart) {
            printf("unable to allocate memory for the receive buffer\n");
            exit(1);
        }
    }
    ringhead = ringtail = ringstart;
    ringend = ringstart + RINGUSED;
    ringcount = 0;
    rxcount = 0;
    modem_stop = 0;
}

void init_com(void)
{
    init_buf();

    open_vector = com_set[0];
    open_mask = com_set[1];
    disable();
    old_vector = getvect(open_vector);
    setvect(open_vector, serial_interrupt);
    enable();

    outportb(PIC_MASK, inportb(PIC_MASK) & open_mask);
    outportb(PIC_CMD, PIC_EOI);

    unsigned char lcr = com_set[3] | com_set[4] | com_set[5];
    disable();
    outportb(COM + IER, IER_RDA);
    outportb(COM + LCR, LCR_DLAB | lcr);
    outportb(COM + RBR, com_set[2]);      // divisor low byte
    outportb(COM + IER, 0);               // divisor high byte
    outportb(COM + LCR, lcr);
    outportb(COM + MCR, MCR_DTR | MCR_RTS | MCR_OUT1 | MCR_OUT2);
    (void)inportb(COM + RBR);             // clear whatever is pending
    (void)inportb(COM + IER);
    (void)inportb(COM + IIR);
    (void)inportb(COM + LSR);
    outportb(PIC_CMD, PIC_EOI);
    port_open = 1;
    carrier_seen = 0;
    enable();
}

void close_com(int hangup)
{
    // Before the port is opened there is nothing to release, and masking with an unset mask
    // would shut off every interrupt of the controller.
    if (!port_open)
        return;
    if (hangup)
        outportb(COM + MCR, 0);           // DTR, RTS and OUT2 down: the modem hangs up
    outportb(PIC_CMD, PIC_EOI);
    unsigned char irqbit = (unsigned char)~open_mask;
    outportb(PIC_MASK, inportb(PIC_MASK) | irqbit);
    outportb(COM + IER, 0);
    outportb(PIC_MASK, inportb(PIC_MASK) | irqbit);
    outportb(PIC_CMD, PIC_EOI);
    disable();
    setvect(open_vector, old_vector);
    enable();
    port_open = 0;
}
