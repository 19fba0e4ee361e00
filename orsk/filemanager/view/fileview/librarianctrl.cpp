/*
 * Shows one partition's files by passing the pane's copy through the bank choice and the search,
 * then handing the remaining files to the list. Rebuild is the centre: it sets the name and
 * columns, works out the shown files, and either makes the rows or marks them as behind for a
 * hidden pane, whose show event then catches up. Selection changes take another path: each travels
 * upward at once, while one queued event later hands the selected files to CProgramSelection.
 */
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/filemanager/view/fileview/panesearch.h"
#include "orsk/filemanager/view/filelistmodel/filelistcolumns.h"
#include "orsk/filemanager/view/filelistmodel/programselection.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"

namespace Orsk::FileManager::View {

namespace {

wxArrayString Titles(int partition)
{
    // The pane starts with partition -1, so this single heading stands until SetPartitionIndex
    // gives a real one.
    if (partition < 0)
        return wxArrayString(1, "No valid datatype");
    return CFileListColumns::Titles();
}

} // namespace

CLibrarianCtrl::CLibrarianCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    m_instrumentName = new wxStaticText(this, wxID_ANY, "Not Connected", wxDefaultPosition, wxDefaultSize, 0,
                                        "staticText");
    wxFont font = m_instrumentName->GetFont();
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    font.MakeBold();
    m_instrumentName->SetFont(font);
    // Both helpers and the list must exist before the layout below, which takes their controls,
    // and before the closing Rebuild, which uses them.
    m_banks = std::make_unique<CPaneBanks>(*this, m_services);
    m_search = std::make_unique<CPaneSearch>(*this, m_services);
    m_list = new CFileListCtrl(&m_listOwner, this);

    auto* names = new wxBoxSizer(wxVERTICAL);
    names->Add(m_instrumentName, 0);
    names->Add(&m_banks->GetChoice(), 0, wxTOP, DpiScale(10));
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(names, 0);
    header->AddStretchSpacer(100);
    header->Add(&m_search->GetCtrl(), 0, wxALIGN_BOTTOM);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(header, 0, wxEXPAND);
    column->AddSpacer(DpiScale(10));
    column->Add(m_list, 1, wxEXPAND);
    auto* main = new wxBoxSizer(wxHORIZONTAL);
    main->Add(column, 1, wxEXPAND);
    main->AddSpacer(DpiScale(20));
    SetSizer(main);

    Bind(EVT_FILE_LIST_SELECTED, &CLibrarianCtrl::OnListSelection, this);
    Bind(EVT_FILE_LIST_DESELECTED, &CLibrarianCtrl::OnListSelection, this);
    Bind(EVT_FILE_LIST_RESTORE, [this](wxCommandEvent&) {
        const CInUse use = Use();
        m_missingSounds.Restore();
    });
    Bind(EVT_FILE_LIST_PROGRAM_SELECTION, &CLibrarianCtrl::OnProgramSelection, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // The exchange clears the mark as it reads it, so showing the pane again without a skipped
        // rebuild makes no rows. The files are worked out afresh because the shown files are bare
        // pointers into the pane's copy, which may have changed since.
        if (event.IsShown() && std::exchange(m_rowsBehind, false)) {
            const wxString search = m_search->GetText();
            RebuildRows(ShownFiles(search), search);
        }
    });
    Rebuild(true);
}

CLibrarianCtrl::~CLibrarianCtrl() = default;

void CLibrarianCtrl::SetPartitionIndex(int partition)
{
    m_partition = partition;
    Rebuild(true);
}

void CLibrarianCtrl::SetFeatures(const SPartitionFeatures& features)
{
    m_features = features;
    m_list->SetFeatures(features);
}

void CLibrarianCtrl::SetOrganizeMode(bool on)
{
    m_organize = on;
    Rebuild();
}

const Product::CProductBase* CLibrarianCtrl::ConnectedProduct() const
{
    return m_contents.IsConnected() ? Product::GetProduct() : nullptr;
}

wxString CLibrarianCtrl::GetInstrumentName() const
{
    const Product::CProductBase* product = ConnectedProduct();
    return product == nullptr ? wxString("Not Connected") : product->GetName();
}

int CLibrarianCtrl::GetCurrentBank() const
{
    return m_banks->GetSelection().GetCurrentBank();
}

bool CLibrarianCtrl::IsAllBanksShown() const
{
    return m_banks->GetSelection().IsAllBanksShown();
}

void CLibrarianCtrl::Rebuild(bool columnsOnly)
{
    m_instrumentName->SetLabelText(GetInstrumentName());
    // Pianos and samples are chosen by bank in the main window's bank list.
    m_banks->GetChoice().Show(!IsSingleBank() && UsesBankChoice());
    if (columnsOnly) {
        m_list->SetupColumns(Titles(m_partition));
        return;
    }

    const wxString search = m_search->GetText();
    const CFileListModel::ShownFiles shown = ShownFiles(search);
    // The check is made on the files shown now, but the offer waits until the end, when the rows
    // and the match count are up to date.
    const bool droppedLack = m_missingSounds.DroppedFilesLack(shown);
    // Only the pane the commands act on keeps its selection through a rebuild.
    m_rowsBehind = !IsShown() && !m_list->GetSelection().IsKeepSelection();
    if (!m_rowsBehind)
        RebuildRows(shown, search);
    m_matches = shown.size();
    if (droppedLack)
        m_missingSounds.OfferOnce();
}

void CLibrarianCtrl::RebuildRows(const CFileListModel::ShownFiles& shown, const wxString& search)
{
    m_list->SetSetup(ListSetup());
    m_list->Rebuild(Titles(m_partition), shown, m_organize, !search.empty());
}


// Tests each file by bank and category first and by search text last, so the text is compared only
// for files that could be shown. The result follows the order of the file map, and its pointers
// hold only while those files stay in the pane's copy.
CFileListModel::ShownFiles CLibrarianCtrl::ShownFiles(const wxString& search) const
{
    const CBankSelection& banks = m_banks->GetSelection();
    const Product::CProductBase* product = ConnectedProduct();
    // Without a connected model this stays an empty function, and the filter is worked out without
    // related banks.
    CBankSelection::RelatedBanks related;
    if (product != nullptr)
        related = [product](int32_t category, std::vector<int>& keys) {
            product->GetRelatedLibraryBanks(category, keys);
        };
    const std::vector<int32_t> filter = banks.CategoryFilter(related);
    CFileListModel::ShownFiles shown;
    shown.reserve(GetFiles().Size());
    for (const auto& [where, file] : GetFiles()) {
        if (!banks.Shows(where.bank, file->GetCategory(), filter, m_organize))
            continue;
        if (!search.empty() && !m_search->Matches(*file, search))
            continue;
        shown.push_back(file.get());
    }
    return shown;
}

SFileListSetup CLibrarianCtrl::ListSetup() const
{
    const Protocol::FileTransfer::SPartitionInfo& info = GetPartitionInfo();
    const bool allBanks = IsAllBanksShown();
    SFileListSetup setup;
    for (size_t bank = 0; bank < info.RealBankCount(); ++bank) {
        // With four banks and bank 2 chosen, only bank 2 passes; with all banks shown, 0 to 3 do.
        // The only bank of a single-bank partition passes whatever the current bank number is.
        if (!allBanks && static_cast<int>(bank) != GetCurrentBank() && !(IsSingleBank() && bank == 0))
            continue;
        // A negative size becomes 0 before the cast; cast directly, -1 would turn into 4294967295.
        // The cap then limits how many locations the list is given for one bank.
        const auto count = static_cast<uint32_t>(std::max(info.banks[bank].size, 0));
        setup.banks.push_back({static_cast<int32_t>(bank), std::min(count, CFileListModel::kMaxBankLocations)});
    }
    setup.canDelete = true;
    setup.canRename = true;
    setup.canDownload = true;
    setup.hasDates = true;
    setup.canDuplicateOnDrop = true;
    // A partition counted in locations has no sizes worth showing.
    setup.hideSize = info.HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_LOCATION_COUNTED);
    setup.descriptionValue = static_cast<int32_t>(info.maxNameLength);
    return setup;
}

void CLibrarianCtrl::SendUpward(wxEventType type, int value)
{
    wxCommandEvent event(type, GetId());
    event.SetInt(value);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void CLibrarianCtrl::OnListSelection(wxCommandEvent& event)
{
    // The list's event goes on under the pane's id, so that handlers further up can tell panes
    // apart by it.
    event.SetId(GetId());
    event.Skip();
    // However many changes arrive before the queue runs, the programs' dependencies are
    // gathered once, for the selection as it is by then.
    if (m_programSelectionQueued)
        return;
    m_programSelectionQueued = true;
    // The event is made with new because wxQueueEvent takes ownership and deletes it after
    // delivery.
    wxCommandEvent* selection = new wxCommandEvent(EVT_FILE_LIST_PROGRAM_SELECTION, GetId());
    selection->SetEventObject(this);
    wxQueueEvent(this, selection);
}

void CLibrarianCtrl::OnProgramSelection(wxCommandEvent&)
{
    // Cleared before the update, so that a selection change arriving during it queues another one.
    m_programSelectionQueued = false;
    // The rows hold copies of the pane's files, kept as they change: thousands of selected
    // files are handed on without looking each up in the listing again.
    std::vector<const CFile*> selected;
    m_list->GetSelection().GetSelectedFiles(selected);
    CProgramSelection::Get().Update(m_partition, selected);
}

void CLibrarianCtrl::SelectLocations(const std::vector<SFileLocation>& locations)
{
    const Protocol::FileTransfer::SPartitionInfo& info = GetPartitionInfo();
    std::vector<SFileLocation> shown;
    for (const SFileLocation& where : locations) {
        if (where.partition != m_partition || !m_banks->GetSelection().ShowsBank(where.bank))
            continue;
        // The bank is checked against the bank count before it indexes the banks. In a bank of
        // size 128, location 128 passes although the copy holds no file there, while an empty
        // location 40 is dropped.
        const bool beyond = where.bank >= 0 && static_cast<size_t>(where.bank) < info.RealBankCount() &&
                            where.location >= info.banks[static_cast<size_t>(where.bank)].size;
        if (GetFiles().Find(where) != nullptr || beyond)
            shown.push_back(where);
    }
    m_list->GetSelection().ReselectLocations(shown);
}

} // namespace Orsk::FileManager::View
