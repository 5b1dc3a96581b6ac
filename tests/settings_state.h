// Every global that a configuration setting changes, taken and put back as one record: for
// round trips through the configuration file (tests and the fuzz target), where the state after
// reading a file is compared with the state after saving it and reading it back.
#pragma once
#include <array>
#include <cstring>
#include <string>
#include "control/dlog.h"
#include "display/graph.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "platform/conio.h"
#include "serial/serial.h"
#include "setup/settings.h"

// Copies the program's configuration globals into a plain value, writes them back, and names the
// ones in which two such values differ. A round trip captures one record, lets the globals change,
// captures a second and compares the two; restoring the first then undoes the change. The record
// holds no link to the globals, so several can exist side by side. A new setting needs a field and
// a line in each of the three methods: left out of the comparison, a lost value would go
// unreported.
struct SettingsState {
    unsigned com;
    // The arrays here must have the same byte size as their globals, because the copies take their
    // length from the global: a shorter array would be overrun, and a longer one would keep unset
    // elements that the comparison still reads.
    std::array<unsigned char, 6> comset;
    int beeps, say, tell, edge, piece;
    sortfunc who, games;
    std::array<unsigned char, 8> boardchars;
    int dispmode;
    std::array<int, 4> vd;
    int resx, resy, textresy, textrows;
    int mono, outline, bright, multi;
    std::array<int, 8> gra, txt;
    std::array<int, 16> term;
    int shout, login, game;
    // Only the pointer is kept, not the text, so the string it points to must outlive the record.
    const char *lineend;
    int debug, termdebug, termfaces;

    // The record starts uninitialised, so a field not assigned here would hold an indeterminate
    // value.
    static SettingsState capture()
    {
        SettingsState s;
        s.com = COM;
        memcpy(s.comset.data(), com_set, sizeof com_set);
        s.beeps = beepcount;
        s.say = saybeep;
        s.tell = tellbeep;
        s.edge = doedgemarkers;
        s.piece = dopiecemarkers;
        s.who = whosort;
        s.games = gamessort;
        memcpy(s.boardchars.data(), chars, sizeof chars);
        s.dispmode = board_disp_mode;
        memcpy(s.vd.data(), vd_set, sizeof vd_set);
        s.resx = res_x;
        s.resy = res_y;
        s.textresy = text_res_y;
        s.textrows = text_rows;
        s.mono = monochrome;
        s.outline = outlining;
        s.bright = bright_board;
        s.multi = multi_text;
        memcpy(s.gra.data(), gra_color, sizeof gra_color);
        memcpy(s.txt.data(), txt_cols, sizeof txt_cols);
        memcpy(s.term.data(), term_attr, sizeof term_attr);
        s.shout = showshout;
        s.login = showlogin;
        s.game = showgame;
        s.lineend = line_end;
        s.debug = DEBUG;
        s.termdebug = TERM_DEBUG;
        s.termfaces = term_faces;
        return s;
    }

    void restore() const
    {
        COM = com;
        memcpy(com_set, comset.data(), sizeof com_set);
        beepcount = beeps;
        saybeep = say;
        tellbeep = tell;
        doedgemarkers = edge;
        dopiecemarkers = piece;
        whosort = who;
        gamessort = games;
        memcpy(chars, boardchars.data(), sizeof chars);
        board_disp_mode = dispmode;
        memcpy(vd_set, vd.data(), sizeof vd_set);
        res_x = resx;
        res_y = resy;
        text_res_y = textresy;
        text_rows = textrows;
        monochrome = mono;
        outlining = outline;
        bright_board = bright;
        multi_text = multi;
        memcpy(gra_color, gra.data(), sizeof gra_color);
        memcpy(txt_cols, txt.data(), sizeof txt_cols);
        memcpy(term_attr, term.data(), sizeof term_attr);
        showshout = shout;
        showlogin = login;
        showgame = game;
        line_end = lineend;
        DEBUG = debug;
        TERM_DEBUG = termdebug;
        term_faces = termfaces;
        // Setting the variable is not enough for this one: the value is also handed to the display
        // code. The other settings are only stored, with no redraw or port change from here.
        textfaces(termfaces);
    }

    // The names of the settings that differ, for a failure message; "" when none does.
    std::string differences(const SettingsState &o) const
    {
        std::string d;
        // Appends to d by reference, with a comma only once d has text: if just beeps and mono
        // differ, the result is "beepcount, monochrome".
        auto note = [&](bool same, const char *name) {
            if (!same)
                d += std::string(d.empty() ? "" : ", ") + name;
        };
        note(com == o.com, "COM");
        note(comset == o.comset, "com_set");
        note(beeps == o.beeps, "beepcount");
        note(say == o.say, "saybeep");
        note(tell == o.tell, "tellbeep");
        note(edge == o.edge, "doedgemarkers");
        note(piece == o.piece, "dopiecemarkers");
        note(who == o.who, "whosort");
        note(games == o.games, "gamessort");
        note(boardchars == o.boardchars, "chars");
        note(dispmode == o.dispmode, "board_disp_mode");
        // Five fields share one name, so a change in both resx and textrows is still reported
        // once.
        note(vd == o.vd && resx == o.resx && resy == o.resy && textresy == o.textresy &&
                 textrows == o.textrows,
             "the graphics adapter");
        note(mono == o.mono, "monochrome");
        note(outline == o.outline, "outlining");
        note(bright == o.bright, "bright_board");
        note(multi == o.multi, "multi_text");
        note(gra == o.gra, "gra_color");
        note(txt == o.txt, "txt_cols");
        note(term == o.term, "term_attr");
        note(shout == o.shout, "showshout");
        note(login == o.login, "showlogin");
        note(game == o.game, "showgame");
        // Compares addresses: equal text held at two places counts as a difference.
        note(lineend == o.lineend, "line_end");
        note(debug == o.debug, "DEBUG");
        note(termdebug == o.termdebug, "TERM_DEBUG");
        note(termfaces == o.termfaces, "term_faces");
        return d;
    }
};
