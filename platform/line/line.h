// platform/line: what plugs into a COM port (modem, tcp, tty, exec and test lines, telnet).
// May use C++, POSIX (sockets, termios, processes), libtelnet, vpc.h, io.h, hw/vpc_internal.h.
//
// The devices here implement the UART's contract, LineDevice (hw/linedevice.h), and are built
// by name from the table in line.cpp.
#pragma once
#include <cstddef>
#include <memory>
#include <sys/types.h>
#include "platform/hw/linedevice.h"

std::unique_ptr<LineDevice> make_modem_line(char *err, size_t errlen);
std::unique_ptr<LineDevice> make_tcp_line(const char *hostport, char *err, size_t errlen);
std::unique_ptr<LineDevice> make_tty_line(const char *device, char *err, size_t errlen);
std::unique_ptr<LineDevice> make_exec_line(const char *command, char *err, size_t errlen);
std::unique_ptr<LineDevice> make_test_line();
std::unique_ptr<LineDevice> make_practice_line(char *err, size_t errlen);
// Whether the practice server can be started: 0, or -1 with the message make_practice_line
// would give. Starts nothing.
int check_practice_line(char *err, size_t errlen);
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
