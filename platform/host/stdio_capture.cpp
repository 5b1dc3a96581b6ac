// Standard streams on the virtual PC. While capture is on, stdout is DOS console output (at the
// cursor, in the current attribute, "\n" as CR LF, the bell character sounding the speaker)
// and stdin is a line typed on the virtual keyboard with echo and Backspace editing. stderr is
// console output too, as on DOS, so that the program's perror never writes on the host terminal
// behind the presenter's back (the platform's own diagnostics use descriptor 2 directly).
//
// The exit text: what the program wrote to stdout after it last drew on the console itself
// (for example "MY Exit" after the final clrscr) is kept, bounded, and written to the host's
// real stdout once the presenter has given the terminal back. Only printable text goes out:
// CP437 as UTF-8, line feeds and tabs; every other control byte is dropped.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include "platform/conio.h"
#include "platform/host/host.h"
#include "platform/hw/vpc_internal.h"
#include "platform/vpc.h"

namespace {

constexpr size_t EXIT_TEXT_MAX = 2048;   // the last this many bytes are kept
constexpr size_t INPUT_LINE_MAX = 128;   // as DOS's buffered keyboard input: 127 and Enter

FILE *real_stdout = nullptr;
FILE *real_stdin = nullptr;
FILE *real_stderr = nullptr;
FILE *console_out = nullptr;
FILE *console_err = nullptr;
FILE *console_in = nullptr;

char exit_text[EXIT_TEXT_MAX];
size_t exit_len = 0;
unsigned long drawn_seen = 0;            // console_drawn() when the exit text was last looked at

// The program drew on the console since: the text written before is no longer the last word.
void forget_if_drawn()
{
    unsigned long drawn = console_drawn();
    if (drawn != drawn_seen) {
        drawn_seen = drawn;
        exit_len = 0;
    }
}

char input[INPUT_LINE_MAX + 1];          // the typed line and its "\n"
size_t input_len = 0, input_pos = 0;

void keep_exit_text(const char *buf, size_t n)
{
    forget_if_drawn();
    if (n >= EXIT_TEXT_MAX) {
        memcpy(exit_text, buf + n - EXIT_TEXT_MAX, EXIT_TEXT_MAX);
        exit_len = EXIT_TEXT_MAX;
        return;
    }
    if (exit_len + n > EXIT_TEXT_MAX) {
        size_t drop = exit_len + n - EXIT_TEXT_MAX;
        memmove(exit_text, exit_text + drop, exit_len - drop);
        exit_len -= drop;
    }
    memcpy(exit_text + exit_len, buf, n);
    exit_len += n;
}

ssize_t console_write(void *, const char *buf, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        if (buf[i] == '\n')
            console_putc('\r');
        console_putc(buf[i]);
    }
    keep_exit_text(buf, n);
    return static_cast<ssize_t>(n);
}

void echo(const char *s)
{
    for (; *s; s++)
        console_putc(*s);
}

// One line from the keyboard: printable keys are echoed and kept, Backspace takes the last
// one back, Enter ends the line; extended keys and other control keys are ignored, and a key
// beyond the line's room sounds the bell.
void read_line()
{
    input_len = input_pos = 0;
    for (;;) {
        int c = getch();
        if (c == 0) {
            getch();
            continue;
        }
        if (c == '\r') {
            echo("\r\n");
            input[input_len++] = '\n';
            return;
        }
        if (c == '\b') {
            if (input_len > 0) {
                input_len--;
                echo("\b \b");
            }
            continue;
        }
        if (c < ' ')
            continue;
        if (input_len >= INPUT_LINE_MAX - 1) {
            console_putc('\a');
            continue;
        }
        input[input_len++] = static_cast<char>(c);
        console_putc(c);
    }
}

ssize_t keyboard_read(void *, char *buf, size_t n)
{
    if (input_pos == input_len)
        read_line();
    size_t k = input_len - input_pos < n ? input_len - input_pos : n;
    memcpy(buf, input + input_pos, k);
    input_pos += k;
    return static_cast<ssize_t>(k);
}

int no_close(void *) { return 0; }

}  // namespace

void capture_flush_exit_text()
{
    forget_if_drawn();
    std::string out;
    for (size_t i = 0; i < exit_len; i++) {
        unsigned char c = static_cast<unsigned char>(exit_text[i]);
        if (c == '\n' || c == '\t' || (c >= ' ' && c < 0x7F))
            out += static_cast<char>(c);
        else if (c >= 0x80)
            out += vpc_cp437_utf8(c);
    }
    exit_len = 0;
    size_t done = 0;
    while (done < out.size()) {
        ssize_t w = write(1, out.data() + done, out.size() - done);
        if (w <= 0)
            break;
        done += static_cast<size_t>(w);
    }
}

void vpc_capture_stdio(bool on)
{
    if (on == (console_out != nullptr))
        return;
    if (on) {
        fflush(stdout);
        console_out = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, console_write,
                                                                     nullptr, no_close});
        console_err = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, console_write,
                                                                     nullptr, no_close});
        console_in = fopencookie(nullptr, "r", cookie_io_functions_t{keyboard_read, nullptr,
                                                                    nullptr, no_close});
        if (!console_out || !console_err || !console_in) {
            for (FILE *f : {console_out, console_err, console_in})
                if (f)
                    fclose(f);
            console_out = console_err = console_in = nullptr;
            return;
        }
        setvbuf(console_out, nullptr, _IONBF, 0);   // output shows at once, as on DOS
        setvbuf(console_err, nullptr, _IONBF, 0);
        real_stdout = stdout;
        real_stdin = stdin;
        real_stderr = stderr;
        stdout = console_out;
        stdin = console_in;
        stderr = console_err;
        input_len = input_pos = 0;
    } else {
        fflush(console_out);
        fflush(console_err);
        stdout = real_stdout;
        stdin = real_stdin;
        stderr = real_stderr;
        fclose(console_out);
        fclose(console_err);
        fclose(console_in);
        console_out = console_err = console_in = nullptr;
    }
}
