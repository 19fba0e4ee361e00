#include "src/statusbartexts.h"

#include <algorithm>
#include <array>

#include <wx/frame.h>
#include <wx/statusbr.h>

#include "orsk/application/dpiscale.h"
#include "src/windowlogic/statusfields.h"

wxDEFINE_EVENT(EVT_FRAME_STATUS_TEXT, wxCommandEvent);

namespace {

constexpr const char* kLongSelection = "999 programs selected (999.9 MB)";
constexpr const char* kLongTimeLeft = "Less than one minute (9999.9KB/s)";
constexpr const char* kLongConnection = "Connected to Ulvo Lunder 3 Early v99.99";
// Texts measured and kept at most: progress reports change with every step.
constexpr size_t kKeptWidths = 64;

} // namespace

CStatusBarTexts::CStatusBarTexts(wxFrame& window) : m_window(window)
{
    if (wxStatusBar* bar = m_window.GetStatusBar())
        bar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            Fit();
            event.Skip();
        });
    m_window.Bind(EVT_FRAME_STATUS_TEXT, &CStatusBarTexts::OnStatusText, this);
}

CStatusBarTexts::~CStatusBarTexts()
{
    m_window.Unbind(EVT_FRAME_STATUS_TEXT, &CStatusBarTexts::OnStatusText, this);
}

void CStatusBarTexts::Fit()
{
    wxStatusBar* bar = m_window.GetStatusBar();
    if (!bar || bar->GetFieldsCount() != kStatusFieldCount)
        return;
    // The bar's font follows the theme and the display's scale; asking for it costs the
    // toolkit a look at the theme, once here rather than for every text.
    if (const wxFont font = bar->GetFont(); !(font == m_widthsFont)) {
        m_widths.clear();
        m_widthsFont = font;
    }
    // A field draws its text inside its borders, with a margin on either side. The selection
    // field is measured on a long selection of programs of a partition not kept in banks, the
    // time left on its longest text with the rate, the connection on a long model name.
    const auto needs = [this, bar](const wxString& text) {
        return TextWidth(*bar, text) + 2 * bar->GetBorderX() + Orsk::DpiScale(16);
    };
    // The activity field holds its present text whole where the bar allows: a long report
    // ("Download cancelled. ... Not written: ...") clipped after a colon told half of it.
    // While it holds one, the other fields keep the room their present texts need; what is
    // still too long ends in an ellipsis.
    const wxString activityText = bar->GetStatusText(0);
    const bool longActivity = needs(activityText) > needs(kNotConnected);
    const auto other = [&](int field, const char* longest) {
        return longActivity ? needs(bar->GetStatusText(field)) : needs(longest);
    };
    // The last field shares its end with the size grip.
    const std::array<int, kStatusFieldCount> needed = {
        0, 0, other(2, kLongTimeLeft), other(3, kLongSelection), other(4, kLongConnection) + Orsk::DpiScale(24)};
    const int room = bar->GetSize().x - needed[2] - needed[3] - needed[4];
    std::array<int, kStatusFieldCount> wanted = needed;
    wanted[0] = std::max(needs(kNotConnected), std::min(needs(activityText), room));
    const std::array<int, kStatusFieldCount> widths = StatusFieldWidths(bar->GetSize().x, wanted);
    bar->SetStatusWidths(kStatusFieldCount, widths.data());
    ShowCutTexts();
}

void CStatusBarTexts::ShowCutTexts()
{
    wxStatusBar* bar = m_window.GetStatusBar();
    if (!bar)
        return;
    wxString cut;
    for (int field = 0; field < bar->GetFieldsCount(); ++field) {
        const wxString text = bar->GetStatusText(field);
        wxRect rect;
        if (text.empty() || !bar->GetFieldRect(field, rect))
            continue;
        if (TextWidth(*bar, text) + 2 * bar->GetBorderX() > rect.width)
            cut << (cut.empty() ? "" : "\n") << text;
    }
    if (cut.empty())
        bar->UnsetToolTip();
    else if (bar->GetToolTipText() != cut)
        bar->SetToolTip(cut);
}

int CStatusBarTexts::TextWidth(wxStatusBar& bar, const wxString& text)
{
    if (m_widths.size() >= kKeptWidths)
        m_widths.clear();
    const auto [kept, added] = m_widths.try_emplace(text, 0);
    if (added)
        kept->second = bar.GetTextExtent(text).x;
    return kept->second;
}

void CStatusBarTexts::Set(const wxString& text, int field)
{
    wxStatusBar* bar = m_window.GetStatusBar();
    if (!bar || field < 0 || field >= bar->GetFieldsCount())
        return;
    bar->SetStatusText(text, field);
    Fit();
}

void CStatusBarTexts::Post(const wxString& text, int field)
{
    // The text travels in the event, so a report from another thread shares nothing with
    // the GUI thread.
    auto* event = new wxCommandEvent(EVT_FRAME_STATUS_TEXT, m_window.GetId());
    event->SetEventObject(&m_window);
    event->SetString(wxString(text.wc_str()));
    event->SetInt(field);
    wxQueueEvent(&m_window, event);
}

void CStatusBarTexts::OnStatusText(wxCommandEvent& event)
{
    Set(event.GetString(), event.GetInt());
}
