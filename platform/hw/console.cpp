// The text console: an 80x25 screen of (CP437 character, attribute) cells with an active
// window, a cursor and a current attribute, written through the DOS console library calls.
// The cursor is kept in absolute screen positions; the library reports it relative to the
// window, as the program expects.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "platform/conio.h"
#include "platform/hw/vpc_internal.h"
#include "platform/vpc.h"

int _wscroll = 1;

namespace {

constexpr unsigned char BLANK = ' ';
constexpr unsigned char NORMAL_ATTR = 0x07;   // light grey on black, as a mode set leaves it
constexpr int CPRINTF_MAX = 1024;             // longest text one cprintf call writes

struct Console {
    VpcCell cells[VPC_ROWS][VPC_COLS];
    int left, top, right, bottom;   // the active window, absolute and 1-based
    int x, y;                       // the cursor, absolute and 1-based
    unsigned char attr;             // attribute of later output
    unsigned char mode, lastmode;   // text modes as textmode() knows them
    bool faces;                     // textfaces: terminals show the faces, not round stones
};

Console con;
unsigned generation = 0;
unsigned long drawn = 0;   // counts the program's own drawing (stdout output is not counted)

void program_drew() { drawn++; }

VpcCell &cell(int col, int row) { return con.cells[row - 1][col - 1]; }

void blank_span(int row, int from, int to)
{
    for (int c = from; c <= to; c++)
        cell(c, row) = VpcCell{BLANK, con.attr};
}

// Moves window rows from..to (inclusive) one row up (dir -1) or down (dir +1) within the
// window's columns; the row left behind is blanked.
void shift_rows(int from, int to, int dir)
{
    size_t width = static_cast<size_t>(con.right - con.left + 1) * sizeof(VpcCell);
    if (dir < 0) {
        for (int r = from; r < to; r++)
            memcpy(&cell(con.left, r), &cell(con.left, r + 1), width);
        blank_span(to, con.left, con.right);
    } else {
        for (int r = to; r > from; r--)
            memcpy(&cell(con.left, r), &cell(con.left, r - 1), width);
        blank_span(from, con.left, con.right);
    }
}

bool rect_on_screen(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= VPC_COLS && bottom <= VPC_ROWS && left <= right &&
           top <= bottom;
}

void full_window()
{
    con.left = 1;
    con.top = 1;
    con.right = VPC_COLS;
    con.bottom = VPC_ROWS;
    con.x = 1;
    con.y = 1;
}

}  // namespace

// --- The machine's side ----------------------------------------------------------------------

void console_touch() { generation++; }
int console_attr() { return con.attr; }

unsigned long console_drawn() { return drawn; }

void console_reset()
{
    con.attr = NORMAL_ATTR;
    for (int r = 1; r <= VPC_ROWS; r++)
        for (int c = 1; c <= VPC_COLS; c++)
            cell(c, r) = VpcCell{BLANK, NORMAL_ATTR};
    full_window();
    con.mode = con.lastmode = C80;
    con.faces = false;
    _wscroll = 1;
    console_touch();
}

// One byte of console output. "\n" moves down only and "\r" to the window's first column;
// output wraps at the window's right edge; below the last row the window scrolls up only
// while _wscroll is 1, otherwise the cursor stays on the last row.
void console_putc(int ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
    case '\a':
        speaker_bell();
        return;
    case '\b':
        if (con.x > con.left)
            con.x--;
        break;
    case '\n':
        con.y++;
        break;
    case '\r':
        con.x = con.left;
        break;
    default:
        cell(con.x, con.y) = VpcCell{c, con.attr};
        con.x++;
        break;
    }
    if (con.x > con.right) {
        con.x = con.left;
        con.y++;
    }
    if (con.y > con.bottom) {
        if (_wscroll)
            shift_rows(con.top, con.bottom, -1);
        con.y = con.bottom;
    }
    console_touch();
}

// --- Console library ---------------------------------------------------------------------------

void textmode(int mode)
{
    if (mode == LASTMODE)
        mode = con.lastmode;
    // Every mode is shown as 80x25; the 40-column modes are kept only as a number.
    if (mode != BW40 && mode != C40 && mode != BW80 && mode != C80 && mode != MONO)
        return;
    program_drew();
    con.lastmode = con.mode;
    con.mode = static_cast<unsigned char>(mode);
    bios_set_video_mode(con.mode);
    palette_reset();
    con.attr = NORMAL_ATTR;
    full_window();
    for (int r = 1; r <= VPC_ROWS; r++)
        blank_span(r, 1, VPC_COLS);
    console_touch();
}

void window(int left, int top, int right, int bottom)
{
    if (!rect_on_screen(left, top, right, bottom))
        return;
    con.left = left;
    con.top = top;
    con.right = right;
    con.bottom = bottom;
    con.x = left;
    con.y = top;
    console_touch();
}

void gettextinfo(struct text_info *ti)
{
    ti->winleft = static_cast<unsigned char>(con.left);
    ti->wintop = static_cast<unsigned char>(con.top);
    ti->winright = static_cast<unsigned char>(con.right);
    ti->winbottom = static_cast<unsigned char>(con.bottom);
    ti->attribute = con.attr;
    ti->normattr = NORMAL_ATTR;
    ti->currmode = con.mode;
    ti->screenheight = VPC_ROWS;
    ti->screenwidth = VPC_COLS;
    ti->curx = static_cast<unsigned char>(con.x - con.left + 1);
    ti->cury = static_cast<unsigned char>(con.y - con.top + 1);
}

void gotoxy(int x, int y)
{
    if (x < 1 || y < 1 || x > con.right - con.left + 1 || y > con.bottom - con.top + 1)
        return;
    con.x = con.left + x - 1;
    con.y = con.top + y - 1;
    console_touch();
}

int wherex(void) { return con.x - con.left + 1; }
int wherey(void) { return con.y - con.top + 1; }

void textattr(int attr) { con.attr = static_cast<unsigned char>(attr); }

// The foreground colour and the blink bit (128); the background stays.
void textcolor(int color)
{
    con.attr = static_cast<unsigned char>((con.attr & 0x70) | (color & 0x8F));
}

void textbackground(int color)
{
    con.attr = static_cast<unsigned char>((con.attr & 0x8F) | ((color & 0x07) << 4));
}

int putch(int c)
{
    program_drew();
    console_putc(c);
    return c & 0xFF;
}

int cputs(const char *s)
{
    program_drew();
    int last = 0;
    for (; *s; s++) {
        console_putc(*s);
        last = static_cast<unsigned char>(*s);
    }
    return last;
}

int cprintf(const char *fmt, ...)
{
    char buf[CPRINTF_MAX];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0)
        return n;
    cputs(buf);
    return n < CPRINTF_MAX ? n : CPRINTF_MAX - 1;
}

void clreol(void)
{
    program_drew();
    blank_span(con.y, con.x, con.right);
    console_touch();
}

void clrscr(void)
{
    program_drew();
    for (int r = con.top; r <= con.bottom; r++)
        blank_span(r, con.left, con.right);
    con.x = con.left;
    con.y = con.top;
    console_touch();
}

void delline(void)
{
    program_drew();
    shift_rows(con.y, con.bottom, -1);
    console_touch();
}

void insline(void)
{
    program_drew();
    shift_rows(con.y, con.bottom, +1);
    console_touch();
}

int gettext(int left, int top, int right, int bottom, void *dest)
{
    if (!rect_on_screen(left, top, right, bottom))
        return 0;
    unsigned char *out = static_cast<unsigned char *>(dest);
    for (int r = top; r <= bottom; r++)
        for (int c = left; c <= right; c++) {
            *out++ = cell(c, r).ch;
            *out++ = cell(c, r).attr;
        }
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void *src)
{
    if (!rect_on_screen(left, top, right, bottom))
        return 0;
    program_drew();
    const unsigned char *in = static_cast<const unsigned char *>(src);
    for (int r = top; r <= bottom; r++)
        for (int c = left; c <= right; c++) {
            cell(c, r) = VpcCell{in[0], in[1]};
            in += 2;
        }
    console_touch();
    return 1;
}

// --- Read side for presenters and tests ------------------------------------------------------

const VpcCell *vpc_cells() { return &con.cells[0][0]; }

VpcCell vpc_cell(int col, int row)
{
    if (col < 1 || col > VPC_COLS || row < 1 || row > VPC_ROWS)
        return VpcCell{BLANK, 0};
    return cell(col, row);
}

std::string vpc_row_text(int row)
{
    std::string s;
    for (int c = 1; c <= VPC_COLS; c++)
        s += static_cast<char>(vpc_cell(c, row).ch);
    return s;
}

std::string vpc_row_utf8(int row)
{
    std::string s;
    for (int c = 1; c <= VPC_COLS; c++)
        s += vpc_cp437_utf8(vpc_cell(c, row).ch);
    return s;
}

std::string vpc_screen_utf8()
{
    std::string s;
    for (int r = 1; r <= VPC_ROWS; r++) {
        s += vpc_row_utf8(r);
        s += '\n';
    }
    return s;
}

void vpc_cursor(int *col, int *row)
{
    *col = con.x;
    *row = con.y;
}

unsigned vpc_screen_generation() { return generation; }

void textfaces(int faces)
{
    if (con.faces == (faces != 0))
        return;
    con.faces = faces != 0;
    console_touch();
}

bool vpc_text_faces() { return con.faces; }

bool vpc_dump_text(const char *path)
{
    FILE *f = fopen(path, "w");
    if (!f)
        return false;
    int w, h;
    std::string s = vpc_graphics(&w, &h) ? vpc_graphics_text() : vpc_screen_utf8();
    bool ok = fwrite(s.data(), 1, s.size(), f) == s.size();
    return fclose(f) == 0 && ok;
}
