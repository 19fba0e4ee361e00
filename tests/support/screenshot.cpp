#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "tests/support/eventpump.h"
#include "tests/support/windowtest.h"

namespace Sorvel::Test {

namespace {

// The X window behind a top-level window of the toolkit (GTK draws the whole window, menu
// bar included, into it).
::Window NativeWindow(wxWindow* top)
{
    using CGetWindow = void* (*)(void*);
    using CGetXid = unsigned long (*)(void*);
    auto getWindow = reinterpret_cast<CGetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto getXid = reinterpret_cast<CGetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!getWindow || !getXid)
        return 0;
    void* gdkWindow = getWindow(top->GetHandle());
    return gdkWindow ? static_cast<::Window>(getXid(gdkWindow)) : 0;
}

int Shift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// What the server shows of the X window, read from the window itself (a read of the whole
// screen may give what an earlier window left there).
wxImage ReadWindow(::Display* display, ::Window window, const wxRect& part)
{
    XImage* pixels = XGetImage(display, window, part.x, part.y, static_cast<unsigned>(part.width),
                               static_cast<unsigned>(part.height), AllPlanes, ZPixmap);
    if (!pixels)
        return wxImage();
    wxImage image(part.width, part.height);
    const int red = Shift(pixels->red_mask), green = Shift(pixels->green_mask), blue = Shift(pixels->blue_mask);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.SetRGB(x, y, static_cast<unsigned char>((pixel & pixels->red_mask) >> red),
                         static_cast<unsigned char>((pixel & pixels->green_mask) >> green),
                         static_cast<unsigned char>((pixel & pixels->blue_mask) >> blue));
        }
    XDestroyImage(pixels);
    return image;
}

} // namespace

wxString SaveScreenshot(wxWindow* window, const wxString& name)
{
    wxWindow* top = wxGetTopLevelParent(window);
    // The picture is taken once the server has mapped the window and the toolkit has
    // painted it afresh; nothing waits for a fixed time.
    bool painted = false;
    auto onPaint = [&](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, onPaint);
    top->Show();
    top->Raise();
    PumpUntil([&] { return top->IsShownOnScreen(); });
    // Twice: the toolkit hands a frame's pixels to the server only after its paint
    // handlers ran, so the first frame is surely there when the second is painted.
    for (int frame = 0; frame < 2; ++frame) {
        painted = false;
        window->Refresh();
        PumpUntil([&] { return painted; });
    }
    window->Unbind(wxEVT_PAINT, onPaint);
    PumpPending();

    auto* display = static_cast<::Display*>(wxGetDisplay());
    const ::Window native = NativeWindow(top);
    if (!display || !native)
        return wxString();
    XSync(display, False);
    const wxPoint offset = window == top ? wxPoint() : window->GetScreenPosition() - top->GetScreenPosition();
    const wxImage image = ReadWindow(display, native, wxRect(offset, window->GetSize()));
    if (!image.IsOk())
        return wxString();
    const wxString folder = SORVEL_SCREENSHOT_DIR;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = folder + "/" + name + ".png";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return image.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}

} // namespace Sorvel::Test
