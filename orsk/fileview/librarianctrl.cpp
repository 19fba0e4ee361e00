/*
 * Fills a file list from one instrument partition and keeps it in step with what the file layer
 * reports. Notifications update the copies in m_info and m_files, and Rebuild then filters those
 * by bank, category and search text and passes the result to the list. Successful transfers only
 * queue the locations to select; the selection is made when STATE_READY arrives, and a connection
 * or disconnection discards it. In the other direction, selection changes in the list go through
 * one queued event to the shared program selection. Code that changes m_files wholesale has to
 * call Rebuild afterwards, because the list is given bare pointers to its files.
 */
#include "orsk/fileview/filelistselection.h"
#include "orsk/fileview/librarianctrl.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/transfercheck/dependencies.h"
#include "orsk/depinfo/depinfo.h"
#include "orsk/fileview/filelistctrl.h"
#include "orsk/fileview/filelistevents.h"
#include "orsk/fileview/librarianevents.h"
#include "orsk/fileview/panebanks.h"
#include "orsk/fileview/panesearch.h"
#include "orsk/filelistmodel/programselection.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"

namespace Orsk::FileManager::View {

// Child windows are held as raw pointers because the wxWidgets parent destroys them. The helpers
// and the list must exist before the sizers, which place their controls, and before the closing
// Rebuild, which uses all but the search.
CLibrarianCtrl::CLibrarianCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    m_instrumentName = new wxStaticText(this, wxID_ANY, "Not Connected", wxDefaultPosition, wxDefaultSize, 0,
                                        "staticText");
    wxFont font = m_instrumentName->GetFont();
    // The fractional size keeps the scaling exact: 9 points become 10.8, where whole points would
    // round.
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    font.MakeBold();
    m_instrumentName->SetFont(font);
    m_banks = std::make_unique<CPaneBanks>(*this, m_services);
    m_search = std::make_unique<CPaneSearch>(*this, m_services);
    m_list = new CFileListCtrl(this, this);

    auto* names = new wxBoxSizer(wxVERTICAL);
    names->Add(m_instrumentName, 0);
    names->Add(&m_banks->GetChoice(), 0, wxTOP, DpiScale(10));
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(names, 0);
    // The names and the search field have proportion 0, so this spacer takes all spare width and
    // pushes the search to the right edge. The 100 is a weight, not a width.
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
    // The named local lives until the handler returns and so spans the whole restore; a bare call
    // to Use() would drop its result before Restore starts.
    Bind(EVT_FILE_LIST_RESTORE, [this](wxCommandEvent&) {
        const CInUse use = Use();
        m_restore.Restore();
    });
    Bind(EVT_FILE_LIST_PROGRAM_SELECTION, &CLibrarianCtrl::OnProgramSelection, this);
    // No partition is set yet (m_partition is -1), so this gives the list the single title "No
    // valid datatype".
    Rebuild(true);
}

// Defined here because unique_ptr members need complete types when they are destroyed, and the
// header only forward-declares some of them.
CLibrarianCtrl::~CLibrarianCtrl() = default;

// Sets up the titles only. m_info and m_files stay as they are until OnPartitionUpdated arrives
// for the new index; notifications for other indexes are ignored there.
void CLibrarianCtrl::SetPartitionIndex(int partition)
{
    m_partition = partition;
    Rebuild(true);
}

// The features also decide whether the bank choice is visible, but that is applied in Rebuild, so
// a change shows with the next one.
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
    return m_connected ? Product::GetProduct() : nullptr;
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

wxString CLibrarianCtrl::GetBankLabel(int bank) const
{
    // The negative test must come first: cast to size_t, -1 would become a huge index. Such banks
    // get an empty label.
    if (bank < 0 || static_cast<size_t>(bank) >= m_info.RealBankCount())
        return wxString();
    return m_info.banks[static_cast<size_t>(bank)].GetLabel();
}

uint32_t CLibrarianCtrl::BlockAlignedSize(uint32_t size) const
{
    const uint64_t block = m_info.eraseBlockSize;
    if (block == 0)
        return size;
    // Rounds up to whole blocks after adding secondProperty. With blocks of 4096 and a
    // secondProperty of 100, size 5000 gives 9195 / 4096 = 2 blocks, so 8192. The sum is 64 bits
    // wide because a size near UINT32_MAX would wrap in 32; a result too large for the return type
    // is capped at UINT32_MAX.
    const uint64_t aligned = (static_cast<uint64_t>(size) + m_info.secondProperty + block - 1) / block * block;
    return static_cast<uint32_t>(std::min<uint64_t>(aligned, UINT32_MAX));
}

// Reports problems in order of weight and stops at the first kind found: a failed retrieval, then
// missing files, then listed programs that are themselves incomplete. An empty text means there is
// nothing to report.
wxString CLibrarianCtrl::GetDependencyText(const CFile& file, int& count) const
{
    count = 0;
    // A hidden pane skips the lookup altogether, leaving the count at 0.
    if (!IsShown() || m_services.manager == nullptr)
        return wxString();
    if (file.GetDependencyStatus() == CFile::DEPENDENCIES_FAILED) {
        count = 1;
        return "An error occurred while retrieving dependencies.";
    }
    std::vector<Protocol::FileTransfer::SDepSpec> resolved;
    std::vector<Protocol::FileTransfer::SDepSpec> missing;
    if (Util::SplitDependencies(*m_services.manager, file, resolved, missing) >= 2)
        return "An error occurred retrieving file info.";
    count = static_cast<int>(missing.size());
    wxString text;
    for (const auto& dependency : missing) {
        wxString partitionName;
        const wxString shown = m_restore.MissingText(dependency, partitionName);
        // The prefix appears once and later entries are joined by commas, as in "Not found: A - x,
        // A - y".
        text += (text.empty() ? "Not found: " : ", ") + wxString::Format("%s - %s", partitionName, shown);
    }
    // The deeper check runs only when every direct dependency was found, so the two kinds of
    // message are never mixed in one text.
    if (!missing.empty() || !m_features.isListPartition)
        return text;
    for (const auto& dependency : resolved) {
        const Util::CDepInfo info(*m_services.manager, dependency, m_info.name, wxString());
        if (!info.IsPartitionListed() || info.IsResolvedDeep())
            continue;
        text += (text.empty() ? "" : ", ") + ("Program " + info.GetText() + " is missing a piano/sample");
        ++count;
    }
    return text;
}

wxString CLibrarianCtrl::GetUsageText(const CFile& file, int& count) const
{
    count = 0;
    if (!IsShown() || m_services.manager == nullptr)
        return wxString();
    std::vector<SFileLocation> users;
    if (Util::FindReferencingFiles(*m_services.manager, file.GetFileLocation(), users) != Util::REFERENCES_DONE)
        return "An error occurred retrieving file info.";
    // For a file in use the text stays empty and only the count tells the caller so; "Unused" goes
    // with a count of 0.
    count = static_cast<int>(users.size());
    return count == 0 ? wxString("Unused") : wxString();
}

wxString CLibrarianCtrl::GetSelectionText(const CFile& file) const
{
    return CProgramSelection::Get().Names(file) ? wxString("Included in current Program/Preset selection") : wxString();
}

void CLibrarianCtrl::OnStateChanged(int, EState state, const wxString&)
{
    if (state == STATE_READY) {
        m_drop.ReleaseUnpackFolders();
        if (m_pendingSelectionSet) {
            // The vector is passed by reference, so it may be cleared only after the call.
            SelectLocations(m_pendingSelection);
            ClearPendingSelection();
        }
        m_list->Refresh();
    } else if (state == STATE_CONNECTED) {
        ClearPendingSelection();
    } else if (state == STATE_DISCONNECTED) {
        // Must be cleared before Rebuild, which then shows "Not Connected" and asks no product for
        // related banks. m_info is kept, so ListSetup still lays out its banks.
        m_connected = false;
        m_drop.ReleaseUnpackFolders();
        ClearPendingSelection();
        m_files.Clear();
        m_banks->ForgetCounts();
        Rebuild();
    }
}

void CLibrarianCtrl::OnOperationStarted(int, EFileOperation, const wxString&) {}

int CLibrarianCtrl::OnProgress(int, EFileOperation, const SQueueProgress&)
{
    return 0;
}

void CLibrarianCtrl::OnOperationDone(const SProgressInfo& info)
{
    // Comes before the result check so that failed operations release their folders too.
    m_drop.ReleaseUnpackFolders();
    if (info.result != RESULT_KIND_SUCCESS)
        return;
    switch (info.operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_SWAP:
    case OPERATION_MOVE:
    case OPERATION_RENAME:
    case OPERATION_COPY:
        // Selecting waits for STATE_READY. Operations that finish one after another add up, so
        // their files end up selected together.
        QueueSelection(info.location);
        break;
    case OPERATION_DELETE:
        if (IsShown())
            SendUpward(EVT_LIBRARIAN_UPDATED, GetId());
        break;
    default:
        break;
    }
}

void CLibrarianCtrl::QueueSelection(const SFileLocation& location)
{
    // A location in a bank that is not on show is dropped now, even if the user switches to that
    // bank before the selection is made.
    if (!m_banks->GetSelection().ShowsBank(location.bank))
        return;
    m_pendingSelection.push_back(location);
    m_pendingSelectionSet = true;
}

void CLibrarianCtrl::ClearPendingSelection()
{
    m_pendingSelection.clear();
    m_pendingSelectionSet = false;
}

// A failed update empties the file list but keeps m_info and m_connected, so the instrument's name
// and banks stay on show.
void CLibrarianCtrl::OnPartitionUpdated(int partition, int resultKind, const Protocol::FileTransfer::SPartitionInfo& info,
                                        const Protocol::FileTransfer::CFileMap& files, const wxString&, bool)
{
    if (partition != m_partition)
        return;
    if (resultKind == 0) {
        m_connected = true;
        m_info = info;
        m_files.AssignFrom(files);
        m_banks->Update();
    } else {
        m_files.Clear();
    }
    Rebuild();
}

void CLibrarianCtrl::OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file)
{
    if (partition != m_partition)
        return;
    // Assigning in place keeps the file's address, so pointers handed out by ShownFiles stay
    // valid. The filters are not run again here; that waits for the next Rebuild.
    if (CFile* kept = m_files.Find(file.GetFileLocation()))
        *kept = file;
    m_list->UpdateFile(file);
}

void CLibrarianCtrl::Rebuild(bool columnsOnly)
{
    // SetLabelText shows an ampersand in a product name as it is, where SetLabel would take it as
    // a mnemonic mark.
    m_instrumentName->SetLabelText(GetInstrumentName());
    // Pianos and samples are chosen by bank in the main window's bank list.
    m_banks->GetChoice().Show(!IsSingleBank() && UsesBankChoice());
    wxArrayString titles;
    if (m_partition < 0) {
        titles.push_back("No valid datatype");
    } else {
        // The size column shows whole blocks of the instrument's memory, so its title says
        // it is the space a file takes there, not the file's own size.
        for (const char* title : {"Bank", "Location", "Name", "Info", "Version", "Category", "Space Used", "Date", ""})
            titles.push_back(title);
    }
    // This path leaves the rows, the setup and m_matches untouched.
    if (columnsOnly) {
        m_list->SetupColumns(titles);
        return;
    }

    const wxString search = m_search->GetText();
    const CFileListModel::ShownFiles shown = ShownFiles(search);
    const bool droppedLack = m_restore.DroppedFilesLack(shown);
    m_list->SetSetup(ListSetup());
    m_list->Rebuild(titles, shown, m_organize, !search.empty());
    m_matches = shown.size();
    // Tested before the list is rebuilt but offered last, so the list and m_matches are already
    // current when the offer is made.
    if (droppedLack)
        m_restore.OfferOnce();
}

// A file must pass the bank and category test and then the search; an empty search lets everything
// through. The result holds bare pointers without ownership.
CFileListModel::ShownFiles CLibrarianCtrl::ShownFiles(const wxString& search) const
{
    const CBankSelection& banks = m_banks->GetSelection();
    const Product::CProductBase* product = ConnectedProduct();
    CBankSelection::RelatedBanks related;
    // Without a connected product, related stays empty and the filter is built without related
    // banks.
    if (product != nullptr)
        related = [product](int32_t category, std::vector<int>& keys) {
            product->GetRelatedLibraryBanks(category, keys);
        };
    const std::vector<int32_t> filter = banks.CategoryFilter(related);
    CFileListModel::ShownFiles shown;
    shown.reserve(m_files.Size());
    for (const auto& [where, file] : m_files) {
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
    const bool allBanks = IsAllBanksShown();
    SFileListSetup setup;
    for (size_t bank = 0; bank < m_info.RealBankCount(); ++bank) {
        // Keeps every bank when all are shown, otherwise the current one. A partition's only bank
        // is kept whatever the current bank is.
        if (!allBanks && static_cast<int>(bank) != GetCurrentBank() && !(IsSingleBank() && bank == 0))
            continue;
        // A negative size has to become 0 before the cast: -1 would turn into 4294967295 and then
        // be cut to the cap, giving a full bank of rows instead of none.
        const auto count = static_cast<uint32_t>(std::max(m_info.banks[bank].size, 0));
        setup.banks.push_back({static_cast<int32_t>(bank), std::min(count, CFileListModel::kMaxBankLocations)});
    }
    setup.canDelete = true;
    setup.canRename = true;
    setup.canDownload = true;
    setup.hasDates = true;
    setup.canDuplicateOnDrop = true;
    // A partition counted in locations has no sizes worth showing.
    setup.hideSize = m_info.HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_LOCATION_COUNTED);
    setup.descriptionValue = static_cast<int32_t>(m_info.maxNameLength);
    return setup;
}

void CLibrarianCtrl::SendUpward(wxEventType type, int value)
{
    wxCommandEvent event(type, GetId());
    event.SetInt(value);
    event.SetEventObject(this);
    // ProcessEvent runs the handlers before it returns, and a command event climbs to the parent
    // windows if nothing here consumes it.
    GetEventHandler()->ProcessEvent(event);
}

void CLibrarianCtrl::GetInstruments(std::vector<SoundLibrary::SBankCategory>& out) const
{
    m_banks->GetInstruments(out);
}

void CLibrarianCtrl::OnListSelection(wxCommandEvent& event)
{
    // Parents see the event under the pane's id rather than the list's; Skip lets it travel on to
    // them.
    event.SetId(GetId());
    event.Skip();
    // However many changes arrive before the queue runs, the programs' dependencies are
    // gathered once, for the selection as it is by then.
    if (m_programSelectionQueued)
        return;
    m_programSelectionQueued = true;
    wxCommandEvent* selection = new wxCommandEvent(EVT_FILE_LIST_PROGRAM_SELECTION, GetId());
    selection->SetEventObject(this);
    // The event must be on the heap, since wxQueueEvent takes ownership and deletes it after
    // handling.
    wxQueueEvent(this, selection);
}

void CLibrarianCtrl::OnProgramSelection(wxCommandEvent&)
{
    // Cleared first, so a selection change that happens during the update below can queue another
    // one.
    m_programSelectionQueued = false;
    std::vector<SFileLocation> locations;
    m_list->GetSelection().GetSelectedFileLocations(locations);
    std::vector<const CFile*> selected;
    for (const SFileLocation& where : locations)
        selected.push_back(m_files.Find(where));
    CProgramSelection::Get().Update(m_partition, selected);
}

void CLibrarianCtrl::SelectLocations(const std::vector<SFileLocation>& locations)
{
    std::vector<SFileLocation> shown;
    for (const SFileLocation& where : locations) {
        if (where.partition != m_partition || !m_banks->GetSelection().ShowsBank(where.bank))
            continue;
        // A location past the bank's size is accepted without a file: in a bank of 128, location
        // 130 passes, while an empty location 5 is dropped. The bank is checked before it is used
        // as an index.
        const bool beyond = where.bank >= 0 && static_cast<size_t>(where.bank) < m_info.RealBankCount() &&
                            where.location >= m_info.banks[static_cast<size_t>(where.bank)].size;
        if (m_files.Find(where) != nullptr || beyond)
            shown.push_back(where);
    }
    m_list->GetSelection().ReselectLocations(shown);
}

} // namespace Orsk::FileManager::View
