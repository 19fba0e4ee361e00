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
#include "tests/support/xerrortrap.h"

namespace Sorvel::Test {

namespace {

// A function of the toolkit, looked up where the program has it loaded.
template <typename TFunction>
TFunction* Toolkit(const char* name)
{
    return reinterpret_cast<TFunction*>(dlsym(RTLD_DEFAULT, name));
}

// The toolkit's own window behind a top-level window.
void* GdkWindow(wxWindow* top)
{
    auto* getWindow = Toolkit<void*(void*)>("gtk_widget_get_window");
    return getWindow ? getWindow(top->GetHandle()) : nullptr;
}

// The X window behind a top-level window of the toolkit (GTK draws the whole window, menu
// bar included, into it).
::Window NativeWindow(wxWindow* top)
{
    auto* getXid = Toolkit<unsigned long(void*)>("gdk_x11_window_get_xid");
    void* gdkWindow = GdkWindow(top);
    return gdkWindow && getXid ? static_cast<::Window>(getXid(gdkWindow)) : 0;
}

// Counts the frames the toolkit paints into a top-level window. Its frame clock's
// "after-paint" comes once every part of a frame is drawn, the program's windows and the
// toolkit's own alike: a native dialog (the toolkit's file chooser) sends no paint events
// to the program at all.
class CPaintedFrames {
public:
    explicit CPaintedFrames(wxWindow* top) : m_top(top), m_window(GdkWindow(top)), m_native(NativeWindow(top))
    {
        using CConnect = unsigned long(void*, const char*, void (*)(), void*, void*, int);
        auto* getClock = Toolkit<void*(void*)>("gdk_window_get_frame_clock");
        auto* connect = Toolkit<CConnect>("g_signal_connect_data");
        auto* ref = Toolkit<void*(void*)>("g_object_ref");
        // The clock belongs to the window's toolkit window, which the toolkit may replace while
        // the frames are awaited: held, it outlives that window until it is let go here.
        m_clock = m_window && getClock && ref ? getClock(m_window) : nullptr;
        if (m_clock)
            ref(m_clock);
        if (m_clock && connect)
            m_handler = connect(m_clock, "after-paint", reinterpret_cast<void (*)()>(&CPaintedFrames::OnPainted),
                                this, nullptr, 0);
    }
    ~CPaintedFrames()
    {
        if (auto* disconnect = Toolkit<void(void*, unsigned long)>("g_signal_handler_disconnect");
            disconnect && m_handler != 0)
            disconnect(m_clock, m_handler);
        if (auto* unref = Toolkit<void(void*)>("g_object_unref"); unref && m_clock)
            unref(m_clock);
    }
    CPaintedFrames(const CPaintedFrames&) = delete;
    CPaintedFrames& operator=(const CPaintedFrames&) = delete;

    // Has the whole window drawn afresh and waits until it is, as long as the pump waits
    // for anything; the picture is taken either way.
    void Next()
    {
        const int before = m_frames;
        m_top->Refresh();
        if (auto* queueDraw = Toolkit<void(void*)>("gtk_widget_queue_draw"))
            queueDraw(m_top->GetHandle());
        if (m_handler != 0)
            PumpUntil([&] { return m_frames > before || Replaced(); });
    }
    // The toolkit has given the window another toolkit window (and X window) since.
    bool Replaced() const { return NativeWindow(m_top) != m_native; }

private:
    static void OnPainted(void*, CPaintedFrames* self) { ++self->m_frames; }

    wxWindow* m_top;
    void* m_window;
    ::Window m_native;
    void* m_clock = nullptr;
    unsigned long m_handler = 0;
    int m_frames = 0;
};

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

    // The window's size as the server has it: a native dialog's wx window does not know
    // its own.
    wxSize Size() const
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, m_window, &attributes))
            return wxSize();
        return wxSize(attributes.width, attributes.height);
    }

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

// The picture of the window, or none when its top-level's X window went while it was taken.
wxImage Capture(wxWindow* window, wxWindow* top, ::Display* display)
{
    const ::Window native = NativeWindow(top);
    if (!native)
        return wxImage();
    // The toolkit may give a top-level another X window while it paints it again: the
    // picture of a window that went is not taken, and the error about it is not the test's.
    const CXErrorTrap trap(display);
    const CRedirectedWindow redirected(display, native);

    // The picture is taken once the toolkit has painted the window afresh; nothing waits
    // for a fixed time. Twice: the toolkit hands a frame's pixels to the server only after
    // it is drawn, so the first frame is surely there when the second is painted.
    CPaintedFrames frames(top);
    for (int frame = 0; frame < 2 && !frames.Replaced(); ++frame)
        frames.Next();
    PumpPending();
    XSync(display, False);
    if (frames.Replaced())
        return wxImage();

    const wxRect part = window == top
                            ? wxRect(wxPoint(), redirected.Size())
                            : wxRect(window->GetScreenPosition() - top->GetScreenPosition(), window->GetSize());
    const wxImage image = redirected.Read(part);
    return trap.Caught() ? wxImage() : image;
}

} // namespace

wxString SaveScreenshot(wxWindow* window, const wxString& name)
{
    wxWindow* top = wxGetTopLevelParent(window);
    top->Show();
    top->Raise();
    PumpUntil([&] { return top->IsShownOnScreen(); });
    PumpPending();
    auto* display = static_cast<::Display*>(wxGetDisplay());
    if (!display)
        return wxString();
    // A window given another X window while pictured is pictured again in its new one; a
    // few times at most, so that a window that keeps going ends the test's wait.
    constexpr int kTries = 3;
    wxImage image;
    for (int attempt = 0; attempt < kTries && !image.IsOk(); ++attempt)
        image = Capture(window, top, display);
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
