#pragma once

#include <array>
#include <memory>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/font.h>

#include "orsk/widget/logic/buttonstate.h"
#include "orsk/widget/scolourset.h"

class wxDC;

namespace Orsk::Widget {

// The engine of the program's drawn buttons: follows hover and press from the mouse, paints
// through one back buffer cleared to the parent's background (the window never erases its
// own) and drawn again only when its look may have changed (a refresh of the button, its
// size, state, toggle, font, colours or the parent's background), and turns a completed
// left click or the space key into a wxEVT_BUTTON event with the window id, processed at
// once so that it reaches the parents; its integer is the toggle state. Subclasses choose
// the colours and draw the content. GUI thread only.
//
// The toolkit build here has no accessibility interface: the text a screen reader would
// announce is kept as the window text, the help text and GetAccessibleText.
class CButtonBase : public wxControl {
public:
    // The size is given at 96 DPI and scaled for the display.
    CButtonBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);
    ~CButtonBase() override;

    bool Show(bool show = true) override;
    bool Enable(bool enable = true) override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetFont(const wxFont& font) override;
    // Every change a subclass makes to what it draws refreshes the button, which marks the
    // back buffer to be drawn again at the next paint; a paint of the parent alone (the
    // window shown, uncovered or laid out) copies the buffer as it is.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    EDrawState GetDrawState() const { return m_state.GetDrawState(IsThisEnabled()); }
    const CButtonState& GetState() const { return m_state; }
    bool GetToggleState() const { return m_toggleState; }
    const SColourSet& GetColours(EDrawState state) const { return m_colours[state]; }
    const wxFont& GetDrawingFont() const { return m_font; }
    const wxString& GetAccessibleText() const { return m_accessibleText; }

    // The extent of a text in the drawing font, measured the way it is drawn.
    wxSize MeasureText(const wxString& text) const;
    // The button as it looks now in its back buffer, of the client size (at least 1 x 1),
    // drawn anew unless the buffer already holds that look; painting copies it to the screen.
    const wxBitmap& Render();

protected:
    virtual void ApplyColours() {}
    // Draws the content into the back buffer, which is already cleared to the parent's
    // background colour.
    virtual void DrawButton(wxDC& dc, int width, int height, const SColourSet& colours);
    // Whether a completed click sends its event; a toggle changes its state here first.
    virtual bool AcceptClick() { return true; }

    void SetAccessibleText(const wxString& text);
    void SetColours(EDrawState state, const SColourSet& colours);
    void SetToggleState(bool on);
    void SendClick();

private:
    // Repaints after a change the drawing's record already tells apart (the size and the draw
    // state): a layout that sizes the button again, or enabling it as it was, keeps the buffer.
    void Repaint(bool eraseBackground) { wxControl::Refresh(eraseBackground); }

    void OnMouse(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    std::unique_ptr<wxBitmap> m_bitmap;
    // What the back buffer was drawn for; m_drawn is false until it holds a drawing and again
    // after any change that may alter it.
    bool m_drawn = false;
    EDrawState m_drawnState = DRAW_NORMAL;
    wxColour m_drawnBackground;
    CButtonState m_state;
    std::array<SColourSet, 4> m_colours;
    wxFont m_font;
    bool m_toggleState = false;
    wxString m_accessibleText;

    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::Widget
