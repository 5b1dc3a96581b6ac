// platform/line: what plugs into a COM port (modem, tcp, tty, exec and test lines, telnet).
// May use C++, POSIX (sockets, termios, processes), libtelnet, vpc.h, io.h, hw/vpc_internal.h.
//
// A line device is the far side of the UART's serial line.
#pragma once
#include <cstddef>
#include <memory>
#include <sys/types.h>

class LineDevice {
public:
    virtual ~LineDevice() = default;

    // The next byte from the far end. 1: *b holds it. 0: nothing now. -1: the far end is gone
    // (carrier lost, connection closed, device ended) and every byte it sent has been given.
    virtual int recv(unsigned char *b) = 0;
    // A byte the UART's transmitter sends.
    virtual void send(unsigned char b) = 0;
    // The modem-control outputs changed. DTR low hangs a modem up; RTS low asks the far end
    // to stop sending (a device must then stop taking bytes in, so that flow control is real).
    virtual void control(bool dtr, bool rts) = 0;
    // The UART's framing: baud rate (115200 / divisor), data bits, parity 'N', 'E' or 'O'.
    virtual void framing(long baud, int databits, char parity, int stopbits) {
        (void)baud; (void)databits; (void)parity; (void)stopbits;
    }
    // Data carrier detect, as the modem status register shows it.
    virtual bool carrier() = 0;
    // A descriptor that becomes readable when recv may have something, for the idle wait;
    // -1 when there is none, and while flow control holds input back (so that the idle wait
    // does not spin on a descriptor the device will not read).
    virtual int poll_fd() const { return -1; }
    // A descriptor that becomes writable when the far end can take bytes the device holds for
    // it, for the idle wait; -1 while it holds none.
    virtual int write_fd() const { return -1; }
    // Time until the device needs service() again without input (guard times, timers), in ms;
    // -1 for never.
    virtual int timeout_ms() const { return -1; }
    // Periodic work: read sockets and pipes into the device's own bounded buffer, run timers.
    virtual void service() {}
    // What the line asks of a terminal program on the computer's side (LINE_ECHO,
    // LINE_REDIAL, LINE_MODEM), as comline() in dos.h tells the program.
    virtual int terminal_needs() const { return 0; }
    // Bytes sent that the device dropped because its far end had not taken what it held
    // before (a bounded backlog), counted since the device was made (or since its connection
    // was made again).
    virtual unsigned long dropped() const { return 0; }
};

// A network server that does not echo what is typed (a telnet server that has not taken the
// echo over): the terminal shows the keys itself, as a telnet client does.
constexpr int LINE_ECHO = 1;
// The connection has dropped; a carriage return sent to the line calls the same address again.
constexpr int LINE_REDIAL = 2;
// A modem that is not online: what the computer sends is the modem's, not a server's.
constexpr int LINE_MODEM = 4;

// Builds the device a name stands for ("modem", "tcp:HOST:PORT", "tty:DEVICE", "exec:COMMAND",
// "replay:FILE", "practice", "test"). nullptr with a message in err on failure.
std::unique_ptr<LineDevice> make_line_device(const char *device, char *err, size_t errlen);
// Whether the name stands for a device that can be built, as far as can be told without
// building it (no connection is made, no program started, no device opened): 0, or -1 with the
// message make_line_device would give.
int check_line_device(const char *device, char *err, size_t errlen);
// A device that could not be built when its port was opened: the far end says why, once, and
// is silent afterwards, without carrier.
std::unique_ptr<LineDevice> make_dead_line(const char *why);

std::unique_ptr<LineDevice> make_modem_line(char *err, size_t errlen);
std::unique_ptr<LineDevice> make_tcp_line(const char *hostport, char *err, size_t errlen);
std::unique_ptr<LineDevice> make_tty_line(const char *device, char *err, size_t errlen);
std::unique_ptr<LineDevice> make_exec_line(const char *command, char *err, size_t errlen);
std::unique_ptr<LineDevice> make_test_line();
std::unique_ptr<LineDevice> make_practice_line(char *err, size_t errlen);
// arg is FILE or FILE,fast: the server's side of a dump file played back.
std::unique_ptr<LineDevice> make_replay_line(const char *arg, char *err, size_t errlen);

class FarEnd;
// A telnet line on a connected socket; far, when given, is ended after the line closes.
std::unique_ptr<LineDevice> make_telnet_line(int fd, std::unique_ptr<FarEnd> far);

// The process groups of the far ends started as children (each led by the child, noted from
// its start until it is reaped, so that the number cannot stand for anyone else's group).
void line_note_far_group(pid_t leader);
void line_forget_far_group(pid_t leader);
// Ends every noted group at once, without waiting: for a signal that ends the program, whose
// handler may call this (it is async-signal-safe).
void line_kill_far_groups();
