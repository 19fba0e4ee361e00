/*
 * Shows the probed instruments as rows of a one-column list and tells a listener which one the
 * user picked, or that the choice was cancelled. The list control holds a row's text, while its
 * data lives in m_rows and is reached through a pointer kept as item data. Selection events decide
 * whether OK is enabled; OK, activation and Cancel then call the listener. Create has to build the
 * controls before rows can be added or cleared.
 */
#include "orsk/protocolmanager/chooser/probelistdialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "orsk/protocolmanager/portmanager/iprobe.h"

namespace Orsk::ProtocolManager {

namespace {

// The column leaves a little room so that no horizontal scroll bar appears.
constexpr int kColumnMargin = 5;
const wxColour kUnusableColour(192, 192, 192);

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CProbeListDialog, wxDialog);

CProbeListDialog::CProbeListDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style)
{
    Create(parent, id, title, pos, size, style);
}

CProbeListDialog::~CProbeListDialog()
{
    // A dialog on which Create was not run has no list, and ClearRows uses m_list unchecked.
    // Clearing here removes the items while the rows they point to still exist.
    if (m_list)
        ClearRows();
}

bool CProbeListDialog::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                              const wxSize& size, long style)
{
    // On failure m_list stays null, which the destructor relies on.
    if (!wxDialog::Create(parent, id, title, pos, size, style | wxSTAY_ON_TOP, "dialog"))
        return false;
    CreateControls();
    GetSizer()->Fit(this);
    return true;
}

void CProbeListDialog::CreateControls()
{
    // Without wxLC_SINGLE_SEL several rows can be selected together, so OK depends on a count of
    // rows.
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(300, -1), wxLC_REPORT | wxLC_NO_HEADER,
                            wxDefaultValidator, "listCtrl");
    m_ok = new wxButton(this, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    m_cancel =
        new wxButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    m_ok->Disable();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_ok, 0, wxALL, 5);
    buttons->Add(m_cancel, 0, wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_list, 1, wxEXPAND, 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(column);
    column->SetSizeHints(this);

    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CProbeListDialog::OnSelectionChanged, this);
    // Deselecting also changes the count of selected usable rows, so both events lead to the same
    // check.
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &CProbeListDialog::OnSelectionChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CProbeListDialog::OnItemActivated, this);
    Bind(wxEVT_BUTTON, &CProbeListDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CProbeListDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_SIZE, &CProbeListDialog::OnSize, this);

    // Comes last because it needs both m_list and m_ok; it also inserts the list's column.
    ClearRows();
}

// A list 300 pixels wide gets a column of 295.
void CProbeListDialog::FitColumn() { m_list->SetColumnWidth(0, m_list->GetSize().GetWidth() - kColumnMargin); }

void CProbeListDialog::ClearRows()
{
    // ClearAll removes the column as well as the items, so the column is inserted again below. The
    // items go before m_rows is emptied, so that none is left pointing at a freed row.
    m_list->ClearAll();
    m_rows.clear();
    m_list->InsertColumn(0, "Device", wxLIST_FORMAT_LEFT);
    FitColumn();
    // Nothing is selected any more.
    m_ok->Disable();
}

void CProbeListDialog::AddRow(const SProbeListRow& row)
{
    // Each row has its own allocation: when the vector grows, the pointers move but the rows keep
    // their addresses, which the items hold.
    m_rows.push_back(std::make_unique<SProbeListRow>(row));
    SProbeListRow* copy = m_rows.back().get();
    // A negative index appends and one past the end is cut back to the end. With 2 items present,
    // -1 and 5 both give position 2, while 0 inserts at the top.
    const long position = std::min<long>(row.portIndex < 0 ? m_list->GetItemCount() : row.portIndex,
                                         m_list->GetItemCount());
    const long item = m_list->InsertItem(position, row.text);
    m_list->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(copy));
    if (row.current) {
        wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        m_list->SetItemFont(item, bold);
    }
    if (!row.usable)
        m_list->SetItemTextColour(item, kUnusableColour);
    // Selecting comes after the item data is set, because the selection handler reads the row
    // through that data.
    if (row.current) {
        m_list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->SetFocus();
    }
    m_list->RefreshItem(item);
}

const SProbeListRow& CProbeListDialog::GetRow(long item) const
{
    // The item must be one that AddRow filled; the reference holds until the next ClearRows.
    return *reinterpret_cast<const SProbeListRow*>(m_list->GetItemData(item));
}

int CProbeListDialog::CountSelectedUsable() const
{
    int count = 0;
    // The search starts before the first item and ends at -1. One usable and one unusable row
    // selected count as 1, two usable rows as 2.
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (GetRow(item).usable)
            ++count;
    return count;
}

const SProbeListRow* CProbeListDialog::FirstSelected() const
{
    const long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return item == -1 ? nullptr : &GetRow(item);
}

void CProbeListDialog::ChooseFirstSelected()
{
    const SProbeListRow* row = FirstSelected();
    if (row && row->usable && m_listener)
        m_listener->OnDeviceChosen(row->portIndex);
}

void CProbeListDialog::OnSelectionChanged(wxListEvent& event)
{
    m_ok->Enable(CountSelectedUsable() == 1);
    event.Skip();
}

// Only the first selected row is taken: with a usable and an unusable row selected, OK
// chooses nothing when the unusable one comes first.
void CProbeListDialog::OnOK(wxCommandEvent& event)
{
    ChooseFirstSelected();
    // Skipping lets wxDialog's own OK handling close the dialog after the listener has been told.
    event.Skip();
}

void CProbeListDialog::OnItemActivated(wxListEvent&)
{
    // Activating a row follows the same rule as the OK button, which may be disabled at that
    // moment.
    if (CountSelectedUsable() != 1)
        return;
    Show(false);
    ChooseFirstSelected();
}

void CProbeListDialog::OnCancel(wxCommandEvent& event)
{
    if (m_listener)
        m_listener->OnChooserCancelled();
    event.Skip();
}

void CProbeListDialog::OnSize(wxSizeEvent&)
{
    Freeze();
    // Layout gives the list its new size first, since FitColumn derives the column width from it.
    Layout();
    FitColumn();
    Thaw();
}

void InstallProbeListDialog()
{
    // The maker returns a new parentless dialog on each call, and the caller owns it.
    SetProbeChooserMaker([] {
        return std::make_unique<CProbeListDialog>(nullptr, wxID_ANY, "Connect Instrument");
    });
}

} // namespace Orsk::ProtocolManager
