#pragma once

#include <map>

#include <wx/event.h>
#include <wx/font.h>
#include <wx/string.h>

class wxFrame;
class wxStatusBar;

// Posted by the window to itself to write a status text on the GUI thread.
wxDECLARE_EVENT(EVT_FRAME_STATUS_TEXT, wxCommandEvent);

// The texts of the main window's status bar: written at once on the GUI thread, or posted
// from any thread; and the fields' widths, fitted whenever the bar or the activity text
// changes so that the activity field holds its welcome text and its present text, and the
// selection field a long selection. A text wider than the bar allows ends in an ellipsis,
// whole in the field's tooltip.
class CStatusBarTexts {
public:
    // The activity field's text while no instrument is connected, the widest it shows.
    static constexpr const char* kNotConnected = "Please connect your Ulvo instrument to the USB port.";

    explicit CStatusBarTexts(wxFrame& window);
    ~CStatusBarTexts();
    CStatusBarTexts(const CStatusBarTexts&) = delete;
    CStatusBarTexts& operator=(const CStatusBarTexts&) = delete;

    // Through a posted event, so that any thread may call it.
    void Post(const wxString& text, int field);
    // At once; a field the bar has not is left alone.
    void Set(const wxString& text, int field);

private:
    // Gives the status bar's activity field the room its widest text needs.
    void Fit();
    // A text longer than its field is cut where the field ends: the bar's tooltip then holds
    // every such text whole, one to a line, so that the user can read it.
    void ShowCutTexts();
    void OnStatusText(wxCommandEvent& event);
    // The width of a text in the bar's font. Measuring a text costs the toolkit a layout of
    // it, and every selection change fits the fields over the same few texts: each is
    // measured once in a font.
    int TextWidth(wxStatusBar& bar, const wxString& text);

    wxFrame& m_window;
    std::map<wxString, int> m_widths;
    wxFont m_widthsFont;
};
