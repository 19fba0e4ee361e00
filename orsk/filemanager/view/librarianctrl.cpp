/*
 * Shows one partition's files as a list that can be narrowed by bank and by search text.
 * OnPartitionUpdated copies the files and the partition info, RebuildBankChoice fits the bank
 * choice to them, and Rebuild filters the copy into the list. Later changes of bank or search run
 * Rebuild on the same copy. Commands from the list are either carried out here or sent upward as
 * librarian events. Locations of finished operations are gathered as they come in and selected
 * together once the state becomes ready.
 */
#include "orsk/filemanager/view/librarianctrl.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/util/dependencies.h"
#include "orsk/filemanager/util/depinfo.h"
#include "orsk/filemanager/view/filelistctrl.h"
#include "orsk/filemanager/view/filelistevents.h"
#include "orsk/filemanager/view/librarianevents.h"
#include "orsk/filemanager/view/librariantexts.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/progress/iprogress.h"

namespace Orsk::FileManager::View {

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
    m_bankChoice = new wxChoice(this, kBankChoiceId, wxDefaultPosition, wxSize(DpiScale(200), -1), 0, nullptr, 0,
                                wxDefaultValidator, "choice");
    m_search = new wxSearchCtrl(this, kSearchId, wxEmptyString, wxDefaultPosition, wxSize(DpiScale(150), -1), 0,
                                wxDefaultValidator, "searchCtrl");
    m_search->ShowCancelButton(true);
    m_list = new CFileListCtrl(this, this);
    m_searchTimer = std::make_unique<wxTimer>(this, kSearchTimerId);
    m_dropTimer = std::make_unique<wxTimer>(this, kDropTimerId);

    auto* names = new wxBoxSizer(wxVERTICAL);
    names->Add(m_instrumentName, 0);
    names->Add(m_bankChoice, 0, wxTOP, DpiScale(10));
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(names, 0);
    header->AddStretchSpacer(100);
    header->Add(m_search, 0, wxALIGN_BOTTOM);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(header, 0, wxEXPAND);
    column->AddSpacer(DpiScale(10));
    column->Add(m_list, 1, wxEXPAND);
    auto* main = new wxBoxSizer(wxHORIZONTAL);
    main->Add(column, 1, wxEXPAND);
    main->AddSpacer(DpiScale(20));
    SetSizer(main);

    Bind(wxEVT_CHOICE, &CLibrarianCtrl::OnBankChoice, this, kBankChoiceId);
    Bind(wxEVT_TEXT, &CLibrarianCtrl::OnSearchText, this, kSearchId);
    m_search->Bind(wxEVT_KEY_DOWN, &CLibrarianCtrl::OnSearchKey, this);
    Bind(wxEVT_TIMER, &CLibrarianCtrl::OnSearchTimer, this, kSearchTimerId);
    Bind(wxEVT_TIMER, &CLibrarianCtrl::OnDeferredDrop, this, kDropTimerId);
    // These end in OnListCommand, while the two selection events below are just passed on under
    // this panel's id.
    for (const auto& type : {EVT_FILE_LIST_SELECT_IN_INSTRUMENT, EVT_FILE_LIST_DELETE, EVT_FILE_LIST_DELETE_FROM_QUEUE,
                             EVT_FILE_LIST_DOWNLOAD, EVT_FILE_LIST_DUPLICATE, EVT_FILE_LIST_UPLOAD, EVT_FILE_LIST_RENAME,
                             EVT_FILE_LIST_RELINK, EVT_FILE_LIST_RELINK_DEPENDENCY, EVT_FILE_LIST_SUBSTITUTE,
                             EVT_FILE_LIST_REFRESH})
        Bind(type, &CLibrarianCtrl::OnListCommand, this);
    Bind(EVT_FILE_LIST_SELECTED, &CLibrarianCtrl::RelayListEvent, this);
    Bind(EVT_FILE_LIST_DESELECTED, &CLibrarianCtrl::RelayListEvent, this);
    // Columns only, as there are no files to filter yet.
    Rebuild(true);
}

CLibrarianCtrl::~CLibrarianCtrl()
{
    // Stops both timers so that neither fires at a panel being destroyed.
    m_searchTimer->Stop();
    m_dropTimer->Stop();
}

void CLibrarianCtrl::SetCommand(ICommand* command)
{
    m_command = command;
    // The callback is registered for the partition known at this moment, and SetPartitionIndex
    // does not register one, so the partition has to be set before the command.
    if (m_command != nullptr && m_partition >= 0)
        m_command->AddCallback(m_partition, this);
}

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

void CLibrarianCtrl::SetSearchTimer(std::unique_ptr<wxTimer> timer)
{
    // The timer handlers are bound by id, so the new timer needs this panel as owner and the same
    // id, or its events would miss OnSearchTimer.
    m_searchTimer = std::move(timer);
    m_searchTimer->SetOwner(this, kSearchTimerId);
}

const Product::CProductBase* CLibrarianCtrl::ConnectedProduct() const
{
    // m_connected is set by a successful OnPartitionUpdated and cleared on disconnection, so a
    // product counts here only once its files have arrived.
    return m_connected ? Product::GetProduct() : nullptr;
}

wxString CLibrarianCtrl::GetInstrumentName() const
{
    const Product::CProductBase* product = ConnectedProduct();
    return product == nullptr ? wxString("Not Connected") : product->GetName();
}

void CLibrarianCtrl::SetStatus(const wxString& text)
{
    if (m_progress != nullptr)
        m_progress->SetStatusText(text);
}

void CLibrarianCtrl::ShowError(const wxString& text, const wxString& title)
{
    if (m_progress != nullptr)
        m_progress->ShowError(text, title);
}

int CLibrarianCtrl::GetCurrentBank() const
{
    // Callers see -2 for all banks, whichever of the inner forms m_currentBank has.
    return IsAllBanksShown() ? -2 : m_currentBank;
}

// All banks has several forms: -1, -2, the index just past the last bank when there are two or
// more, and 0 when there are fewer. With 4 banks, 4 means all and 0 is the first bank; with one
// bank, 0 means all.
bool CLibrarianCtrl::IsAllBanksShown() const
{
    if (m_currentBank == -1 || m_currentBank == -2)
        return true;
    const size_t banks = m_info.RealBankCount();
    return banks >= 2 ? static_cast<size_t>(m_currentBank) == banks : m_currentBank == 0;
}

wxString CLibrarianCtrl::GetBankLabel(int bank) const
{
    if (bank < 0 || static_cast<size_t>(bank) >= m_info.RealBankCount())
        return wxString();
    return m_info.banks[static_cast<size_t>(bank)].GetLabel();
}

// Adds secondProperty to the size and rounds up to whole erase blocks. With blocks of 4096 and a
// secondProperty of 16, a size of 4090 becomes 4106 and then 8192. A block size of 0 leaves the
// size unchanged. The sum is made in 64 bits and capped at the end, so a size near the 32-bit
// limit does not wrap round to a small one.
uint32_t CLibrarianCtrl::BlockAlignedSize(uint32_t size) const
{
    const uint64_t block = m_info.eraseBlockSize;
    if (block == 0)
        return size;
    const uint64_t aligned = (static_cast<uint64_t>(size) + m_info.secondProperty + block - 1) / block * block;
    return static_cast<uint32_t>(std::min<uint64_t>(aligned, UINT32_MAX));
}

// The count starts at 0 and stays there when the split of the dependencies fails, so the returned
// text, not the count, tells of that error.
wxString CLibrarianCtrl::GetDependencyText(const CFile& file, int& count) const
{
    count = 0;
    // A hidden panel looks nothing up and answers with an empty text.
    if (!IsShown() || m_managerCommand == nullptr)
        return wxString();
    if (file.GetDependencyStatus() == CFile::DEPENDENCIES_FAILED) {
        count = 1;
        return "An error occured while retrieving dependencies.";
    }
    std::vector<Protocol::FileTransfer::SDepSpec> resolved;
    std::vector<Protocol::FileTransfer::SDepSpec> missing;
    if (Util::SplitDependencies(*m_managerCommand, file, resolved, missing) >= 2)
        return "An error occured retrieving file info.";
    count = static_cast<int>(missing.size());
    const Product::CProductBase* product = ConnectedProduct();
    wxString text;
    for (const auto& dependency : missing) {
        const CPartition* partition = m_managerCommand->GetPartition(dependency.partition);
        const wxString name = partition == nullptr ? wxString() : partition->GetName();
        const wxString noun = product == nullptr || name.empty() ? wxString() : product->GetPartition(name).GetItemNoun();
        const Util::CDepInfo info(*m_managerCommand, dependency, name, noun);
        text += (text.empty() ? "Not found: " : ", ") + wxString::Format("%s - %s", name, info.GetText());
    }
    // Resolved dependencies are looked into only in a list partition, and only when nothing is
    // missing directly; otherwise the text about the missing ones stands alone.
    if (!missing.empty() || !m_features.isListPartition)
        return text;
    for (const auto& dependency : resolved) {
        const Util::CDepInfo info(*m_managerCommand, dependency, m_info.name, wxString());
        // What remains is there itself but not resolved down to its own dependencies. Each such
        // entry adds one to the count.
        if (!info.IsPartitionListed() || info.IsResolvedDeep())
            continue;
        text += (text.empty() ? "" : ", ") + ("Program " + info.GetText() + " is missing a piano/sample");
        ++count;
    }
    return text;
}

// Files in use give an empty text and their number of users in count; a count of 0 gives "Unused",
// unless the text reports that the lookup failed.
wxString CLibrarianCtrl::GetUsageText(const CFile& file, int& count) const
{
    count = 0;
    if (!IsShown() || m_managerCommand == nullptr)
        return wxString();
    std::vector<SFileLocation> users;
    if (Util::FindReferencingFiles(*m_managerCommand, file.GetFileLocation(), users) != Util::REFERENCES_DONE)
        return "An error occured retrieving file info.";
    count = static_cast<int>(users.size());
    return count == 0 ? wxString("Unused") : wxString();
}

wxString CLibrarianCtrl::GetSelectionText(const CFile&) const
{
    return wxString();
}

void CLibrarianCtrl::OnStateChanged(int, EState state, const wxString&)
{
    if (state == STATE_READY) {
        // The queue that read the unpacked files has ended.
        if (!m_downloadPending)
            m_unpackFolders.clear();
        // A pending download keeps the folders through one ready state; they go at the next one
        // that finds no download pending.
        m_downloadPending = false;
        // Forgotten once selected, so that the next ready state does not override what the user
        // has chosen since.
        if (m_pendingSelectionSet) {
            SelectLocations(m_pendingSelection);
            ClearPendingSelection();
        }
        m_list->Refresh();
    } else if (state == STATE_CONNECTED) {
        ClearPendingSelection();
    } else if (state == STATE_DISCONNECTED) {
        // All of this comes before Rebuild, which takes the instrument's name from m_connected and
        // its rows from m_files. With the counts emptied, the next RebuildBankChoice fills the
        // choice again even if the numbers are the same as before.
        m_connected = false;
        ClearPendingSelection();
        m_files.Clear();
        m_bankFileCounts.clear();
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
    if (info.result != RESULT_KIND_SUCCESS)
        return;
    switch (info.operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_SWAP:
    case OPERATION_MOVE:
    case OPERATION_RENAME:
    case OPERATION_COPY:
        QueueSelection(info.location);
        break;
    // A delete leaves nothing to select, so a shown panel just tells its parents.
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
    // Checked now rather than at selection time: a location outside the bank shown at this moment
    // is dropped, even if the user changes to its bank before the state becomes ready.
    if (!IsAllBanksShown() && location.bank != m_currentBank)
        return;
    m_pendingSelection.push_back(location);
    m_pendingSelectionSet = true;
}

void CLibrarianCtrl::ClearPendingSelection()
{
    m_pendingSelection.clear();
    m_pendingSelectionSet = false;
}

void CLibrarianCtrl::OnPartitionUpdated(int partition, int resultKind, const Protocol::FileTransfer::SPartitionInfo& info,
                                        const Protocol::FileTransfer::CFileMap& files, const wxString&, bool)
{
    if (partition != m_partition)
        return;
    // Emptied on failure too, so a failed update leaves an empty list, while m_info and
    // m_connected keep their last values.
    m_files.Clear();
    if (resultKind == 0) {
        m_connected = true;
        m_info = info;
        m_files.CopyFrom(files);
        // Has to come before Rebuild: it may correct m_currentBank after the number of banks
        // changed, and Rebuild filters by that.
        RebuildBankChoice();
    }
    Rebuild();
}

void CLibrarianCtrl::OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file)
{
    if (partition != m_partition)
        return;
    // The kept copy changes in place, so a later Rebuild shows the new data as well. A file at an
    // unknown location is not added here, and the row is updated without running the search filter
    // again.
    if (CFile* kept = m_files.Find(file.GetFileLocation()))
        *kept = file;
    m_list->UpdateFile(file);
}

// The search text has to come in lower case, as only the file's texts are lowered here. A match in
// the name, in the category where the partition searches it, or in the status is enough.
bool CLibrarianCtrl::IsShownBySearch(const CFile& file, const wxString& search) const
{
    if (file.GetName().Lower().Contains(search))
        return true;
    if (m_features.searchCategories &&
        m_features.formatter->FormatCategory(static_cast<uint32_t>(file.GetCategory())).Lower().Contains(search))
        return true;
    // A temporary row lets the model word the status of a file that may not be in the list at
    // present.
    const CItem row(file, nullptr, &m_list->GetModel());
    return m_list->GetModel().GetStatusText(row).Lower().Contains(search);
}

// Filters m_files by bank and search into a new map and hands that to the list along with the
// banks' sizes. With columnsOnly it stops after the name, the bank choice and the column titles,
// leaving the filter alone.
void CLibrarianCtrl::Rebuild(bool columnsOnly)
{
    m_instrumentName->SetLabel(GetInstrumentName());
    // Pianos and samples are chosen by bank in the main window's bank list.
    m_bankChoice->Show(!IsSingleBank() && !m_features.isPiano && !m_features.isSampleLibrary);
    wxArrayString titles;
    if (m_partition < 0) {
        titles.push_back("No valid datatype");
    } else {
        for (const char* title : {"Bank", "Location", "Name", "Info", "Version", "Category", "Size", "Date", ""})
            titles.push_back(title);
    }
    if (columnsOnly) {
        m_list->SetupColumns(titles);
        return;
    }

    const bool allBanks = IsAllBanksShown();
    const wxString search = m_search->GetValue().Lower();
    Protocol::FileTransfer::CFileMap shown;
    for (const auto& [where, file] : m_files) {
        // The bank comes first, which spares the text search for files of other banks.
        if (!allBanks && where.bank != m_currentBank)
            continue;
        if (!search.empty() && !IsShownBySearch(*file, search))
            continue;
        // A copy goes in, so m_files keeps all files and a cleared search or another bank can
        // bring the rows back.
        shown.Insert(std::make_unique<CFile>(*file));
    }

    SFileListSetup setup;
    for (size_t bank = 0; bank < m_info.RealBankCount(); ++bank) {
        // A single bank is set up even when m_currentBank does not name it.
        if (!allBanks && static_cast<int>(bank) != m_currentBank && !(IsSingleBank() && bank == 0))
            continue;
        // Raised to 0 before the cast, as -1 would otherwise turn into 4294967295.
        // kMaxBankLocations then bounds the number of locations.
        const auto count = static_cast<uint32_t>(std::max(m_info.banks[bank].size, 0));
        setup.banks.push_back({static_cast<int32_t>(bank), std::min(count, kMaxBankLocations)});
    }
    setup.canDelete = true;
    setup.canRename = true;
    setup.canDownload = true;
    setup.hasDates = true;
    setup.canDuplicateOnDrop = true;
    setup.descriptionValue = static_cast<int32_t>(m_info.maxNameLength);
    m_list->SetSetup(setup);
    m_list->Rebuild(titles, shown, m_organize, !search.empty());
    // Kept for the status text that OnSearchTimer shows after a search.
    m_matches = shown.Size();
}

// Puts spaces between name and count so that the count ends near the arrow. With a width of 200, a
// name of 60, a count of 40, an arrow of 24 and a space of 4 pixels at 96 DPI, the gap is 52 and
// 13 spaces go in.
wxString CLibrarianCtrl::MakeChoiceLabel(const wxString& name, int count) const
{
    const wxString countText = CLibrarianTexts::CountText(count, m_features.itemNoun);
    wxClientDC dc(m_bankChoice);
    dc.SetFont(m_bankChoice->GetFont());
    int width = m_bankChoice->GetSize().x;
    if (width <= 0)
        width = DpiScale(200);
    // The toolkit's drop-down arrow takes about the control's height of its width. A choice
    // on a page not shown yet has no height of its own: its best height stands in, so the
    // count is not cut off once the page appears.
    const int arrow = std::max(m_bankChoice->GetSize().y, m_bankChoice->GetBestSize().y);
    const int gap = width - dc.GetTextExtent(name).x - dc.GetTextExtent(countText).x - DpiScale(24) - arrow;
    // At least one pixel, so the division below is never by zero.
    const int space = std::max(dc.GetTextExtent(" ").x, 1);
    // Whole spaces that fit: one space more would push the count under the arrow.
    const int spaces = gap > 0 ? gap / space : 0;
    return name + wxString(' ', static_cast<size_t>(spaces)) + countText;
}

// The counts have one slot for each bank and a last one for the total. A file whose bank is out of
// range counts in the total alone: with 2 banks and files in banks 0, 0, 1 and 7 the counts are 2,
// 1 and 4.
void CLibrarianCtrl::RebuildBankChoice()
{
    const size_t banks = m_info.RealBankCount();
    std::vector<int> counts(banks + 1, 0);
    for (const auto& [where, file] : m_files) {
        if (where.bank >= 0 && static_cast<size_t>(where.bank) < banks)
            ++counts[static_cast<size_t>(where.bank)];
        ++counts[banks];
    }
    // Refilling loses the selection, so it is done only when the counts differ and the old index
    // is restored if it still exists. A changed number of banks changes the length and so counts
    // as a difference.
    if (counts != m_bankFileCounts) {
        m_bankFileCounts = counts;
        const int selection = m_bankChoice->GetSelection();
        m_bankChoice->Clear();
        for (size_t bank = 0; bank < banks; ++bank)
            m_bankChoice->Append(MakeChoiceLabel(m_info.banks[bank].GetLabel(), counts[bank]));
        m_bankChoice->Append(MakeChoiceLabel("All", counts[banks]));
        if (selection != wxNOT_FOUND && static_cast<size_t>(selection) <= banks)
            m_bankChoice->SetSelection(selection);
    }
    // An index that no longer fits falls back to the last entry, all banks, or to 0 for a single
    // bank. Setting the choice afterwards keeps it in step with m_currentBank.
    if (m_currentBank < 0 || static_cast<size_t>(m_currentBank) > banks)
        m_currentBank = banks == 1 ? 0 : static_cast<int>(banks);
    m_bankChoice->SetSelection(m_currentBank);
}

// An index out of range, including the -2 that GetCurrentBank returns, selects the last entry,
// which stands for all banks.
void CLibrarianCtrl::SelectBank(int bank)
{
    const int banks = static_cast<int>(m_info.RealBankCount());
    m_currentBank = bank < 0 || bank > banks ? banks : bank;
    m_bankChoice->SetSelection(m_currentBank);
    // Deselected before the rows are replaced, so Rebuild starts with nothing selected.
    m_list->DeselectAll();
    Rebuild();
}

void CLibrarianCtrl::OnBankSelected(int row)
{
    // The bank list tells its listeners the current bank each time it is filled again:
    // that keeps the user's selection.
    if (row == m_currentBank)
        return;
    SelectBank(row);
}

void CLibrarianCtrl::OnBankChoice(wxCommandEvent&)
{
    SelectBank(m_bankChoice->GetSelection());
    // With the focus on the list, the next keys act on files instead of changing the bank again.
    if (IsShown())
        m_list->SetFocus();
}

void CLibrarianCtrl::OnSearchText(wxCommandEvent&)
{
    // Each change of the text starts the one-shot timer afresh, so the list is filtered once,
    // after typing has paused for kSearchDelayMs.
    m_searchTimer->Start(kSearchDelayMs, wxTIMER_ONE_SHOT);
}

void CLibrarianCtrl::OnSearchKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        // Without the skip the field would not receive the characters typed.
        event.Skip();
        return;
    }
    m_search->ChangeValue(wxString());
    SetStatus(wxString());
}

void CLibrarianCtrl::OnSearchTimer(wxTimerEvent&)
{
    Rebuild();
    const bool active = !m_search->GetValue().empty();
    // The status is emptied only when a search has just ended; with none before, a text set by
    // something else stays.
    if (active)
        SetStatus(CLibrarianTexts::MatchesText(m_matches));
    else if (m_searchActive)
        SetStatus(wxString());
    m_searchActive = active;
    SendUpward(EVT_LIBRARIAN_UPDATED, GetId());
}

void CLibrarianCtrl::SendUpward(wxEventType type, int value)
{
    wxCommandEvent event(type, GetId());
    event.SetInt(value);
    event.SetEventObject(this);
    // Command events climb through the parents, and ProcessEvent returns only after the handlers
    // have run.
    GetEventHandler()->ProcessEvent(event);
}

void CLibrarianCtrl::RelayListEvent(wxCommandEvent& event)
{
    // Parents then see this panel's id in place of the list's, and the skip lets the event travel
    // on to them.
    event.SetId(GetId());
    event.Skip();
}

void CLibrarianCtrl::OnListCommand(wxCommandEvent& event)
{
    // Work on the files is done here, while relinking and substituting are sent up as events of
    // this panel.
    const wxEventType type = event.GetEventType();
    if (type == EVT_FILE_LIST_SELECT_IN_INSTRUMENT)
        SelectInInstrument();
    else if (type == EVT_FILE_LIST_DELETE || type == EVT_FILE_LIST_DELETE_FROM_QUEUE)
        DeleteSelection();
    else if (type == EVT_FILE_LIST_DOWNLOAD)
        DownloadWithDialog();
    else if (type == EVT_FILE_LIST_DUPLICATE)
        DuplicateSelection();
    else if (type == EVT_FILE_LIST_UPLOAD)
        UploadSelection();
    else if (type == EVT_FILE_LIST_RENAME)
        RenameSelection();
    else if (type == EVT_FILE_LIST_RELINK)
        SendUpward(EVT_LIBRARIAN_RELINK, 0);
    else if (type == EVT_FILE_LIST_RELINK_DEPENDENCY)
        SendUpward(EVT_LIBRARIAN_RELINK_DEPENDENCY, event.GetInt());
    else if (type == EVT_FILE_LIST_SUBSTITUTE)
        SendUpward(EVT_LIBRARIAN_SUBSTITUTE, 0);
    else if (type == EVT_FILE_LIST_REFRESH) {
        // Refresh is the one command that travels on itself; the others end here because they are
        // not skipped.
        event.SetId(GetId());
        event.Skip();
    }
}

void CLibrarianCtrl::SelectLocations(const std::vector<SFileLocation>& locations)
{
    m_list->DeselectAll();
    std::vector<SFileLocation> shown;
    const bool allBanks = IsAllBanksShown();
    for (const SFileLocation& where : locations) {
        if (where.partition != m_partition || (!allBanks && where.bank != m_currentBank))
            continue;
        // A location past the bank's size passes without a file in m_files. With a size of 50,
        // location 50 passes, while location 10 needs a file.
        const bool beyond = where.bank >= 0 && static_cast<size_t>(where.bank) < m_info.RealBankCount() &&
                            where.location >= m_info.banks[static_cast<size_t>(where.bank)].size;
        if (m_files.Find(where) != nullptr || beyond)
            shown.push_back(where);
    }
    m_list->ReselectLocations(shown);
}

} // namespace Orsk::FileManager::View
