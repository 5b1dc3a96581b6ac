// The 8259 interrupt controller, the interrupt vectors and the CPU's interrupt flag, and the
// delivery of interrupts. Interrupts are delivered synchronously whenever the program calls
// into the platform: a handler never runs on another thread, never between disable() and
// enable(), and never re-enters itself.
#include <array>
#include "platform/dos.h"
#include "platform/hw/vpc_internal.h"

unsigned uart_irq_requests();
bool uart_port_read(int port, unsigned char *v);
bool uart_port_write(int port, unsigned char v);

namespace {

constexpr int PIC_COMMAND = 0x20;
constexpr int PIC_DATA = 0x21;
constexpr int IRQ_LINES = 8;
constexpr int VECTOR_BASE = 8;              // IRQ n is vector 8 + n
constexpr int VECTORS = 256;
constexpr unsigned char PIC_POWER_ON_MASK = 0xB8;  // timer, keyboard, cascade, floppy enabled

// Command-port bits.
constexpr unsigned char ICW1 = 0x10;        // initialisation (not modelled: ignored)
constexpr unsigned char OCW3 = 0x08;        // otherwise OCW2
constexpr unsigned char OCW3_READ_ISR = 0x03;
constexpr unsigned char OCW3_READ_IRR = 0x02;
constexpr unsigned char OCW2_EOI = 0x20;    // non-specific end of interrupt
constexpr unsigned char OCW2_SPECIFIC_EOI = 0x60;

// No handler runs more often than this for one call into the platform, so that one that never
// clears its cause cannot hang the machine (room for a whole receive ring between two calls).
constexpr int DELIVERIES_PER_CALL = 4096;

struct Pic {
    unsigned char imr, isr;
    bool read_isr;
};

Pic pic;
std::array<interrupt_handler, VECTORS> vectors{};
bool interrupts_on = true;
bool in_handler = false;
unsigned long delivered = 0;

// The highest-priority IRQ (lowest number) that is requested, unmasked and not blocked by an
// IRQ of the same or higher priority still in service; -1 for none.
int next_irq(unsigned requests)
{
    unsigned candidates = requests & ~static_cast<unsigned>(pic.imr);
    for (int irq = 0; irq < IRQ_LINES; irq++) {
        if (pic.isr & (1u << irq))
            return -1;
        if (candidates & (1u << irq))
            return irq;
    }
    return -1;
}

void end_of_interrupt()
{
    for (int irq = 0; irq < IRQ_LINES; irq++)
        if (pic.isr & (1u << irq)) {
            pic.isr &= static_cast<unsigned char>(~(1u << irq));
            return;
        }
}

void pic_command(unsigned char v)
{
    if (v & ICW1)
        return;
    if (v & OCW3) {
        if ((v & OCW3_READ_ISR) == OCW3_READ_ISR)
            pic.read_isr = true;
        else if ((v & OCW3_READ_ISR) == OCW3_READ_IRR)
            pic.read_isr = false;
        return;
    }
    if ((v & 0xE0) == OCW2_SPECIFIC_EOI)
        pic.isr &= static_cast<unsigned char>(~(1u << (v & 0x07)));
    else if ((v & 0xE0) == OCW2_EOI)
        end_of_interrupt();
}

// An IRQ that may be taken now, with a handler to take it.
int deliverable_irq()
{
    if (!interrupts_on || in_handler)
        return -1;
    int irq = next_irq(uart_irq_requests());
    if (irq < 0 || !vectors[VECTOR_BASE + irq])
        return -1;
    return irq;
}

}  // namespace

void pic_reset()
{
    pic = Pic{PIC_POWER_ON_MASK, 0, false};
    vectors.fill(nullptr);
    interrupts_on = true;
    in_handler = false;
}

// Each handler runs with interrupts off, as the CPU enters it; they are on again when it
// returns, whatever it did to the flag.
void interrupts_deliver()
{
    for (int n = 0; n < DELIVERIES_PER_CALL; n++) {
        int irq = deliverable_irq();
        if (irq < 0)
            return;
        pic.isr |= static_cast<unsigned char>(1u << irq);
        in_handler = true;
        interrupts_on = false;
        vectors[VECTOR_BASE + irq]();
        delivered++;
        in_handler = false;
        interrupts_on = true;
    }
}

bool interrupts_backlog() { return deliverable_irq() >= 0; }
unsigned long interrupts_delivered() { return delivered; }

void setvect(int vector, interrupt_handler handler)
{
    if (vector >= 0 && vector < VECTORS)
        vectors[vector] = handler;
}

interrupt_handler getvect(int vector)
{
    return vector >= 0 && vector < VECTORS ? vectors[vector] : nullptr;
}

void disable(void) { interrupts_on = false; }

void enable(void)
{
    interrupts_on = true;
    interrupts_deliver();
}

unsigned char inportb(int port)
{
    unsigned char v;
    if (uart_port_read(port, &v))
        return v;
    if (port == PIC_COMMAND)
        return pic.read_isr ? pic.isr : static_cast<unsigned char>(uart_irq_requests());
    if (port == PIC_DATA)
        return pic.imr;
    return 0xFF;   // nothing answers on this port
}

void outportb(int port, unsigned char value)
{
    if (uart_port_write(port, value))
        return;
    if (port == PIC_COMMAND)
        pic_command(value);
    else if (port == PIC_DATA)
        pic.imr = value;
}
