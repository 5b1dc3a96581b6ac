// Start-up, terminal mode and shutdown.
//
// The program starts as a plain terminal on the serial line: the user dials and logs on by
// hand, then switches to client mode with F3 or Alt-C. The quit keys end it from terminal
// mode; myexit ends it from any state (Ctrl-Break).
#include "control/zavik.h"
#include "control/login.h"
#include "display/graph.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/list.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/io.h"
#include "platform/scancode.h"
#include "serial/serial.h"
#include "setup/setup.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int DEBUG = 0;
int TERM_DEBUG = 0;
FILE *blah = nullptr;
struct text_info org_ti;

static const char HINT[] = "Use F3 to enter client mode after you log on to igs.\n";
static const char REDIAL[] = "The line has dropped. Press Enter to call again.";

constexpr int MAXDUMP = 9;          // dump1.qev .. dump9.qev
constexpr int ANSWERSIZE = 444;     // the answer to the dump-file question: 443 characters
constexpr int DUMPNAMESIZE = 24;   // "dump%d.qev" for any int

// ---------------------------------------------------------------------------------------------
// Messages of the debug-log code: on the terminal screen in terminal mode, in the server
// window in client mode
// ---------------------------------------------------------------------------------------------

static void notice(const char *text)
{
    if (d_mode == 0) {
        fputs(text, stdout);
        fflush(stdout);
    } else {
        putstr(text, txt_cols[1]);
    }
}

static void dump_error(void)
{
    notice(_strerror("Error opening Dump file"));
}

// ---------------------------------------------------------------------------------------------
// Dump file
// ---------------------------------------------------------------------------------------------

static void dump_name(char *name, int n);

// A write to the log failed (a full disk, a file past its size limit): the log is closed, once,
// and the user told why; the program goes on without it.
static void dump_failed(void)
{
    int err = errno ? errno : EIO;
    char name[DUMPNAMESIZE];
    dump_name(name, DEBUG);
    fclose(blah);
    blah = nullptr;
    DEBUG = 0;
    char text[160];
    snprintf(text, sizeof text, "Dump file %s: %s; the debug log is closed\n", name,
             strerror(err));
    notice(text);
}

// Whether the log's last line is complete: the received-bytes records go on lines of their
// own (dlog_at_line_start).
static int logline_done = 1;

void vdlog(const char *fmt, va_list ap)
{
    if (!DEBUG || !blah)
        return;
    errno = 0;
    // Most lines are short: formatted here, their last character is known. A longer one ends
    // as its format does.
    char text[512];
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(text, sizeof text, fmt, ap);
    if (n >= 0 && (size_t)n < sizeof text) {
        if (n > 0 && fwrite(text, 1, (size_t)n, blah) != (size_t)n)
            n = -1;
        if (n > 0)
            logline_done = text[n - 1] == '\n';
    } else if (n >= 0) {
        n = vfprintf(blah, fmt, again);
        size_t len = strlen(fmt);
        logline_done = len > 0 && fmt[len - 1] == '\n';
    }
    va_end(again);
    if (n < 0 || fflush(blah) != 0 || ferror(blah))
        dump_failed();
}

int dlog_at_line_start(void) { return logline_done; }

void dlog(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vdlog(fmt, ap);
    va_end(ap);
}

static void dump_name(char *name, int n) { snprintf(name, DUMPNAMESIZE, "dump%d.qev", n); }

// Opens dump file n as the log; 1 on success. Without a log DEBUG is 0, so that nothing
// writes to a log that is not there.
static int open_dump(int n)
{
    char name[DUMPNAMESIZE];
    dump_name(name, n);
    blah = fopen(progfile(name), "w");
    logline_done = 1;
    if (!blah) {
        dump_error();
        DEBUG = 0;
        return 0;
    }
    char text[64];
    snprintf(text, sizeof text, "Creating dump file: %s\n", name);
    notice(text);
    DEBUG = n;
    return 1;
}

void init_dump(void)
{
    char name[DUMPNAMESIZE];
    for (int n = 1; n <= MAXDUMP; n++) {
        dump_name(name, n);
        if (access(progfile(name), 0) != 0) {
            open_dump(n);
            return;
        }
    }

    notice("Too many dump files.  Delete dump files (dump?.qev)?\n");
    char answer[ANSWERSIZE];
    if (!fgets(answer, sizeof answer, stdin))
        answer[0] = '\0';
    if (answer[0] != 'Y' && answer[0] != 'y') {
        notice("Dump file not created.\n");
        DEBUG = 0;
        return;
    }
    for (int n = 0; n <= MAXDUMP; n++) {
        dump_name(name, n);
        unlink(progfile(name));
    }
    open_dump(1);
}

void close_dump(void)
{
    if (blah)
        fclose(blah);
    blah = nullptr;
    DEBUG = 0;
}

// ---------------------------------------------------------------------------------------------
// Splash screen
// ---------------------------------------------------------------------------------------------

struct SplashLine {
    int col, row;
    const char *text;
};

static constexpr SplashLine splash[] = {
    {35, 6, "ZAVIK 4.7 a"},
    {18, 7, "Release of May 1993, written by the ZAVIK authors"},
    {27, 8, "Tested by the ZAVIK user group"},
    {9, 10, "  ZAVIK 4.7 is a client program for PC users of the Internet Go"},
    {9, 11, "Server. ZAVIK provides ascii and graphical user interfaces to  "},
    {9, 12, "IGS. ZAVIK also supports a mouse click-and-play function.      "},
    {9, 13, "Parts of ZAVIK reuse the code of an earlier client for IGS.    "},
    {9, 14, "Use F1 for on-line help. See the README file for complete help."},
    {9, 16, "Send your comments to: zavik@example.org"},
    {9, 17, "Currently active go servers are located at:"},
    {9, 18, "igs.joyjoy.net 6969             210.155.158.200 6969"},
    {9, 19, "go.example.net 6969             192.0.2.69 6969"},
};

void draw_box(int left, int top, int right, int bottom)
{
    textcolor(4);                      // red on the current background
    for (int col = left + 1; col < right; col++) {
        gotoxy(col, top);
        putch(0xCD);
        gotoxy(col, bottom);
        putch(0xCD);
    }
    for (int row = top + 1; row < bottom; row++) {
        gotoxy(left, row);
        putch(0xBA);
        gotoxy(right, row);
        putch(0xBA);
    }
    gotoxy(left, top);
    putch(0xC9);
    gotoxy(left, bottom);
    putch(0xC8);
    gotoxy(right, top);
    putch(0xBB);
    gotoxy(right, bottom);
    putch(0xBC);
    textattr(ATTR_TEXT);
}

void copy_right(void)
{
    textattr(ATTR_TEXT);
    clrscr();
    draw_box(6, 3, 74, 23);
    for (const SplashLine &line : splash) {
        gotoxy(line.col, line.row);
        cputs(line.text);
    }
    gotoxy(28, 21);
    textattr(0xF0);                    // black on white, blinking
    cputs("Press any key to continue");
    if (getch() == 0)                  // an extended key: its scan code is not a keystroke
        getch();                       // for the terminal
    textattr(ATTR_TEXT);
    clrscr();
}

// ---------------------------------------------------------------------------------------------
// Defaults
// ---------------------------------------------------------------------------------------------

void initialize(void)
{
    mesg = (ServerMessage *)farcalloc(1, sizeof(ServerMessage));
    if (!mesg) {
        printf("unable to allocate memory for message\n");
        exit(1);
    }
    init_stat();
    prefix[0] = '\0';
    choosesort("name");
    choosegamesort("number");
    loc = local;
    mesg->nwho = 0;
    for (int i = 0; i < MAXWHO; i++)
        mesg->whoptr[i] = mesg->whoentries[i];
    initparser();
    color_set(0);
    tog_multi_text(-1);
    tog_brd_col(1);
    tog_gry_back(1);
    line_end = nl;
    faces = 0;
    setshowshout(1);
    setshowgame(1);
    setshowlogin(1);
    saybeep = 0;
    tellbeep = 0;
    DEBUG = 0;
    TERM_DEBUG = 0;
    openlistfile();
    // The EGA/VGA and IBM 8514 drivers are built into the graphics library: nothing to
    // register, nothing to load from files.
}

// ---------------------------------------------------------------------------------------------
// Shutdown
// ---------------------------------------------------------------------------------------------

void myexit(int status)
{
    if (boardon && !pager_showing())   // a pager page covers the board: nothing to take down
        endAscii();
    reset_pal();
    close_com(1);                      // the line is always hung up
    if (DEBUG)
        close_dump();
    closelistfile();
    textattr(org_ti.attribute);
    clrscr();
    printf("MY Exit\n");
    fflush(stdout);
    exit(status);
}

static int on_ctrl_break(void) { myexit(1); }

// The log and the friends list closed, the palette back, the port released.
static void release(int hangup)
{
    if (DEBUG)
        close_dump();
    closelistfile();
    reset_pal();
    close_com(hangup);
}

void quit_at_once(int status)
{
    release(1);
    exit(status);
}

// The quit keys of terminal mode: everything is put back as the program found it.
static void quit(int hangup)
{
    release(hangup);
    textmode(org_ti.currmode);
    window(org_ti.winleft, org_ti.wintop, org_ti.winright, org_ti.winbottom);
    textattr(org_ti.attribute);
    clrscr();
}

// ---------------------------------------------------------------------------------------------
// Terminal mode
// ---------------------------------------------------------------------------------------------

enum TermAction { TK_CLIENT, TK_HELP, TK_SETUP, TK_QUIT_HANGUP, TK_QUIT_STAY, TK_SEND };

struct TermKey {
    unsigned char scan;     // BIOS scan code of the extended key
    TermAction action;
    const char *bytes;      // TK_SEND: what goes to the line
};

static constexpr TermKey termkeys[] = {
    {SC_F3, TK_CLIENT, nullptr},
    {SC_ALT_C, TK_CLIENT, nullptr},
    {SC_F1, TK_HELP, nullptr},
    {SC_ALT_S, TK_SETUP, nullptr},
    {SC_ALT_X, TK_QUIT_HANGUP, nullptr},
    {SC_ALT_Q, TK_QUIT_HANGUP, nullptr},
    {SC_ALT_Z, TK_QUIT_STAY, nullptr},   // the modem keeps the call
    // The cursor keys always send the ESC O forms, whatever mode the host asked for.
    {SC_UP, TK_SEND, "\033OA"},
    {SC_DOWN, TK_SEND, "\033OB"},
    {SC_RIGHT, TK_SEND, "\033OC"},
    {SC_LEFT, TK_SEND, "\033OD"},
    {SC_DEL, TK_SEND, "\177"},
};

static const TermKey *find_termkey(int scan)
{
    for (const TermKey &key : termkeys)
        if (key.scan == scan)
            return &key;
    return nullptr;
}

static void send_bytes(const char *bytes)
{
    for (const char *p = bytes; *p; p++)
        sendchar(*p);
}

// A network line that has dropped takes a carriage return to call the same address again:
// the user is told so once each time it comes to that (a call that fails comes to it again).
static void tell_redial(void)
{
    static int told = 0;
    int redial = (comline(COM) & COMLINE_REDIAL) != 0;
    if (redial && !told)
        empty_com_buffer(REDIAL);
    told = redial;
}

// Alt-S in terminal mode. The menu leaves a cleared screen; the terminal's screen comes back as
// it was instead, so that what the far end wrote stays and typing goes on where it was. A new
// colour scheme leaves it cleared in the new colours, with the hint again.
static int terminal_setup(void)
{
    unsigned char screen[80 * 25 * 2];
    int attr = term_attr[0];
    gettext(1, 1, 80, 25, screen);
    int result = setup_menu(6);
    if (term_attr[0] == attr) {
        puttext(1, 1, 80, 25, screen);
    } else {
        gotoxy(1, 1);
        empty_com_buffer(HINT);
    }
    return result;
}

// What the line dropped of what was sent, told once for each loss.
static void tell_lost(void)
{
    char msg[96];
    if (lost_output(msg, sizeof msg))
        empty_com_buffer(msg);
}

// Runs terminal mode until the user quits; returns the hang-up flag for close_com.
static int terminal_loop(void)
{
    for (;;) {
        empty_com_buffer("");
        if (d_mode == 1) {
            client_mode();
            if (d_mode == 0)
                empty_com_buffer(HINT);
            continue;
        }
        if (d_mode != 0)
            handleterm();
        tell_redial();
        tell_lost();

        int key = bioskey(1);
        if (key == -1)
            myexit(1);
        if (key == 0)
            continue;
        int c = getch();
        if (c != 0) {
            // As typed, no translation. A network server echoes only once it has said so
            // (telnet's echo option); until then the terminal shows the keys itself, as a
            // telnet client does, and stops for the password, whose echo the server takes.
            // The line is asked before the key goes: the Enter that makes a call is the
            // modem's to echo, even when the call is up the moment it arrives.
            int echo = comline(COM) & COMLINE_ECHO;
            login_typed((char)c);
            sendchar((char)c);
            if (echo)
                term_echo((char)c);
            continue;
        }
        const TermKey *tk = find_termkey(getch());
        if (!tk)
            continue;                  // every other extended key does nothing
        switch (tk->action) {
        case TK_CLIENT:
            d_mode = 1;
            break;
        case TK_HELP:
            help();
            break;
        case TK_SETUP: {
            int result = terminal_setup();
            if (result > 0)
                init_dump();
            else if (result < 0)
                empty_com_buffer("Dump file closed");
            break;
        }
        case TK_QUIT_HANGUP:
            return 1;
        case TK_QUIT_STAY:
            return 0;
        case TK_SEND:
            send_bytes(tk->bytes);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------------------------

static int env_on(const char *name)
{
    const char *value = getenv(name);
    return value && strcmp(value, "1") == 0;
}

int zavik_main(int argc, char **argv)
{
    gettextinfo(&org_ti);
    textmode(3);
    ctrlbrk(on_ctrl_break);
    copy_right();
    initialize();

    int complete = readrc();           // the file names the port, baud rate and parity
    int menufirst = doargs(argc, argv) == 0;
    // ZAVIK_DEBUG=1 and ZAVIK_TERM_DEBUG=1 ask for the debug log from outside, as "-d" and
    // the key "term_debug" do.
    if (env_on("ZAVIK_DEBUG"))
        DEBUG = 1;
    if (env_on("ZAVIK_TERM_DEBUG"))
        TERM_DEBUG = 1;
    if (!complete || menufirst)
        setup_menu(9);                 // opens the port when it is left
    else
        init_com();

    textattr(term_attr[0]);
    clrscr();
    if (DEBUG)
        init_dump();
    window(1, 1, 80, 24);              // terminal mode uses rows 1 to 24
    empty_com_buffer(HINT);

    int hangup = terminal_loop();
    quit(hangup);
    return 0;
}
