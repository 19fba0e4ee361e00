/*
 * Shows the library's download list as a table that keeps itself current. Refresh copies the
 * entries, turns them into rows of text, writes them into the list control and starts a one-shot
 * timer whose tick calls Refresh again. The constructor makes the first call, which starts this
 * cycle, and the destructor stops the timer. Clearing finished downloads empties the control and
 * builds it anew, because Refresh adds and overwrites rows but removes none.
 */
#include "orsk/soundlibrary/view/libraryview/downloadstatuspanel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/view/libraryviewmodel/downloadrow.h"

namespace Orsk::SoundLibrary::View {

// clang-format off
wxBEGIN_EVENT_TABLE(CDownloadStatusPanel, wxPanel)
    EVT_TIMER(CDownloadStatusPanel::ID_TIMER, CDownloadStatusPanel::OnTimer)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

struct SDownloadColumn {
    const char* title;
    int width;
    wxListColumnFormat format;
};

// The order is the column index: Refresh fills the cells by these positions, and kStatusColumn
// must point at "Status".
const SDownloadColumn kDownloadColumns[] = {
    {"Name", 200, wxLIST_FORMAT_LEFT},     {"Status", 150, wxLIST_FORMAT_LEFT}, {"Size", 75, wxLIST_FORMAT_RIGHT},
    {"Category", 100, wxLIST_FORMAT_LEFT}, {"Type", 100, wxLIST_FORMAT_LEFT},
};

constexpr int kStatusColumn = 1;
// The space a report list's cell leaves around its text, on either side together.
constexpr int kStatusMargin = 16;

} // namespace

// The base is default-constructed, so Create has to make the window before any child gets it as
// parent. Refresh comes last, since it needs the button, the list and its columns. The child
// windows belong to the panel and the nested sizers to the outer one, so nothing here is deleted
// by hand.
CDownloadStatusPanel::CDownloadStatusPanel(wxWindow* parent, CSoundLibrary* library, wxWindowID id,
                                           const wxPoint& pos, const wxSize& size, long style)
    : m_soundLibrary(library), m_timer(this, ID_TIMER)
{
    Create(parent, id, pos, size, style, "CDownloadStatusPanel");
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* title = new wxStaticText(this, wxID_ANY, "Downloads", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    wxFont font = GetFont();
    // A base font of 10 points gives a title of 12.
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    font.MakeBold();
    title->SetFont(font);
    title->SetMinSize(wxSize(-1, DpiScale(20)));
    header->Add(title, 0, wxALIGN_CENTER_VERTICAL);
    header->AddStretchSpacer();
    m_clearButton = new wxButton(this, wxID_ANY, "Clear Finished", wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
    m_clearButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearFinished(); });
    header->Add(m_clearButton);
    m_list = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT, wxDefaultValidator,
                            "listCtrl");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(header, 0, wxEXPAND);
    column->AddSpacer(DpiScale(10));
    column->Add(m_list, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(column, 1, wxEXPAND);
    SetSizer(outer);
    AddColumns();
    Refresh();
}

CDownloadStatusPanel::~CDownloadStatusPanel()
{
    m_timer.Stop();
}

void CDownloadStatusPanel::AddColumns()
{
    int index = 0;
    for (const SDownloadColumn& c : kDownloadColumns)
        m_list->InsertColumn(index++, c.title, c.format, DpiScale(c.width));
}

// Reloads the rows, unlike the repaint of the same name in wxWindow. Anything that shortens the
// download list must empty the control first, or the surplus rows stay on show.
void CDownloadStatusPanel::Refresh()
{
    std::vector<SDownloadStatus> entries;
    m_soundLibrary->GetTransfers().GetDownloadList(entries);
    const std::vector<SDownloadRow> rows = DownloadRows(entries);
    FitStatusColumn(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const long row = long(i);
        // Rows are visited in order, so a missing one is at most one past the end and the insert
        // appends it.
        if (row >= m_list->GetItemCount())
            m_list->InsertItem(row, wxEmptyString);
        const SDownloadRow& r = rows[i];
        wxFont font = m_list->GetFont();
        font.SetWeight(r.active ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        m_list->SetItemFont(row, font);
        m_list->SetItem(row, 0, r.name);
        m_list->SetItem(row, 1, r.status);
        m_list->SetItem(row, 2, r.size);
        m_list->SetItem(row, 3, r.category);
        m_list->SetItem(row, 4, r.type);
    }
    m_clearButton->Enable(HasFinishedDownload(entries));
    // One-shot, so the next reload is timed from the end of this one and two never overlap. A call
    // from ClearFinished restarts the same timer instead of adding a second cycle.
    m_timer.StartOnce(kRefreshMs);
}

void CDownloadStatusPanel::FitStatusColumn(const std::vector<SDownloadRow>& rows)
{
    // A failure's status carries its reason, which the column shows whole: it widens to the
    // longest status (never below its own width), and the list scrolls sideways for it.
    wxFont bold = m_list->GetFont();
    bold.MakeBold();
    // Before DPI scaling, a status 180 wide needs 180 + 16 = 196 and widens the column, while one
    // of 100 needs 116 and leaves it at 150. The width is worked out afresh each time, so it
    // shrinks again once the long status is gone.
    int width = DpiScale(kDownloadColumns[kStatusColumn].width);
    for (const SDownloadRow& row : rows) {
        int textWidth = 0;
        // Active rows are drawn bold and are measured in bold, as the normal font would usually
        // come out too narrow; a null font means the list's own.
        m_list->GetTextExtent(row.status, &textWidth, nullptr, nullptr, nullptr, row.active ? &bold : nullptr);
        width = std::max(width, textWidth + DpiScale(kStatusMargin));
    }
    // Setting the width only when it differs spares the list a needless layout at every tick. A
    // width dragged by the user is put back at the next refresh.
    if (m_list->GetColumnWidth(kStatusColumn) != width)
        m_list->SetColumnWidth(kStatusColumn, width);
}

void CDownloadStatusPanel::ClearFinished()
{
    m_soundLibrary->GetDownloads().Clear(1);
    // ClearAll removes the columns along with the rows, so they must be added again before Refresh
    // writes cells into them.
    m_list->ClearAll();
    AddColumns();
    Refresh();
}

void CDownloadStatusPanel::OnTimer(wxTimerEvent&)
{
    Refresh();
}

} // namespace Orsk::SoundLibrary::View
