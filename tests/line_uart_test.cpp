// A line device behind a COM port's UART: the program's side of the cable, register by register.
#include <gtest/gtest.h>
#include "platform/dos.h"
#include "platform/vpc.h"
#include "tests/line_loopback.h"

namespace {

constexpr int COM1 = 0x3F8;
constexpr int THR = 0, IER = 1, LCR = 3, MCR = 4, LSR = 5, MSR = 6;
constexpr unsigned char LSR_DR = 0x01, MSR_DCD = 0x80;

// Opens the port as the program does, without interrupts: divisor, 8N1, DTR RTS OUT1 OUT2.
void open_com1(unsigned char divisor)
{
    outportb(COM1 + LCR, 0x83);
    outportb(COM1 + THR, divisor);
    outportb(COM1 + IER, 0);
    outportb(COM1 + LCR, 0x03);
    outportb(COM1 + MCR, 0x0F);
}

void uart_send(const std::string &s)
{
    for (char c : s) {
        while (!(inportb(COM1 + LSR) & 0x20)) {
        }
        outportb(COM1 + THR, static_cast<unsigned char>(c));
    }
    vpc_service();   // the machine's next idle moment: the line device writes what it was given
}

// What the receiver takes in until `want` has come or ms pass.
std::string uart_read_until(const std::string &want, int ms = 2000)
{
    std::string got;
    long long end = test_now_ms() + ms;
    while (got.find(want) == std::string::npos && test_now_ms() < end) {
        vpc_service();
        if (inportb(COM1 + LSR) & LSR_DR)
            got += static_cast<char>(inportb(COM1 + THR));
        else
            usleep(200);
    }
    return got;
}

}  // namespace

TEST(LineBehindUart, TheModemConnectsAtTheDivisorsRateAndHangsUpWhenDtrDrops)
{
    const struct {
        unsigned char divisor;
        const char *connect;
    } rates[] = {{48, "CONNECT 2400"}, {12, "CONNECT 9600"}};
    for (const auto &r : rates) {
        SCOPED_TRACE(r.connect);
        vpc_reset();
        char err[200] = "";
        ASSERT_EQ(vpc_plug(1, "modem", err, sizeof err), 0) << err;
        open_com1(r.divisor);
        uart_send("AT\r");
        EXPECT_EQ(uart_read_until("OK\r\n"), "AT\r\r\nOK\r\n");
        EXPECT_FALSE(inportb(COM1 + MSR) & MSR_DCD);

        LoopServer srv;
        uart_send("ATDT" + srv.addr() + "\r");
        ASSERT_TRUE(srv.accept_client());
        srv.send("\xff\xfd\x18Login: ");
        std::string seen = uart_read_until("Login: ");
        EXPECT_EQ(seen, "ATDT" + srv.addr() + "\r\r\n" + r.connect + "\r\nLogin: ");
        EXPECT_TRUE(inportb(COM1 + MSR) & MSR_DCD);
        uart_send("guest\n");
        EXPECT_EQ(srv.read_until("guest\n"), "\xff\xfb\x18guest\n");

        outportb(COM1 + MCR, 0);   // closing the port with hang-up
        EXPECT_TRUE(srv.closed_by_peer());
        outportb(COM1 + MCR, 0x0F);
        EXPECT_EQ(uart_read_until("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
        EXPECT_FALSE(inportb(COM1 + MSR) & MSR_DCD);
        vpc_unplug(1);
    }
}

// A device named for a port is opened when the program opens that port and closed when it
// closes it: a server named for a port the program never opens is never called.
TEST(LineBehindUart, ADeviceOpensAndClosesWithItsPort)
{
    vpc_reset();
    LoopServer srv;
    char err[200] = "";
    ASSERT_EQ(vpc_plug_on_open(1, ("tcp:" + srv.addr()).c_str(), err, sizeof err), 0) << err;
    EXPECT_FALSE(srv.accept_client(100)) << "nobody calls before the port is opened";

    open_com1(48);
    ASSERT_TRUE(srv.accept_client());
    srv.send("hello\r\n");
    EXPECT_EQ(uart_read_until("hello\r\n"), "hello\r\n");

    outportb(COM1 + MCR, 0);   // the port closed with hang-up
    EXPECT_TRUE(srv.closed_by_peer());
    EXPECT_FALSE(vpc_line_dtr(1));
    vpc_unplug(1);
}

// A name that stands for no device is refused at once; one whose device cannot be opened when
// the port is, tells why on the line and the port stays without a far end.
TEST(LineBehindUart, ADeviceThatCannotBeOpenedSaysSoOnTheLine)
{
    vpc_reset();
    char err[200] = "";
    EXPECT_EQ(vpc_plug_on_open(1, "tty:/nonexistent/ttyS9", err, sizeof err), -1);
    EXPECT_NE(std::string(err).find("cannot open /nonexistent/ttyS9: No such file"),
              std::string::npos) << err;
    EXPECT_EQ(vpc_plug_on_open(1, "tcp:127.0.0.1:port", err, sizeof err), -1);
    EXPECT_NE(std::string(err).find("bad address"), std::string::npos) << err;

    LoopServer closed;
    std::string refused = "tcp:" + closed.addr();
    closed.stop_listening();
    ASSERT_EQ(vpc_plug_on_open(1, refused.c_str(), err, sizeof err), 0) << err;
    open_com1(48);
    std::string said = uart_read_until("stays empty\r\n");
    EXPECT_NE(said.find("zavik: COM1 (" + refused + "): cannot connect"), std::string::npos)
        << said;
    EXPECT_NE(said.find("Connection refused"), std::string::npos) << said;
    EXPECT_FALSE(inportb(COM1 + MSR) & MSR_DCD);
    vpc_unplug(1);
}
