#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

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

// The pixels of a drawable, with the colour layout of the window's visual (an image read
// from a pixmap carries none of its own).
wxImage ReadPixels(::Display* display, ::Drawable drawable, const Visual& visual, const wxRect& part)
{
    XImage* pixels = XGetImage(display, drawable, part.x, part.y, static_cast<unsigned>(part.width),
                               static_cast<unsigned>(part.height), AllPlanes, ZPixmap);
    if (!pixels)
        return wxImage();
    wxImage image(part.width, part.height);
    const int red = Shift(visual.red_mask), green = Shift(visual.green_mask), blue = Shift(visual.blue_mask);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.SetRGB(x, y, static_cast<unsigned char>((pixel & visual.red_mask) >> red),
                         static_cast<unsigned char>((pixel & visual.green_mask) >> green),
                         static_cast<unsigned char>((pixel & visual.blue_mask) >> blue));
        }
    XDestroyImage(pixels);
    return image;
}

// Keeps a top-level X window's pixels in a pixmap of its own for as long as it lives. The
// test programs share one display and run side by side: a window of another program mapped
// over this one (and not yet painted, so black) would otherwise be read as part of it.
class CRedirectedWindow {
public:
    CRedirectedWindow(::Display* display, ::Window window) : m_display(display), m_window(window)
    {
        int event = 0, error = 0, major = 0, minor = 2;
        m_redirected = XCompositeQueryExtension(display, &event, &error) &&
                       XCompositeQueryVersion(display, &major, &minor) && (major > 0 || minor >= 2);
        if (m_redirected)
            XCompositeRedirectWindow(display, window, CompositeRedirectAutomatic);
        // The pixmap starts as a copy of the screen: everything is drawn again into it.
        XClearArea(display, window, 0, 0, 0, 0, True);
    }
    ~CRedirectedWindow()
    {
        if (m_redirected)
            XCompositeUnredirectWindow(m_display, m_window, CompositeRedirectAutomatic);
    }
    CRedirectedWindow(const CRedirectedWindow&) = delete;
    CRedirectedWindow& operator=(const CRedirectedWindow&) = delete;

    wxImage Read(const wxRect& part) const
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, m_window, &attributes) || !attributes.visual)
            return wxImage();
        if (!m_redirected)
            return ReadPixels(m_display, m_window, *attributes.visual, part);
        const Pixmap pixmap = XCompositeNameWindowPixmap(m_display, m_window);
        const wxImage image = ReadPixels(m_display, pixmap, *attributes.visual, part);
        XFreePixmap(m_display, pixmap);
        return image;
    }

private:
    ::Display* m_display;
    ::Window m_window;
    bool m_redirected = false;
};

} // namespace

wxString SaveScreenshot(wxWindow* window, const wxString& name)
{
    wxWindow* top = wxGetTopLevelParent(window);
    top->Show();
    top->Raise();
    PumpUntil([&] { return top->IsShownOnScreen(); });
    PumpPending();
    auto* display = static_cast<::Display*>(wxGetDisplay());
    const ::Window native = NativeWindow(top);
    if (!display || !native)
        return wxString();
    const CRedirectedWindow redirected(display, native);

    // The picture is taken once the toolkit has painted the window afresh; nothing waits
    // for a fixed time.
    bool painted = false;
    auto onPaint = [&](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, onPaint);
    // Twice: the toolkit hands a frame's pixels to the server only after its paint
    // handlers ran, so the first frame is surely there when the second is painted.
    for (int frame = 0; frame < 2; ++frame) {
        painted = false;
        window->Refresh();
        PumpUntil([&] { return painted; });
    }
    window->Unbind(wxEVT_PAINT, onPaint);
    PumpPending();
    XSync(display, False);

    const wxPoint offset = window == top ? wxPoint() : window->GetScreenPosition() - top->GetScreenPosition();
    const wxImage image = redirected.Read(wxRect(offset, window->GetSize()));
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
