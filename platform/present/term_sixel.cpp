// The sixel question at start-up. First the primary device attributes (every terminal of the
// VT100 line answers them; attribute 4 is sixel graphics), and only for a terminal with sixel
// the rest: the largest picture, the cell size in pixels, whether the mouse can be reported in
// pixels, again followed by the device attributes, whose answer comes last and ends the wait.
// The other questions are not asked of every terminal: one that does not know them may take
// them for something else (CSI S scrolls some).
#include "platform/present/term_sixel.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include "platform/hw/vpc_internal.h"
#include "platform/present/sixel.h"

namespace {

constexpr char ASK_ATTRIBUTES[] = "\033[c";
constexpr char ASK_GRAPHICS[] = "\033[?2;1;0S"   // XTSMGRAPHICS: the largest sixel picture
                                "\033[16t"       // the cell size in pixels
                                "\033[?1016$p"   // DECRQM: SGR pixel mouse mode
                                "\033[c";
constexpr int MAX_PARAMS = 16;
constexpr size_t REPLY_MAX = 512;   // bytes read for one question; answers are a few dozen

// One control sequence CSI [private] params [intermediate] final at s, when complete.
struct Csi {
    size_t len;            // 0: not a complete sequence
    char priv;             // '?' or 0
    char inter;            // '$' or 0
    char final;
    int nparams;
    int params[MAX_PARAMS];
};

Csi csi_at(const char *s, size_t n)
{
    Csi c{};
    if (n < 3 || s[0] != '\033' || s[1] != '[')
        return c;
    size_t i = 2;
    if (s[i] == '?' || s[i] == '>') {
        c.priv = s[i];
        i++;
    }
    int v = -1;
    for (; i < n; i++) {
        char ch = s[i];
        if (ch >= '0' && ch <= '9') {
            v = (v < 0 ? 0 : v) * 10 + (ch - '0');
            if (v > 99999)
                v = 99999;
            continue;
        }
        if (ch == ';') {
            if (c.nparams < MAX_PARAMS)
                c.params[c.nparams++] = v < 0 ? 0 : v;
            v = -1;
            continue;
        }
        if (v >= 0 && c.nparams < MAX_PARAMS)
            c.params[c.nparams++] = v;
        v = -1;
        if (ch == '$' && !c.inter) {
            c.inter = ch;
            if (++i >= n)
                return Csi{};
            ch = s[i];
        }
        if (ch < 0x40 || ch > 0x7E)
            return Csi{};
        c.final = ch;
        c.len = i + 1;
        return c;
    }
    return Csi{};   // cut short
}

// Takes one answer into r; false when the sequence is none of those asked for.
bool take(const Csi &c, TermReplies *r)
{
    if (c.priv == '?' && c.final == 'c' && !c.inter) {
        r->attributes = true;
        for (int i = 1; i < c.nparams; i++)   // the first is the terminal's class
            if (c.params[i] == 4)
                r->sixel = true;
        return true;
    }
    if (c.priv == '?' && c.final == 'S' && c.nparams >= 2 && c.params[0] == 2) {
        if (c.params[1] == 0 && c.nparams >= 4) {   // 0: success
            r->geometry_w = c.params[2];
            r->geometry_h = c.params[3];
        }
        return true;
    }
    if (!c.priv && c.final == 't' && c.nparams == 3 && c.params[0] == 6) {
        r->cell_h = c.params[1];
        r->cell_w = c.params[2];
        return true;
    }
    if (c.priv == '?' && c.inter == '$' && c.final == 'y' && c.nparams == 2 &&
        c.params[0] == 1016) {
        r->pixel_mouse = c.params[1];
        return true;
    }
    return false;
}

// Asks one question and reads until the device attributes come or wait_ms has passed.
void ask(int in_fd, int out_fd, const char *question, int wait_ms, TermReplies *r, char *rest,
         size_t restcap, size_t *restlen)
{
    r->attributes = false;
    if (!term_write_all(out_fd, question, strlen(question)))
        return;
    char buf[REPLY_MAX];
    size_t have = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (!r->attributes && have < sizeof buf) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        struct pollfd p = {in_fd, POLLIN, 0};
        int got = poll(&p, 1, static_cast<int>(left));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        ssize_t k = read(in_fd, buf + have, sizeof buf - have);
        if (k < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (k <= 0)
            break;
        have += static_cast<size_t>(k);
        // What is not an answer is kept until the end: an answer may be cut in two.
        char scratch[REPLY_MAX];
        TermReplies probe = *r;
        term_replies(buf, have, &probe, scratch, sizeof scratch);
        r->attributes = probe.attributes;
    }
    *restlen += term_replies(buf, have, r, rest + *restlen, restcap - *restlen);
}

}  // namespace

TermSixelChoice term_sixel_choice(const char *value)
{
    if (!value)
        value = getenv("ZAVIK_SIXEL");
    if (!value || !*value)
        return SIXEL_ASK;
    if (strcmp(value, "on") == 0)
        return SIXEL_ON;
    if (strcmp(value, "off") == 0)
        return SIXEL_OFF;
    vpc_diag("zavik: ZAVIK_SIXEL=%.40s is neither on nor off; the terminal is asked\n", value);
    return SIXEL_ASK;
}

size_t term_replies(const char *buf, size_t n, TermReplies *r, char *rest, size_t restcap)
{
    size_t kept = 0;
    for (size_t i = 0; i < n;) {
        Csi c = csi_at(buf + i, n - i);
        if (c.len && take(c, r)) {
            i += c.len;
            continue;
        }
        if (kept < restcap)
            rest[kept++] = buf[i];
        i++;
    }
    return kept;
}

void term_sixel_probe(int in_fd, int out_fd, TermSixelChoice choice, int wait_ms, int cols,
                      int rows, int xpixel, int ypixel, TermSixel *out, char *rest,
                      size_t restcap, size_t *restlen)
{
    *out = TermSixel{};
    *restlen = 0;
    if (choice == SIXEL_OFF)
        return;
    TermReplies r{};
    if (choice == SIXEL_ASK) {
        ask(in_fd, out_fd, ASK_ATTRIBUTES, wait_ms, &r, rest, restcap, restlen);
        out->unanswered = !r.attributes;
        if (!r.sixel)
            return;
    }
    ask(in_fd, out_fd, ASK_GRAPHICS, wait_ms, &r, rest, restcap, restlen);
    out->unanswered = !r.attributes;
    out->on = true;
    // DECRQM: 1 set, 2 reset, 3 set for good; 0 not known, 4 reset for good.
    out->pixel_mouse = r.pixel_mouse >= 1 && r.pixel_mouse <= 3;
    out->max_w = r.geometry_w;
    out->max_h = r.geometry_h;
    // The cell size: as the terminal reports it, else from the terminal device's pixel size
    // (xterm's counts its border too, a few pixels the division drops) or the largest picture
    // (the text area, on xterm), over the cells.
    if (r.cell_w > 0 && r.cell_h > 0) {
        out->cell_w = r.cell_w;
        out->cell_h = r.cell_h;
    } else if (xpixel > 0 && ypixel > 0 && cols > 0 && rows > 0) {
        out->cell_w = xpixel / cols;
        out->cell_h = ypixel / rows;
    } else if (r.geometry_w > 0 && r.geometry_h > 0 && cols > 0 && rows > 0) {
        out->cell_w = r.geometry_w / cols;
        out->cell_h = r.geometry_h / rows;
    }
    if (out->cell_w <= 0 || out->cell_h <= 0)
        out->cell_w = out->cell_h = 0;
}

int term_sixel_scale(const TermSixel &s, int cols, int rows, int w, int h)
{
    if (!s.cell_w || !s.cell_h)
        return 1;
    long room_w = static_cast<long>(cols) * s.cell_w;
    long room_h = static_cast<long>(rows - 1) * s.cell_h;
    if (s.max_w > 0 && s.max_h > 0) {
        room_w = std::min(room_w, static_cast<long>(s.max_w));
        room_h = std::min(room_h, static_cast<long>(s.max_h));
    }
    int k = 0;
    while (k < SIXEL_SCALE_MAX && static_cast<long>(w) * (k + 1) <= room_w &&
           static_cast<long>(h) * (k + 1) <= room_h)
        k++;
    return k;
}

bool term_write_all(int fd, const char *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
