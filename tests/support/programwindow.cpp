/*
 * Closes another program's window by asking it to, as a window manager's close button would. It
 * searches the direct children of the root window for the first viewable one whose recorded
 * process id matches, then sends that window a delete request. The program stays free to act on
 * the request in its own time, so true means the request was sent, not that the window is gone.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <wx/utils.h>

#include "tests/support/windowtest.h"
#include "tests/support/xerrortrap.h"

namespace Sorvel::Test {

namespace {

// The process a top-level window says it belongs to; -1 when it does not say.
long WindowProcess(::Display* display, ::Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // One 32-bit item is asked for. A window without the property still gives Success, but with
    // type None, so pid stays -1.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Xlib hands format 32 items back as longs, even where a long has 64 bits, hence the cast
        // to unsigned long.
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

} // namespace

bool CloseProgramWindow(long pid)
{
    auto* display = static_cast<::Display*>(wxGetDisplay());
    if (!display)
        return false;
    // Other programs' windows come and go while they are looked at.
    const CXErrorTrap ignore(display);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    ::Window shown = 0;
    // The loop stops at the first match; a window that vanished since the query fails its
    // attribute call and is passed over.
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            WindowProcess(display, children[i]) == pid)
            shown = children[i];
    }
    if (children)
        XFree(children);
    if (!shown)
        return false;
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = shown;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, shown, False, NoEventMask, &close);
    // Xlib buffers requests and nothing here waits for a reply, so without the flush the message
    // could stay unsent.
    XFlush(display);
    return true;
}

} // namespace Sorvel::Test
