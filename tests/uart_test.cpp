// The COM ports' UARTs, the 8259 and interrupt delivery, with the test line at the far end.
#include <algorithm>
#include <functional>
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/line/testline.h"
#include "tests/harness.h"

namespace {

constexpr int COM2 = 0x2F8;
constexpr int THR = 0, IER = 1, IIR = 2, LCR = 3, MCR = 4, LSR = 5, MSR = 6, SCR = 7;

// A receive handler in the program's manner: one byte per interrupt, then end of interrupt.
struct Rx {
    int base = COM2;
    std::string got;
    int calls = 0;
    bool eoi = true;
    std::function<void()> extra;
};
Rx rx;

void rx_handler()
{
    rx.calls++;
    unsigned char lsr = inportb(rx.base + LSR);
    inportb(rx.base + IER);
    inportb(rx.base + IIR);
    if (lsr & 0x01)
        rx.got += static_cast<char>(inportb(rx.base + THR));
    if (rx.extra)
        rx.extra();
    if (rx.eoi)
        outportb(0x20, 0x20);
}

// Opens a port as the program does: vector, 8259 mask, divisor and framing, DTR RTS OUT1 OUT2.
void open_port(int base, int vector, unsigned char enable_mask, unsigned char lcr = 0x03)
{
    rx = Rx{};
    rx.base = base;
    disable();
    setvect(vector, rx_handler);
    enable();
    outportb(0x21, inportb(0x21) & enable_mask);
    outportb(0x20, 0x20);
    disable();
    outportb(base + IER, 0x01);
    outportb(base + LCR, 0x80 | lcr);
    outportb(base + THR, 48);
    outportb(base + IER, 0);
    outportb(base + LCR, lcr);
    outportb(base + MCR, 0x0F);
    inportb(base + THR);
    inportb(base + IER);
    inportb(base + IIR);
    inportb(base + LSR);
    outportb(0x20, 0x20);
    enable();
}

}  // namespace

class Uart : public VpcTest {};

TEST_F(Uart, RegistersAndFraming)
{
    TestLine *line = test_line(2);
    ASSERT_NE(line, nullptr);
    outportb(COM2 + LCR, 0x80);
    outportb(COM2 + THR, 12);
    outportb(COM2 + IER, 0);
    outportb(COM2 + LCR, 0x03);
    EXPECT_EQ(line->baud, 9600);
    EXPECT_EQ(line->databits, 8);
    EXPECT_EQ(line->parity, 'N');
    EXPECT_EQ(line->stopbits, 1);
    outportb(COM2 + LCR, 0x1A);   // 7 data bits, even parity
    EXPECT_EQ(line->databits, 7);
    EXPECT_EQ(line->parity, 'E');
    outportb(COM2 + LCR, 0x0A | 0x04);
    EXPECT_EQ(line->parity, 'O');
    EXPECT_EQ(line->stopbits, 2);
    int calls = line->framing_calls;
    outportb(COM2 + LCR, 0x0E);   // the same framing again: not repeated
    EXPECT_EQ(line->framing_calls, calls);

    outportb(COM2 + LCR, 0x80 | 0x03);   // the divisor latch reads back
    EXPECT_EQ(inportb(COM2 + THR), 12);
    EXPECT_EQ(inportb(COM2 + IER), 0);
    outportb(COM2 + LCR, 0x03);
    EXPECT_EQ(inportb(COM2 + LCR), 0x03);
    outportb(COM2 + SCR, 0x5A);
    EXPECT_EQ(inportb(COM2 + SCR), 0x5A);
    EXPECT_EQ(inportb(COM2 + LSR), 0x60);   // transmitter always ready, nothing received
    EXPECT_EQ(inportb(COM2 + IIR), 0x01);   // no interrupt pending
    EXPECT_EQ(inportb(0x3E8 + LSR), 0x60);  // an empty port still has its registers
    EXPECT_EQ(inportb(0x3E8 + MSR), 0x00);
    EXPECT_EQ(inportb(0x300), 0xFF);        // nothing at all there

    outportb(COM2 + THR, 'A');
    outportb(COM2 + LCR, 0x02);              // 7 bits: bit 7 is not sent
    outportb(COM2 + THR, '\xC1');
    EXPECT_EQ(vpc_line_sent(2), std::string("A\x41"));
}

TEST_F(Uart, ReceivedBytesAreMaskedToTheDataBits)
{
    const struct {
        unsigned char lcr;
        unsigned char in, out;
    } cases[] = {{0x03, 0xE9, 0xE9}, {0x1A, 0xE9, 0x69}, {0x0A, 0xFF, 0x7F}, {0x01, 0xFF, 0x3F}};
    for (const auto &c : cases) {
        open_port(COM2, 0x0B, 0xF7, c.lcr);
        vpc_line_feed(2, std::string(1, static_cast<char>(c.in)));
        vpc_service();
        ASSERT_EQ(rx.got.size(), 1u);
        EXPECT_EQ(static_cast<unsigned char>(rx.got[0]), c.out) << std::hex << int(c.lcr);
    }
}

TEST_F(Uart, OneBytePerInterrupt)
{
    open_port(COM2, 0x0B, 0xF7);
    vpc_line_feed(2, "abc\r\n");
    vpc_service();
    EXPECT_EQ(rx.got, "abc\r\n");
    EXPECT_EQ(rx.calls, 5);
    EXPECT_EQ(vpc_line_pending(2), 0u);
}

TEST_F(Uart, InterruptGating)
{
    // Each case breaks one condition of delivery; putting it right delivers the byte.
    const struct {
        const char *what;
        std::function<void()> block, unblock;
    } cases[] = {
        {"IER receive bit", [] { outportb(COM2 + IER, 0x00); },
         [] { outportb(COM2 + IER, 0x01); }},
        {"OUT2", [] { outportb(COM2 + MCR, 0x07); }, [] { outportb(COM2 + MCR, 0x0F); }},
        {"8259 mask", [] { outportb(0x21, inportb(0x21) | 0x08); },
         [] { outportb(0x21, inportb(0x21) & 0xF7); }},
        {"interrupts disabled", [] { disable(); }, [] { enable(); }},
        {"no end of interrupt", [] { rx.eoi = false; vpc_line_feed(2, "x"); vpc_service(); },
         [] { rx.eoi = true; outportb(0x20, 0x20); }},
    };
    for (const auto &c : cases) {
        open_port(COM2, 0x0B, 0xF7);
        c.block();
        rx.got.clear();
        vpc_line_feed(2, "q");
        vpc_service();
        bioskey(1);
        delay(5);
        EXPECT_EQ(rx.got.find('q'), std::string::npos) << c.what;
        c.unblock();
        vpc_service();
        EXPECT_NE(rx.got.find('q'), std::string::npos) << c.what;
    }
}

TEST_F(Uart, DeliveredWheneverTheProgramCallsIn)
{
    const struct {
        const char *what;
        std::function<void()> call;
    } cases[] = {
        {"enable", [] { disable(); enable(); }},
        {"bioskey(1)", [] { bioskey(1); }},
        {"kbhit", [] { kbhit(); }},
        {"delay", [] { delay(1); }},
        {"getch", [] { vpc_keys("k"); getch(); }},
        {"vpc_service", [] { vpc_service(); }},
    };
    for (const auto &c : cases) {
        open_port(COM2, 0x0B, 0xF7);
        vpc_line_feed(2, "z");
        EXPECT_EQ(rx.got, "") << c.what;   // nothing happens behind the program's back
        c.call();
        EXPECT_EQ(rx.got, "z") << c.what;
    }
}

TEST_F(Uart, PortsUseTheirIrqAndVector)
{
    const struct {
        int com, base, vector;
        unsigned char mask;
    } cases[] = {{1, 0x3F8, 0x0C, 0xEF}, {2, 0x2F8, 0x0B, 0xF7}, {3, 0x3E8, 0x0C, 0xEF},
                 {4, 0x2E8, 0x0B, 0xF7}};
    for (const auto &c : cases) {
        vpc_reset();
        vpc_virtual_clock(true);
        char err[100];
        ASSERT_EQ(vpc_plug(c.com, "test", err, sizeof err), 0);
        open_port(c.base, c.vector ^ 0x07, c.mask);   // the wrong vector: nothing happens
        vpc_line_feed(c.com, "1");
        vpc_service();
        EXPECT_EQ(rx.got, "") << c.com;
        setvect(c.vector, rx_handler);
        vpc_service();
        EXPECT_EQ(rx.got, "1") << c.com;
    }
}

TEST_F(Uart, RtsLowHoldsBytesInTheDevice)
{
    open_port(COM2, 0x0B, 0xF7);
    outportb(COM2 + MCR, 0x0D);   // RTS down
    EXPECT_FALSE(vpc_line_rts(2));
    vpc_line_feed(2, "hello");
    vpc_service();
    bioskey(1);
    EXPECT_EQ(rx.got, "");
    EXPECT_EQ(vpc_line_pending(2), 5u);
    EXPECT_EQ(inportb(COM2 + LSR) & 0x01, 0);
    // A handler that drops RTS after two bytes, as a full ring does, stops the rest there.
    rx.extra = [] {
        if (rx.got.size() == 2)
            outportb(COM2 + MCR, 0x0D);
    };
    outportb(COM2 + MCR, 0x0F);
    vpc_service();
    EXPECT_EQ(rx.got, "he");
    EXPECT_EQ(vpc_line_pending(2), 3u);
    rx.extra = nullptr;
    outportb(COM2 + MCR, 0x0F);
    vpc_service();
    EXPECT_EQ(rx.got, "hello");
}

TEST_F(Uart, ModemControlAndStatusLines)
{
    TestLine *line = test_line(2);
    const struct {
        unsigned char mcr;
        bool dtr, rts;
    } cases[] = {{0x00, false, false}, {0x01, true, false}, {0x02, false, true},
                 {0x0B, true, true}, {0x08, false, false}};
    for (const auto &c : cases) {
        outportb(COM2 + MCR, c.mcr);
        EXPECT_EQ(vpc_line_dtr(2), c.dtr) << int(c.mcr);
        EXPECT_EQ(vpc_line_rts(2), c.rts) << int(c.mcr);
        EXPECT_EQ(line->dtr(), c.dtr);
        EXPECT_EQ(line->rts(), c.rts);
    }
    EXPECT_EQ(inportb(COM2 + MSR), 0xB0 | 0x0B);   // CTS DSR DCD up, each a change
    EXPECT_EQ(inportb(COM2 + MSR), 0xB0);          // the deltas clear on reading
    outportb(COM2 + MCR, 0x03);
    vpc_line_feed(2, "bye");
    vpc_line_hangup(2);
    EXPECT_EQ(inportb(COM2 + MSR) & 0x80, 0x80);   // carrier holds while bytes are left
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(inportb(COM2 + LSR) & 0x01, 1);
        inportb(COM2 + THR);
    }
    unsigned char b;
    EXPECT_EQ(line->recv(&b), -1);
    EXPECT_EQ(inportb(COM2 + MSR), 0x30 | 0x08);   // carrier gone
    vpc_unplug(2);
    EXPECT_EQ(inportb(COM2 + MSR), 0x03);          // CTS and DSR went down too
    EXPECT_FALSE(vpc_line_dtr(2));
}

TEST_F(Uart, HandlersNeverNestOrReenter)
{
    open_port(COM2, 0x0B, 0xF7);
    static int depth = 0, deepest = 0;
    rx.extra = [] {
        depth++;
        deepest = std::max(deepest, depth);
        enable();                 // a handler that enables interrupts is still not re-entered
        vpc_service();
        depth--;
    };
    vpc_line_feed(2, "abcd");
    vpc_service();
    EXPECT_EQ(rx.got, "abcd");
    EXPECT_EQ(deepest, 1);
}

TEST_F(Uart, TransmitterEmptyAndModemStatusInterrupts)
{
    outportb(COM2 + IER, 0x02);
    EXPECT_EQ(inportb(COM2 + IIR), 0x02);
    EXPECT_EQ(inportb(COM2 + IIR), 0x01);   // identified once, then gone
    outportb(COM2 + THR, 'x');
    EXPECT_EQ(inportb(COM2 + IIR), 0x02);
    outportb(COM2 + IER, 0x08);
    inportb(COM2 + MSR);
    EXPECT_EQ(inportb(COM2 + IIR), 0x01);
    vpc_line_hangup(2);
    vpc_service();                           // the carrier drops
    EXPECT_EQ(inportb(COM2 + IIR), 0x00);
    inportb(COM2 + MSR);
    EXPECT_EQ(inportb(COM2 + IIR), 0x01);
    outportb(COM2 + IER, 0x05);              // received data outranks the rest
    outportb(COM2 + MCR, 0x02);
    vpc_line_feed(2, "r");
    inportb(COM2 + LSR);
    EXPECT_EQ(inportb(COM2 + IIR), 0x04);
}

TEST_F(Uart, InterruptControllerRegisters)
{
    EXPECT_EQ(inportb(0x21), 0xB8);
    open_port(COM2, 0x0B, 0xF7);
    rx.eoi = false;
    vpc_line_feed(2, "a");
    vpc_service();
    outportb(0x20, 0x0B);                    // read the in-service register
    EXPECT_EQ(inportb(0x20), 0x08);
    outportb(0x20, 0x63);                    // specific end of interrupt for IRQ 3
    EXPECT_EQ(inportb(0x20), 0x00);
    outportb(0x20, 0x0A);                    // back to the request register
    EXPECT_EQ(inportb(0x20), 0x00);
    EXPECT_EQ(getvect(0x0B), &rx_handler);
    EXPECT_EQ(getvect(0x0C), nullptr);
}

TEST_F(Uart, PlugErrors)
{
    char err[200] = "";
    EXPECT_EQ(vpc_plug(5, "test", err, sizeof err), -1);
    EXPECT_STRNE(err, "");
    err[0] = 0;
    EXPECT_EQ(vpc_plug(1, "carrier-pigeon", err, sizeof err), -1);
    EXPECT_NE(std::string(err).find("carrier-pigeon"), std::string::npos);
    EXPECT_EQ(inportb(0x3F8 + MSR), 0x00);   // COM1 stays empty
}
