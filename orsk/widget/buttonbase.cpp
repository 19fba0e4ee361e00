/*
 * Runs a drawn button from input to picture. Mouse events change m_state and ask for a paint;
 * OnPaint copies what Render returns, and Render calls the virtual DrawButton only when the buffer
 * no longer matches. Size, draw state and parent background are compared there, so changes to them
 * need just Repaint, while any other change must clear m_drawn. A click passes AcceptClick before
 * its event goes out.
 */
#include "orsk/widget/buttonbase.h"

#include <cmath>

#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include "orsk/application/dpiscale.h"

namespace Orsk::Widget {

namespace {

// Drawing keeps to whole points, so that text measured once stays the size it is drawn.
wxFont WholePoints(const wxFont& font)
{
    // 9.75 points become 10; a font that is not valid comes back unchanged.
    wxFont rounded(font);
    if (rounded.IsOk())
        rounded.SetPointSize(static_cast<int>(std::lround(rounded.GetFractionalPointSize())));
    return rounded;
}

} // namespace

wxBEGIN_EVENT_TABLE(CButtonBase, wxControl)
    EVT_ERASE_BACKGROUND(CButtonBase::OnEraseBackground)
    EVT_PAINT(CButtonBase::OnPaint)
    EVT_MOUSE_EVENTS(CButtonBase::OnMouse)
    EVT_MOUSE_CAPTURE_LOST(CButtonBase::OnMouseCaptureLost)
    EVT_SIZE(CButtonBase::OnSize)
    EVT_CHAR(CButtonBase::OnChar)
    EVT_SYS_COLOUR_CHANGED(CButtonBase::OnSysColourChanged)
wxEND_EVENT_TABLE()

CButtonBase::CButtonBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxControl(parent, id, position, DpiScaleSize(size.GetWidth(), size.GetHeight()), style, wxDefaultValidator,
                "control")
{
    // Tells the toolkit that the paint handler covers the whole window, so no background is drawn
    // before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const SColourSet normal{*wxBLACK, wxColour(140, 140, 140), *wxBLACK, *wxBLACK};
    const SColourSet light{*wxBLACK, wxColour(200, 200, 200), *wxBLACK, *wxBLACK};
    m_colours = {normal, light, normal, light};
    wxControl::SetFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
    // Read back from the window after SetFont, so that m_font is the rounded copy of the font set
    // there.
    m_font = WholePoints(wxControl::GetFont());
}

CButtonBase::~CButtonBase() = default;

bool CButtonBase::Show(bool show)
{
    if (!show) {
        // A button hidden under the pointer may get no leave or release event; without the reset
        // it could come back drawn as hovered or pressed.
        m_state.Reset();
        Repaint(false);
    }
    return wxControl::Show(show);
}

bool CButtonBase::Enable(bool enable)
{
    // The main window sets every toolbar button after each selection change: a button whose
    // state stays is not painted again.
    if (enable == IsThisEnabled())
        return false;
    // Only queues a paint. By the time it runs the new enabled state is set, and Render sees the
    // different draw state.
    Repaint(false);
    return wxControl::Enable(enable);
}

bool CButtonBase::SetBackgroundColour(const wxColour& colour)
{
    // Changes the fill of the normal state only; the area around the body still takes the parent's
    // background.
    m_colours[DRAW_NORMAL].m_fill = colour;
    Refresh(false);
    return wxControl::SetBackgroundColour(colour);
}

bool CButtonBase::SetFont(const wxFont& font)
{
    // The drawing uses the rounded copy while the window keeps the font as given.
    m_font = WholePoints(font);
    m_drawn = false;
    return wxControl::SetFont(font);
}

void CButtonBase::Refresh(bool eraseBackground, const wxRect* rect)
{
    m_drawn = false;
    wxControl::Refresh(eraseBackground, rect);
}

void CButtonBase::SetColours(EDrawState state, const SColourSet& colours)
{
    m_colours[state] = colours;
    m_drawn = false;
}

// Marks the buffer as outdated but asks for no paint; SetChecked follows it with Refresh for that.
void CButtonBase::SetToggleState(bool on)
{
    m_toggleState = on;
    m_drawn = false;
}

wxSize CButtonBase::MeasureText(const wxString& text) const
{
    // Measures through a wxGCDC because Render draws through one, and a plain device context can
    // give other extents. The one-pixel bitmap is only there to have something to select.
    wxBitmap pixel(1, 1);
    wxMemoryDC memory(pixel);
    wxGCDC dc(memory);
    dc.SetFont(m_font);
    return dc.GetTextExtent(text);
}

const wxBitmap& CButtonBase::Render()
{
    const wxSize client = GetClientSize();
    // A bitmap needs a size above zero, and a collapsed button may have none.
    const int width = std::max(client.GetWidth(), 1), height = std::max(client.GetHeight(), 1);
    const wxWindow* parent = GetParent();
    const wxColour background = parent ? parent->GetBackgroundColour() : GetBackgroundColour();
    const EDrawState state = GetDrawState();
    if (!m_bitmap || m_bitmap->GetWidth() != width || m_bitmap->GetHeight() != height) {
        m_bitmap = std::make_unique<wxBitmap>(width, height);
        // A new bitmap holds no drawing yet, even if state and background are the same.
        m_drawn = false;
    }
    // A start paints the window whole several times before the instrument's content comes;
    // drawing each button anew each time (its text laid out, its picture scaled) was most of
    // what those paints cost.
    if (m_drawn && state == m_drawnState && background == m_drawnBackground)
        return *m_bitmap;
    {
        // The inner block destroys both contexts before the bitmap is used: the wxGCDC goes first
        // and finishes its output, then the wxMemoryDC lets go of the bitmap.
        wxMemoryDC memory(*m_bitmap);
        wxGCDC dc(memory);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        DrawButton(dc, width, height, m_colours[state]);
    }
    m_drawn = true;
    m_drawnState = state;
    m_drawnBackground = background;
    return *m_bitmap;
}

void CButtonBase::DrawButton(wxDC& dc, int width, int height, const SColourSet& colours)
{
    dc.SetBrush(wxBrush(colours.m_fill));
    dc.SetPen(wxPen(colours.m_frame, 1));
    dc.DrawRoundedRectangle(0, 0, width, height, 5 * DpiScaleFactor());
}

void CButtonBase::SetAccessibleText(const wxString& text)
{
    m_accessibleText = text;
    // Qualified on purpose: CButton::SetLabel overrides this and calls SetAccessibleText, so a
    // virtual call would recurse without end.
    wxControl::SetLabel(text);
    SetHelpText(text);
}

void CButtonBase::SendClick()
{
    // Must come before the event is built, because a toggle flips its state here and SetInt below
    // reports the new one.
    if (!AcceptClick())
        return;
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    click.SetInt(m_toggleState ? 1 : 0);
    // Handlers run before this returns, and OnMouse goes on to use the button, so the button must
    // outlive them.
    ProcessWindowEvent(click);
}

void CButtonBase::OnMouse(wxMouseEvent& event)
{
    const wxPoint position = event.GetPosition();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ENTER_WINDOW) {
        // While the button holds the capture, entering again leaves a press in progress as it is.
        m_state.Enter(HasCapture());
        Repaint(false);
    } else if (type == wxEVT_LEAVE_WINDOW) {
        m_state.Leave();
        Repaint(false);
    } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        // The second press of a quick pair arrives as a double click and has to count as a press
        // too, or every other fast click would be lost. The capture brings the release here even
        // when the pointer has left.
        if (type == wxEVT_LEFT_DOWN && !HasCapture())
            CaptureMouse();
        m_state.Press(position.x, position.y);
        Repaint(false);
    } else if (type == wxEVT_LEFT_UP) {
        // The capture is given up before the click is sent, so a handler that opens a dialog does
        // not run with the mouse still held.
        if (HasCapture())
            ReleaseMouse();
        if (m_state.Release() && IsThisEnabled())
            SendClick();
        Repaint(false);
    }
    event.Skip();
}

// The toolkit expects a window that captures the mouse to handle this. The press is dropped
// without a click, and ReleaseMouse is not called since the capture is already gone.
void CButtonBase::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    m_state.Reset();
    Repaint(false);
}

void CButtonBase::OnSize(wxSizeEvent& event)
{
    Repaint(true);
    event.Skip();
}

void CButtonBase::OnPaint(wxPaintEvent&)
{
    // A paint handler has to create a wxPaintDC, or the system keeps asking for the same paint.
    wxPaintDC dc(this);
    dc.DrawBitmap(Render(), 0, 0, false);
}

// Left empty and not skipped, so nothing erases the window between two paints, which would
// flicker.
void CButtonBase::OnEraseBackground(wxEraseEvent&) {}

void CButtonBase::OnChar(wxKeyEvent& event)
{
    // Any other key goes on to the window's shortcuts: a button that has the keyboard, as one
    // does on the welcome page where nothing else takes it, must not swallow Ctrl+Q.
    if (event.GetKeyCode() == WXK_SPACE)
        SendClick();
    else
        event.Skip();
}

void CButtonBase::OnSysColourChanged(wxSysColourChangedEvent&) {}

} // namespace Orsk::Widget
