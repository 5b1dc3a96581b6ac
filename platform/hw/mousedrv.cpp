// The mouse driver behind INT 33h: pointer position, a show/hide counter and per-button press
// records, fed by presenters (vpc_mouse at once, vpc_mouse_event queued) and by tests.
// In text modes positions are in the driver's virtual 640x200 grid of 8x8 cells.
#include <deque>
#include "platform/dos.h"
#include "platform/hw/vpc_internal.h"
#include "platform/vpc.h"

namespace {

constexpr int BUTTONS = 3;            // bit 0 left, bit 1 right, bit 2 middle
constexpr int REPORTED_BUTTONS = 2;   // what the reset reports, as common two-button drivers do
constexpr unsigned short DRIVER_PRESENT = 0xFFFF;
constexpr int TEXT_CELL = 8;
constexpr size_t EVENTS_KEPT = 256;   // queued changes a presenter may get ahead by

struct ButtonRecord {
    int presses;
    int press_x, press_y;
};

struct Event {
    int x, y, buttons;
};

struct Mouse {
    bool present = true;
    int x = 0, y = 0, buttons = 0;
    int shown = -1;                   // the pointer shows while this is 0
    int max_x = 639, max_y = 199;
    bool text = true;
    ButtonRecord rec[BUTTONS] = {};
    std::deque<Event> queue;
};

Mouse mouse;
unsigned long polls = 0;             // calls of function 5: the program looking for clicks

// The screen's coordinate system, from the BIOS video-mode byte as the driver finds it. In a
// graphics mode the driver knows the adapter's page (the Hercules card shows as mode 6 with
// its own 720x348 pixels).
void take_video_mode()
{
    unsigned char mode = bios_video_mode();
    mouse.text = mode <= 3 || mode == 7;
    mouse.max_x = 639;
    int w = 0, h = 0;
    if (!mouse.text && vpc_graphics(&w, &h)) {
        mouse.max_x = w - 1;
        mouse.max_y = h - 1;
    } else if (mode == 0x0F || mode == 0x10)
        mouse.max_y = 349;
    else if (mode == 0x11 || mode == 0x12)
        mouse.max_y = 479;
    else
        mouse.max_y = 199;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void place(int x, int y)
{
    mouse.x = clamp(x, 0, mouse.max_x);
    mouse.y = clamp(y, 0, mouse.max_y);
    if (mouse.text) {
        mouse.x -= mouse.x % TEXT_CELL;
        mouse.y -= mouse.y % TEXT_CELL;
    }
}

// The physical mouse moves and its buttons change: a button going down is a press, recorded
// with the position where it happened.
void apply(int x, int y, int buttons)
{
    place(x, y);
    for (int b = 0; b < BUTTONS; b++) {
        bool was = mouse.buttons & (1 << b), now = buttons & (1 << b);
        if (now && !was) {
            mouse.rec[b].presses++;
            mouse.rec[b].press_x = mouse.x;
            mouse.rec[b].press_y = mouse.y;
        }
    }
    mouse.buttons = buttons & ((1 << BUTTONS) - 1);
    console_touch();
}

void reset_driver(union REGS *out)
{
    take_video_mode();
    place((mouse.max_x + 1) / 2, (mouse.max_y + 1) / 2);
    mouse.shown = -1;
    for (auto &r : mouse.rec)
        r = ButtonRecord{};
    out->x.ax = DRIVER_PRESENT;
    out->x.bx = REPORTED_BUTTONS;
}

// Function 5: the state of the buttons now, and the presses of one button since it was last
// asked about. One queued change is applied first, so that a press and its release that a
// presenter reported together are seen in two polls.
void button_press_information(union REGS *in, union REGS *out)
{
    polls++;
    if (!mouse.queue.empty()) {
        Event e = mouse.queue.front();
        mouse.queue.pop_front();
        apply(e.x, e.y, e.buttons);
    }
    out->x.ax = static_cast<unsigned short>(mouse.buttons);
    int b = in->x.bx;
    if (b < 0 || b >= BUTTONS) {
        out->x.bx = out->x.cx = out->x.dx = 0;
        return;
    }
    out->x.bx = static_cast<unsigned short>(mouse.rec[b].presses);
    out->x.cx = static_cast<unsigned short>(mouse.rec[b].press_x);
    out->x.dx = static_cast<unsigned short>(mouse.rec[b].press_y);
    mouse.rec[b].presses = 0;
}

}  // namespace

void mouse_reset_machine() { mouse = Mouse{}; }
size_t mouse_events_queued() { return mouse.queue.size(); }
unsigned long mouse_polls() { return polls; }

int mouse_driver_call(union REGS *in, union REGS *out)
{
    *out = *in;
    if (!mouse.present)
        return out->x.ax;   // no driver: the interrupt returns at once
    switch (in->x.ax) {
    case 0: reset_driver(out); break;
    case 1:                  // show the pointer
        if (mouse.shown < 0)
            mouse.shown++;
        console_touch();
        break;
    case 2:                  // hide the pointer
        mouse.shown--;
        console_touch();
        break;
    case 3:                  // position and buttons
        out->x.bx = static_cast<unsigned short>(mouse.buttons);
        out->x.cx = static_cast<unsigned short>(mouse.x);
        out->x.dx = static_cast<unsigned short>(mouse.y);
        break;
    case 4: place(static_cast<short>(in->x.cx), static_cast<short>(in->x.dx)); break;
    case 5: button_press_information(in, out); break;
    default: break;
    }
    return out->x.ax;
}

void vpc_mouse_present(bool present) { mouse.present = present; }

void vpc_mouse(int x, int y, int buttons) { apply(x, y, buttons); }

void vpc_mouse_event(int x, int y, int buttons)
{
    if (mouse.queue.size() < EVENTS_KEPT)
        mouse.queue.push_back(Event{x, y, buttons});
}

void vpc_mouse_cell(int col, int row, int buttons)
{
    apply((col - 1) * TEXT_CELL, (row - 1) * TEXT_CELL, buttons);
}

bool vpc_mouse_pointer(int *col, int *row)
{
    *col = mouse.x / TEXT_CELL + 1;
    *row = mouse.y / TEXT_CELL + 1;
    return mouse.present && mouse.shown == 0;
}
