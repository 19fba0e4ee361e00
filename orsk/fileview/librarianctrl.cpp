#include "orsk/fileview/librarianctrl.h"

#include <algorithm>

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
#include "orsk/transfercheck/dependencies.h"
#include "orsk/depinfo/depinfo.h"
#include "orsk/soundtransfer/restore.h"
#include "orsk/soundtransfer/transcodehelper.h"
#include "orsk/viewlogic/bankrows.h"
#include "orsk/fileview/filelistctrl.h"
#include "orsk/fileview/filelistevents.h"
#include "orsk/fileview/librarianevents.h"
#include "orsk/filelistmodel/librariantexts.h"
#include "orsk/fileview/pendinglocalfiles.h"
#include "orsk/filelistmodel/programselection.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/progress/iprogress.h"
#include "orsk/progress/overallprogress.h"
#include "orsk/soundlibrary/soundlibrary.h"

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
    for (const auto& type : {EVT_FILE_LIST_SELECT_IN_INSTRUMENT, EVT_FILE_LIST_DELETE, EVT_FILE_LIST_DELETE_FROM_QUEUE,
                             EVT_FILE_LIST_DOWNLOAD, EVT_FILE_LIST_DUPLICATE, EVT_FILE_LIST_UPLOAD, EVT_FILE_LIST_RENAME,
                             EVT_FILE_LIST_RELINK, EVT_FILE_LIST_RELINK_DEPENDENCY, EVT_FILE_LIST_SUBSTITUTE,
                             EVT_FILE_LIST_REFRESH})
        Bind(type, &CLibrarianCtrl::OnListCommand, this);
    Bind(EVT_FILE_LIST_SELECTED, &CLibrarianCtrl::RelayListEvent, this);
    Bind(EVT_FILE_LIST_DESELECTED, &CLibrarianCtrl::RelayListEvent, this);
    Bind(EVT_FILE_LIST_RESTORE, [this](wxCommandEvent&) { m_restore.Restore(); });
    Bind(EVT_FILE_LIST_PROGRAM_SELECTION, &CLibrarianCtrl::OnProgramSelection, this);
    Rebuild(true);
}

CLibrarianCtrl::~CLibrarianCtrl()
{
    m_searchTimer->Stop();
    m_dropTimer->Stop();
    // A conversion still running reports to no one once the pane has gone.
    if (m_transcoder)
        m_transcoder->Cancel();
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
    m_searchTimer = std::move(timer);
    m_searchTimer->SetOwner(this, kSearchTimerId);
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
    return IsAllBanksShown() ? -2 : m_currentBank;
}

bool CLibrarianCtrl::IsAllBanksShown() const
{
    if (m_currentBank == -1 || m_currentBank == -2)
        return true;
    const size_t banks = m_info.RealBankCount();
    return banks >= 2 ? static_cast<size_t>(m_currentBank) == banks
                      : static_cast<size_t>(m_currentBank) == m_categoryIds.size();
}

wxString CLibrarianCtrl::GetBankLabel(int bank) const
{
    if (bank < 0 || static_cast<size_t>(bank) >= m_info.RealBankCount())
        return wxString();
    return m_info.banks[static_cast<size_t>(bank)].GetLabel();
}

uint32_t CLibrarianCtrl::BlockAlignedSize(uint32_t size) const
{
    const uint64_t block = m_info.eraseBlockSize;
    if (block == 0)
        return size;
    const uint64_t aligned = (static_cast<uint64_t>(size) + m_info.secondProperty + block - 1) / block * block;
    return static_cast<uint32_t>(std::min<uint64_t>(aligned, UINT32_MAX));
}

wxString CLibrarianCtrl::GetDependencyText(const CFile& file, int& count) const
{
    count = 0;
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
        text += (text.empty() ? "Not found: " : ", ") + wxString::Format("%s - %s", partitionName, shown);
    }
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
        ReleaseUnpackFolders();
        if (m_pendingSelectionSet) {
            SelectLocations(m_pendingSelection);
            ClearPendingSelection();
        }
        m_list->Refresh();
    } else if (state == STATE_CONNECTED) {
        ClearPendingSelection();
    } else if (state == STATE_DISCONNECTED) {
        m_connected = false;
        ReleaseUnpackFolders();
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
    ReleaseUnpackFolders();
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
    if (resultKind == 0) {
        m_connected = true;
        m_info = info;
        m_files.AssignFrom(files);
        RebuildBankChoice();
    } else {
        m_files.Clear();
    }
    Rebuild();
}

void CLibrarianCtrl::OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file)
{
    if (partition != m_partition)
        return;
    if (CFile* kept = m_files.Find(file.GetFileLocation()))
        *kept = file;
    m_list->UpdateFile(file);
}

bool CLibrarianCtrl::IsShownBySearch(const CFile& file, const wxString& search) const
{
    if (file.GetName().Lower().Contains(search))
        return true;
    if (m_features.searchCategories &&
        m_features.formatter->FormatCategory(static_cast<uint32_t>(file.GetCategory())).Lower().Contains(search))
        return true;
    const CItem row(file, nullptr, &m_list->GetModel());
    return m_list->GetModel().GetStatusText(row).Lower().Contains(search);
}

std::vector<int32_t> CLibrarianCtrl::CategoryFilter() const
{
    std::vector<int32_t> filter;
    const Product::CProductBase* product = ConnectedProduct();
    for (const int32_t id : m_chosenCategories) {
        filter.push_back(id);
        if (product == nullptr || id == -1)
            continue;
        // The model lists its related categories low half first.
        std::vector<int> related;
        product->GetRelatedLibraryBanks(id, related);
        for (const int key : related) {
            const auto bits = static_cast<uint32_t>(key);
            filter.push_back(static_cast<int32_t>((bits << 16) | (bits >> 16)));
        }
    }
    return filter;
}

bool CLibrarianCtrl::IsShownByCategory(const CFile& file, const std::vector<int32_t>& filter) const
{
    const int32_t category = file.GetCategory();
    return category == -1 || category == 0 || filter.empty() ||
           std::find(filter.begin(), filter.end(), -1) != filter.end() ||
           std::find(filter.begin(), filter.end(), category) != filter.end();
}

void CLibrarianCtrl::Rebuild(bool columnsOnly)
{
    m_instrumentName->SetLabel(GetInstrumentName());
    // Pianos and samples are chosen by bank in the main window's bank list.
    m_bankChoice->Show(!IsSingleBank() && UsesBankChoice());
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

    const wxString search = m_search->GetValue().Lower();
    const CFileListModel::ShownFiles shown = ShownFiles(search);
    const bool droppedLack = m_restore.DroppedFilesLack(shown);
    m_list->SetSetup(ListSetup());
    m_list->Rebuild(titles, shown, m_organize, !search.empty());
    m_matches = shown.size();
    if (droppedLack)
        m_restore.OfferOnce();
}

CFileListModel::ShownFiles CLibrarianCtrl::ShownFiles(const wxString& search) const
{
    const bool allBanks = IsAllBanksShown();
    const std::vector<int32_t> filter = CategoryFilter();
    CFileListModel::ShownFiles shown;
    shown.reserve(m_files.Size());
    for (const auto& [where, file] : m_files) {
        if (!m_categoryIds.empty()) {
            if (!allBanks && !m_organize && !IsShownByCategory(*file, filter))
                continue;
        } else if (!allBanks && where.bank != m_currentBank) {
            continue;
        }
        if (!search.empty() && !IsShownBySearch(*file, search))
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
        if (!allBanks && static_cast<int>(bank) != m_currentBank && !(IsSingleBank() && bank == 0))
            continue;
        const auto count = static_cast<uint32_t>(std::max(m_info.banks[bank].size, 0));
        setup.banks.push_back({static_cast<int32_t>(bank), std::min(count, kMaxBankLocations)});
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
    const int space = std::max(dc.GetTextExtent(" ").x, 1);
    // Whole spaces that fit: one space more would push the count under the arrow.
    const int spaces = gap > 0 ? gap / space : 0;
    return name + wxString(' ', static_cast<size_t>(spaces)) + countText;
}

void CLibrarianCtrl::RebuildBankChoice()
{
    const size_t banks = m_info.RealBankCount();
    std::vector<CBankRows::SLibraryBank> libraryBanks;
    if (m_services.library != nullptr) {
        std::vector<SoundLibrary::SBankCategory> categories;
        m_services.library->GetCatalogue().GetBanks(LibraryName(), categories);
        for (const SoundLibrary::SBankCategory& category : categories) {
            const auto code = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(category.m_categoryHigh)) << 16) |
                                                   static_cast<uint16_t>(category.m_categoryLow));
            libraryBanks.push_back({category.m_name, code});
        }
    }
    const bool hadCategories = !m_categoryIds.empty();
    m_categoryIds.clear();
    if (banks == 1 && !libraryBanks.empty()) {
        for (const CBankRows::SLibraryBank& bank : libraryBanks)
            m_categoryIds.push_back(bank.code);
        m_categoryIds.push_back(-1);
        // Categories that appear start at the row for every category, so that nothing
        // seems to vanish from the list.
        if (!hadCategories || m_currentBank < 0 || static_cast<size_t>(m_currentBank) >= m_categoryIds.size())
            m_currentBank = static_cast<int>(m_categoryIds.size()) - 1;
    }

    std::vector<int> counts(banks + 1, 0);
    for (const auto& [where, file] : m_files) {
        if (where.bank >= 0 && static_cast<size_t>(where.bank) < banks)
            ++counts[static_cast<size_t>(where.bank)];
        ++counts[banks];
    }
    if (counts != m_bankFileCounts) {
        m_bankFileCounts = counts;
        const int selection = m_bankChoice->GetSelection();
        m_bankChoice->Clear();
        if (m_categoryIds.empty()) {
            for (size_t entry = 0; entry < banks; ++entry) {
                const auto bank = static_cast<size_t>(ChoiceToBank(static_cast<int>(entry)));
                m_bankChoice->Append(MakeChoiceLabel(m_info.banks[bank].GetLabel(), counts[bank]));
            }
            m_bankChoice->Append(MakeChoiceLabel("All", counts[banks]));
        }
        if (selection != wxNOT_FOUND && static_cast<unsigned>(selection) < m_bankChoice->GetCount())
            m_bankChoice->SetSelection(selection);
    }
    // In a single-bank library partition the rows are the library's categories.
    const size_t rows = m_categoryIds.empty() ? banks : m_categoryIds.size();
    if (m_currentBank < 0 || static_cast<size_t>(m_currentBank) > rows)
        m_currentBank = banks == 1 ? 0 : static_cast<int>(banks);
    if (static_cast<unsigned>(m_currentBank) < m_bankChoice->GetCount())
        m_bankChoice->SetSelection(BankToChoice(m_currentBank));
}

// The choice lists the banks in the order the list sorts them: by the key the model's
// location map gives each bank, where it has one. "All" and the categories of a library
// partition keep their places.
std::vector<int> CLibrarianCtrl::ChoiceOrder() const
{
    std::vector<int> order(m_info.RealBankCount());
    for (size_t bank = 0; bank < order.size(); ++bank)
        order[bank] = static_cast<int>(bank);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return m_list->MapBank(a) < m_list->MapBank(b); });
    return order;
}

int CLibrarianCtrl::ChoiceToBank(int entry) const
{
    const std::vector<int> order = ChoiceOrder();
    if (!m_categoryIds.empty() || entry < 0 || static_cast<size_t>(entry) >= order.size())
        return entry;
    return order[static_cast<size_t>(entry)];
}

int CLibrarianCtrl::BankToChoice(int bank) const
{
    const std::vector<int> order = ChoiceOrder();
    if (!m_categoryIds.empty())
        return bank;
    const auto found = std::find(order.begin(), order.end(), bank);
    return found == order.end() ? bank : static_cast<int>(found - order.begin());
}

void CLibrarianCtrl::SelectBank(int bank)
{
    const int banks = static_cast<int>(m_info.RealBankCount());
    m_currentBank = bank < 0 || bank > banks ? banks : bank;
    if (static_cast<unsigned>(m_currentBank) < m_bankChoice->GetCount())
        m_bankChoice->SetSelection(BankToChoice(m_currentBank));
    m_list->DeselectAll();
    Rebuild();
    NotifyBankChanged();
}

void CLibrarianCtrl::NotifyBankChanged()
{
    SendUpward(EVT_LIBRARIAN_BANK_CHANGED, m_currentBank);
}

wxString CLibrarianCtrl::LibraryName() const
{
    if (m_info.name == "Samp Lib")
        return "sample";
    return m_info.name == "Piano" ? wxString("piano") : m_info.name;
}

namespace {

// A library-bank key of the models holds the category in its low half and the
// sub-category in its high half; the library names a bank by the pair the other way round.
SoundLibrary::SBankCategory FromLibraryKey(int key)
{
    const auto bits = static_cast<uint32_t>(key);
    return {wxString(), static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
}

// A category id as files carry it: the category in its high half.
SoundLibrary::SBankCategory FromCategoryId(int32_t id)
{
    const auto bits = static_cast<uint32_t>(id);
    return {wxString(), static_cast<int16_t>(bits >> 16), static_cast<int16_t>(bits & 0xFFFF)};
}

// The model's groups name the bank they were asked about too: a bank listed twice would
// list its sounds twice.
void AppendOnce(std::vector<SoundLibrary::SBankCategory>& out, const SoundLibrary::SBankCategory& entry)
{
    for (const SoundLibrary::SBankCategory& listed : out)
        if (listed.m_categoryHigh == entry.m_categoryHigh && listed.m_categoryLow == entry.m_categoryLow)
            return;
    out.push_back(entry);
}

} // namespace

void CLibrarianCtrl::GetInstruments(std::vector<SoundLibrary::SBankCategory>& out) const
{
    out.clear();
    const Product::CProductBase* product = ConnectedProduct();
    if (m_categoryIds.empty()) {
        const int bank = GetCurrentBank();
        if (bank == -1 || bank == -2 || product == nullptr) {
            out.push_back(FromCategoryId(-1));
            return;
        }
        const auto kind = m_info.name == "Samp Lib" ? Product::CProductBase::LIBRARY_KIND_SAMPLE_LIBRARY
                                                    : Product::CProductBase::LIBRARY_KIND_OTHER;
        std::vector<int> keys;
        product->GetLibraryBanks(kind, bank, keys);
        for (const int key : keys)
            AppendOnce(out, FromLibraryKey(key));
    } else {
        // A single-bank library partition: the chosen categories, each with those the model
        // shows beside it; nothing chosen yet is every category.
        const std::vector<int32_t> chosen = m_chosenCategories.empty() ? std::vector<int32_t>{-1} : m_chosenCategories;
        for (const int32_t id : chosen) {
            AppendOnce(out, FromCategoryId(id));
            if (product == nullptr || id == -1)
                continue;
            std::vector<int> related;
            product->GetRelatedLibraryBanks(id, related);
            for (const int key : related)
                AppendOnce(out, FromLibraryKey(key));
        }
    }
    if (m_services.library == nullptr)
        return;
    std::vector<SoundLibrary::SBankCategory> named;
    m_services.library->GetCatalogue().GetBanks(LibraryName(), named);
    for (SoundLibrary::SBankCategory& entry : out)
        for (const SoundLibrary::SBankCategory& bank : named)
            if (bank.m_categoryHigh == entry.m_categoryHigh && bank.m_categoryLow == entry.m_categoryLow) {
                entry.m_name = bank.m_name;
                break;
            }
}

void CLibrarianCtrl::OnBankSelected(int row)
{
    // The bank list tells its listeners the current bank each time it is filled again:
    // that keeps the user's selection.
    if (row == m_currentBank)
        return;
    if (m_categoryIds.empty()) {
        SelectBank(row);
        return;
    }
    // A single-bank library partition: the rows are the library's categories.
    if (row >= 0 && static_cast<size_t>(row) < m_categoryIds.size())
        m_chosenCategories = {m_categoryIds[static_cast<size_t>(row)]};
    m_currentBank = row;
    m_list->DeselectAll();
    Rebuild();
    NotifyBankChanged();
}

void CLibrarianCtrl::OnBankChoice(wxCommandEvent&)
{
    SelectBank(ChoiceToBank(m_bankChoice->GetSelection()));
    if (IsShown())
        m_list->SetFocus();
}

void CLibrarianCtrl::OnSearchText(wxCommandEvent&)
{
    m_searchTimer->Start(kSearchDelayMs, wxTIMER_ONE_SHOT);
}

void CLibrarianCtrl::OnSearchKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    m_search->ChangeValue(wxString());
    m_services.SetStatus(wxString());
}

void CLibrarianCtrl::OnSearchTimer(wxTimerEvent&)
{
    Rebuild();
    const bool active = !m_search->GetValue().empty();
    if (active)
        m_services.SetStatus(CLibrarianTexts::MatchesText(m_matches));
    else if (m_searchActive)
        m_services.SetStatus(wxString());
    m_searchActive = active;
    SendUpward(EVT_LIBRARIAN_UPDATED, GetId());
}

void CLibrarianCtrl::SendUpward(wxEventType type, int value)
{
    wxCommandEvent event(type, GetId());
    event.SetInt(value);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void CLibrarianCtrl::RelayListEvent(wxCommandEvent& event)
{
    event.SetId(GetId());
    event.Skip();
    // However many changes arrive before the queue runs, the programs' dependencies are
    // gathered once, for the selection as it is by then.
    if (m_programSelectionQueued)
        return;
    m_programSelectionQueued = true;
    wxCommandEvent* selection = new wxCommandEvent(EVT_FILE_LIST_PROGRAM_SELECTION, GetId());
    selection->SetEventObject(this);
    wxQueueEvent(this, selection);
}

void CLibrarianCtrl::OnProgramSelection(wxCommandEvent&)
{
    m_programSelectionQueued = false;
    std::vector<const CFile*> selected;
    for (const SFileLocation& where : SelectedFiles())
        selected.push_back(m_files.Find(where));
    CProgramSelection::Get().Update(m_partition, selected);
}

void CLibrarianCtrl::Find()
{
    m_search->SetFocus();
    if (!m_search->GetValue().empty())
        m_search->SelectAll();
}

int CLibrarianCtrl::OnProgress(double percent)
{
    // The archive is unpacked on this thread: the window keeps answering meanwhile.
    wxYield();
    if (m_services.progress == nullptr)
        return 0;
    Progress::SOverallProgress progress;
    progress.percent = percent;
    progress.operation = Progress::kFeatureOperation;
    return m_services.progress->OnProgress(progress) == 1 ? 1 : 0;
}

void CLibrarianCtrl::OnTranscodeMessage(const wxString& text)
{
    m_services.SetStatus(text);
}

void CLibrarianCtrl::OnTranscodeProgress(int percent)
{
    m_services.ReportProgress(percent);
}

void CLibrarianCtrl::OnListCommand(wxCommandEvent& event)
{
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
        event.SetId(GetId());
        event.Skip();
    }
}

void CLibrarianCtrl::SelectLocations(const std::vector<SFileLocation>& locations)
{
    std::vector<SFileLocation> shown;
    const bool allBanks = IsAllBanksShown();
    for (const SFileLocation& where : locations) {
        if (where.partition != m_partition || (!allBanks && where.bank != m_currentBank))
            continue;
        const bool beyond = where.bank >= 0 && static_cast<size_t>(where.bank) < m_info.RealBankCount() &&
                            where.location >= m_info.banks[static_cast<size_t>(where.bank)].size;
        if (m_files.Find(where) != nullptr || beyond)
            shown.push_back(where);
    }
    m_list->ReselectLocations(shown);
}

} // namespace Orsk::FileManager::View
