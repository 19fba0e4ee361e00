/*
 * Paints the progress bar through a back buffer and empties it by a one-shot timer. The setters
 * change the model or the detail text and ask for a repaint; the paint handler has Render gather
 * all that decides the pixels into an SLook, and Draw runs only when that differs from the look
 * last drawn. The timer started for a full or cancelled bar hands over to the model, which decides
 * whether the bar still is to be emptied.
 */
#include "orsk/widget/progressbar.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include "orsk/application/dpiscale.h"
#include "orsk/widget/drawingcolours.h"
#include "orsk/widget/pixelfont.h"

namespace Orsk::Widget {

namespace {

constexpr int kTimerId = 1;
const wxColour kCancelledFill(128, 128, 128);

} // namespace

wxBEGIN_EVENT_TABLE(CProgressBar, wxPanel)
    EVT_ERASE_BACKGROUND(CProgressBar::OnEraseBackground)
    EVT_PAINT(CProgressBar::OnPaint)
    EVT_SIZE(CProgressBar::OnSize)
    EVT_TIMER(kTimerId, CProgressBar::OnTimer)
    EVT_SYS_COLOUR_CHANGED(CProgressBar::OnSysColourChanged)
wxEND_EVENT_TABLE()

CProgressBar::CProgressBar(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE), m_timer(this, kTimerId)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

CProgressBar::~CProgressBar() = default;

void CProgressBar::SetValue(double fraction)
{
    // A timer already running is not stopped by a lower value. After 1.0 and then 0.3 within the
    // delay it still fires, but the model is then neither full nor cancelled and keeps 0.3.
    if (m_model.SetValue(fraction))
        m_timer.StartOnce(kEmptyDelayMs);
    if (m_model.GetValue() <= 0)
        m_detail.clear();
    Refresh();
}

void CProgressBar::ShowCancelled()
{
    m_model.Cancel();
    m_detail.clear();
    // Starting a running timer again restarts it, so a cancelled bar gets the whole delay.
    m_timer.StartOnce(kEmptyDelayMs);
    Refresh();
}

void CProgressBar::SetDetail(const wxString& detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    Refresh();
}

const wxBitmap* CProgressBar::Render()
{
    const wxSize client = GetClientSize();
    const int width = client.GetWidth(), height = client.GetHeight();
    if (width <= 0 || height <= 0)
        return nullptr;
    const wxWindow* parent = GetParent();
    SLook look;
    look.width = width;
    look.height = height;
    // The geometry is part of the look, so a value that moves the fill by less than a pixel and
    // leaves the text alone causes no new drawing.
    look.bar = m_model.GetGeometry(width, height, DpiScale(15));
    look.started = m_model.GetValue() > 0;
    look.cancelled = m_model.IsCancelled();
    look.background = parent ? parent->GetBackgroundColour() : GetBackgroundColour();
    look.text = GetText();
    // The window is painted whole several times while an instrument is listed, and each text
    // drawn on the bar is laid out three times (measured, then drawn in its two colours): a
    // paint that changes nothing copies what was drawn.
    if (!m_buffer || !(look == m_drawn)) {
        Draw(look);
        m_drawn = look;
    }
    return m_buffer.get();
}

void CProgressBar::Draw(const SLook& look)
{
    const int width = look.width, height = look.height;
    // The bitmap is reused while the size stays the same; the Clear below wipes the previous look
    // from it.
    if (!m_buffer || m_buffer->GetWidth() != width || m_buffer->GetHeight() != height)
        m_buffer = std::make_unique<wxBitmap>(width, height);
    // The order of declaration matters: dc draws through memory and is destroyed before it, so its
    // drawing is finished while the bitmap is still selected.
    wxMemoryDC memory(*m_buffer);
    wxGCDC dc(memory);
    dc.SetBackground(wxBrush(look.background));
    dc.Clear();
    const CProgressModel::SGeometry& bar = look.bar;
    const wxColour track = look.started ? wxColour(191, 191, 191) : wxColour(224, 224, 224);
    dc.SetPen(wxPen(track, 1));
    dc.SetBrush(wxBrush(track));
    dc.DrawRectangle(0, bar.y, width, bar.height);
    if (look.started) {
        // A cancelled share is no progress any more: it is drawn in grey, not the accent.
        const wxColour fill = look.cancelled ? kCancelledFill : kAccentColour;
        dc.SetPen(wxPen(fill, 1));
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(0, bar.y, bar.fillWidth, bar.height);
    }
    const wxString& text = look.text;
    if (!text.empty()) {
        // The text sits in the middle of the bar: white where the fill has reached it,
        // dark on the track beyond, so that it reads on both.
        dc.SetFont(PixelHeightFont(std::max(bar.height - DpiScale(4), 6), false));
        const wxSize extent = dc.GetTextExtent(text);
        // Both passes use the same x and y, so a character cut by the fill's edge joins up. A text
        // 60 wide on a bar 200 wide starts at 70; with the fill at 100, its first 30 pixels are
        // white and the rest dark.
        const int x = (width - extent.GetWidth()) / 2;
        const int y = bar.y + (bar.height - extent.GetHeight()) / 2;
        {
            // The inner block ends this clipping before the next begins. Clipping regions
            // intersect, and these two have no pixel in common, so the dark text would vanish if
            // both were in force.
            wxDCClipper filled(dc, wxRect(0, bar.y, bar.fillWidth, bar.height));
            dc.SetTextForeground(*wxWHITE);
            dc.DrawText(text, x, y);
        }
        wxDCClipper rest(dc, wxRect(bar.fillWidth, bar.y, width - bar.fillWidth, bar.height));
        dc.SetTextForeground(wxColour(64, 64, 64));
        dc.DrawText(text, x, y);
    }
}

wxString CProgressBar::GetText() const
{
    if (m_model.IsCancelled())
        return "Cancelled";
    // A bar that has barely started still has a text: 0.004 gives 0 and so "0%", while only an
    // empty bar gives -1.
    const int percent = m_model.GetShownPercent();
    if (percent < 0)
        return wxString();
    const wxString text = wxString::Format("%d%%", percent);
    return m_detail.empty() ? text : text + "  -  " + m_detail;
}

// Nothing to erase: OnPaint copies a bitmap that covers the whole client area.
void CProgressBar::OnEraseBackground(wxEraseEvent&) {}

void CProgressBar::OnPaint(wxPaintEvent&)
{
    const wxBitmap* drawn = Render();
    if (!drawn)
        return;
    wxPaintDC dc(this);
    dc.DrawBitmap(*drawn, 0, 0, false);
}

void CProgressBar::OnSize(wxSizeEvent& event)
{
    // The fill's width and the text's place both depend on the size, so the whole window is
    // repainted.
    Refresh();
    event.Skip();
}

void CProgressBar::OnTimer(wxTimerEvent&)
{
    m_model.OnDelayElapsed();
    // A value that came during the delay survives it, and its detail text must then stay as well.
    if (m_model.GetValue() <= 0)
        m_detail.clear();
    Refresh();
}

void CProgressBar::OnSysColourChanged(wxSysColourChangedEvent&) {}

} // namespace Orsk::Widget
