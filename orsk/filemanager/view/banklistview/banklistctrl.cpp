/*
 * Shows the rows of a CBankRows in a one-column list and passes selections on to the callbacks.
 * The public Fill without library banks fetches them from the sound library and hands over to the
 * other, which rebuilds the items if needed, moves the selection and then notifies. User clicks
 * arrive through OnSelected, which stays silent while m_filling is set.
 */
#include "orsk/filemanager/view/banklistview/banklistctrl.h"

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/view/banklist/ibankselectioncallback.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::FileManager::View {

CBankListCtrl::CBankListCtrl(wxWindow* parent)
    : wxListCtrl(parent, kId, wxDefaultPosition, DpiScaleSize(125, -1),
                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER, wxDefaultValidator, "listCtrl")
{
    Bind(wxEVT_LIST_ITEM_SELECTED, &CBankListCtrl::OnSelected, this);
    Bind(wxEVT_SIZE, &CBankListCtrl::OnSize, this);
}

void CBankListCtrl::Fill(const Protocol::FileTransfer::SPartitionInfo& partition,
                         const Protocol::FileTransfer::CFileMap& files, int currentBank)
{
    std::vector<SoundLibrary::SBankCategory> banks;
    // Without a sound library the list stays empty, and the control falls back to plain bank rows.
    if (SoundLibrary::CSoundLibrary* library = SoundLibrary::CSoundLibrary::GetInstance())
        library->GetCatalogue().GetBanks(CBankRows::LibraryName(partition.name), banks);
    std::vector<CBankRows::SLibraryBank> libraryBanks;
    for (const SoundLibrary::SBankCategory& bank : banks) {
        // Narrowing to 16 unsigned bits first keeps a negative low half from spilling ones into
        // the high half. High 3 and low 5 give 0x00030005.
        const uint32_t high = static_cast<uint16_t>(bank.m_categoryHigh), low = static_cast<uint16_t>(bank.m_categoryLow);
        libraryBanks.push_back({bank.m_name, static_cast<int32_t>(high << 16 | low)});
    }
    Fill(partition, files, currentBank, libraryBanks);
}

void CBankListCtrl::Fill(const Protocol::FileTransfer::SPartitionInfo& partition,
                         const Protocol::FileTransfer::CFileMap& files, int currentBank,
                         const std::vector<CBankRows::SLibraryBank>& libraryBanks)
{
    if (m_rows.Fill(partition, files, libraryBanks)) {
        // ClearAll drops the column along with the items, so the column has to be inserted again
        // before any item.
        ClearAll();
        SetupColumn(m_rows.GetTitle());
        const wxArrayString& texts = m_rows.GetTexts();
        for (size_t row = 0; row < texts.size(); ++row)
            InsertItem(static_cast<long>(row), texts[row], -1);
    }
    const int row = m_rows.RowOfBank(currentBank);
    if (row >= 0) {
        // Selecting sends the selection event; the listeners are told once, below.
        m_filling = true;
        SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_filling = false;
        EnsureVisible(row);
    } else {
        // No row stands for this bank, so an old selection must not remain. OnSelected is not
        // bound to deselection, so m_filling is not needed here.
        for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
             item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            SetItemState(item, 0, wxLIST_STATE_SELECTED);
    }
    // Passes on the bank as given, not the row, so listeners also hear -1. A callback must not add
    // or clear callbacks, since that would invalidate this loop's iterators.
    for (IBankSelectionCallback* callback : m_callbacks)
        callback->OnBankSelected(currentBank);
}

void CBankListCtrl::SetupColumn(const wxString& title)
{
    InsertColumn(0, title, wxLIST_FORMAT_LEFT, GetClientSize().GetWidth());
}

void CBankListCtrl::OnSelected(wxListEvent& event)
{
    if (m_filling)
        return;
    for (IBankSelectionCallback* callback : m_callbacks)
        callback->OnBankSelected(static_cast<int>(event.GetIndex()));
}

void CBankListCtrl::OnSize(wxSizeEvent& event)
{
    // Lets the list control's own size handling run as well.
    event.Skip();
    // A size event can arrive before the first fill has inserted the column.
    if (GetColumnCount() > 0)
        SetColumnWidth(0, GetClientSize().GetWidth());
}

} // namespace Orsk::FileManager::View
