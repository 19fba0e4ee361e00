#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "orsk/widget/logic/progressmodel.h"

namespace Orsk::Widget {

// The main window's transfer progress: a flat bar drawn in the accent colour on a grey
// track, with the percent done, and what the window adds (rate, time left), written across
// it. A full bar stays full for a second and then empties. GUI thread only.
class CProgressBar : public wxPanel {
public:
    static constexpr int kEmptyDelayMs = 1000;

    explicit CProgressBar(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CProgressBar() override;

    // The fraction done, 0 to 1; values outside are clamped.
    void SetValue(double fraction);
    // The user cancelled: the fill that was done turns grey and the bar says "Cancelled"
    // until it empties after the same delay as a full one, or the next value comes.
    void ShowCancelled();
    bool IsCancelled() const { return m_model.IsCancelled(); }
    double GetValue() const { return m_model.GetValue(); }
    // What is written after the percent ("1.2 MB/s, About 2 minutes left"); an empty bar
    // forgets it.
    void SetDetail(const wxString& detail);
    // The text written on the bar ("75%", "75%  -  1.2 MB/s, About 2 minutes left",
    // "Cancelled"); empty while the bar is empty.
    wxString GetText() const;
    // The delay after which a full bar empties (tests fire it instead of waiting).
    wxTimer& GetEmptyTimer() { return m_timer; }

    // The bar as it looks now in its back buffer, drawn anew only when its look changed
    // (size, fill, text or the parent's background); null when the window has no area.
    const wxBitmap* Render();

private:
    void OnEraseBackground(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    // What decides the bar's pixels, so that a paint with nothing changed copies the buffer.
    struct SLook {
        int width = 0;
        int height = 0;
        CProgressModel::SGeometry bar{};
        bool started = false;
        bool cancelled = false;
        wxColour background;
        wxString text;
        bool operator==(const SLook& other) const = default;
    };

    void Draw(const SLook& look);

    CProgressModel m_model;
    wxString m_detail;
    std::unique_ptr<wxBitmap> m_buffer;
    SLook m_drawn;
    wxTimer m_timer;

    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::Widget
