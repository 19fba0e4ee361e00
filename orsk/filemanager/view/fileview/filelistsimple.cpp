/*
 * Fills a small report list from the instrument's files and answers questions about its rows. A
 * listing clears the old rows, appends new ones, then sets column widths and, for the info panel,
 * the list's own height. Names and banks come from the live partitions reached through ICommandEx,
 * while formats, icons and slot labels come from the current product's description. Row i of the
 * control and m_rows[i] describe the same file, so selection, icons and highlights are looked up
 * by row number without going back to the partitions.
 */
#include "orsk/filemanager/view/fileview/filelistsimple.h"

#include <algorithm>

#include "orsk/art/art.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager::View {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

namespace {

// The background of a row that shows a problem.
const wxColour kWarningBack(255, 224, 139);
constexpr int kMinNameWidth = 50;

// Returns the null partition rather than failing, so callers can chain calls on the result without
// a check. The sign is tested before the cast, where -1 would become a huge index.
const Product::SPartition& ModelPartition(int index)
{
    const Product::CProductBase* model = Product::GetProduct();
    if (!model || index < 0)
        return Product::SPartition::GetNull();
    return model->GetPartitionByIndex(static_cast<unsigned>(index));
}

// Null when the index is outside the source's partitions, which callers must test.
const CPartition* LivePartition(ICommandEx& source, int index)
{
    if (index < 0 || index >= source.GetPartitionCount())
        return nullptr;
    return std::as_const(source).GetPartition(index);
}

// An empty label stands for an absent partition or a bank past the last real one: with two real
// banks, 0 and 1 have labels and 2 gives none.
wxString BankLabel(const CPartition* live, int bank)
{
    if (!live || bank < 0 || static_cast<size_t>(bank) >= live->GetInfo().RealBankCount())
        return wxEmptyString;
    return live->GetInfo().banks[static_cast<size_t>(bank)].GetLabel();
}

// The columns every file row shares, formatted by the model's partition of the file.
void FillFileTexts(const CFile& file, const CPartition* live, bool withCategory, wxString (&texts)[8])
{
    // Only the bank label needs the live partition, so with a null one the other columns are still
    // filled. The slot and info texts are left to the caller.
    const Product::SPartition& model = ModelPartition(file.GetFileLocation().partition);
    texts[CFileListSimple::COLUMN_BANK] = BankLabel(live, file.GetBank());
    texts[CFileListSimple::COLUMN_LOCATION] = " " + model.FormatLocation(static_cast<uint32_t>(file.GetLocation()));
    texts[CFileListSimple::COLUMN_NAME] = file.GetName();
    texts[CFileListSimple::COLUMN_SIZE] = " " + model.FormatSize(static_cast<uint32_t>(file.GetSize()));
    if (withCategory)
        texts[CFileListSimple::COLUMN_CATEGORY] = " " + model.FormatCategory(static_cast<uint32_t>(file.GetCategory()));
}

} // namespace

CFileListSimple::CFileListSimple(wxWindow* parent, wxWindowID id, const wxSize& size, const SListOptions& options,
                                 const wxFont& font)
    : m_options(options), m_font(font)
{
    // Without wxLC_SINGLE_SEL a report list lets several rows be selected, which is what
    // MODE_MULTIPLE_SELECTION relies on.
    long style = wxLC_REPORT;
    if (options.m_mode == MODE_SINGLE_SELECTION)
        style |= wxLC_SINGLE_SEL;
    if (options.m_mode == MODE_INFO_PANEL)
        style |= wxBORDER_NONE;
    Create(parent, id, wxDefaultPosition, size, style, wxDefaultValidator, "listCtrl");
    // In the order of EColumn: a title's position is its column number.
    const char* titles[COLUMN_COUNT] = {"", "Slot", "Bank", "Loc", "Name", "Size", "Category", "Info"};
    for (int column = 0; column < COLUMN_COUNT; ++column)
        AppendColumn(titles[column], wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
    // The image list stays the icon cache's.
    SetImageList(Art::GetImageList(Art::GetInstance()), wxIMAGE_LIST_SMALL);
}

// Handed out by reference so that a caller can empty it; IconFor then fills it again as icons are
// asked for.
std::map<int, EIcon>& CFileListSimple::GetIconCache()
{
    static std::map<int, EIcon> cache;
    return cache;
}

// The key is the partition index alone, so an icon stored under one product keeps being returned
// until the cache is emptied.
EIcon CFileListSimple::IconFor(int partition)
{
    auto& cache = GetIconCache();
    if (const auto found = cache.find(partition); found != cache.end())
        return found->second;
    const EIcon icon = ModelPartition(partition).GetIcon();
    cache[partition] = icon;
    return icon;
}

wxBitmapBundle CFileListSimple::GetPartitionIcon(int partition)
{
    return Art::GetBitmapBundle(Art::GetInstance(), IconFor(partition), 32);
}

std::optional<EIcon> CFileListSimple::GetRowIcon(long row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return std::nullopt;
    return m_rows[static_cast<size_t>(row)].icon;
}

std::optional<SFileLocation> CFileListSimple::GetSelectedItem() const
{
    const long row = GetFirstSelected();
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return std::nullopt;
    return m_rows[static_cast<size_t>(row)].location;
}

// Rows without a location, such as a dependency that was not found, are passed over, so the result
// can be shorter than the selection.
std::vector<SFileLocation> CFileListSimple::GetSelectedLocations() const
{
    std::vector<SFileLocation> locations;
    for (long row = GetFirstSelected(); row >= 0; row = GetNextSelected(row))
        if (static_cast<size_t>(row) < m_rows.size() && m_rows[static_cast<size_t>(row)].location)
            locations.push_back(*m_rows[static_cast<size_t>(row)].location);
    return locations;
}

// Rows not wanted are deselected in the same pass. If two rows show the same file, both are
// selected.
void CFileListSimple::SelectLocations(const std::vector<SFileLocation>& locations)
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const std::optional<SFileLocation>& kept = m_rows[row].location;
        const bool wanted = kept && std::find(locations.begin(), locations.end(), *kept) != locations.end();
        Select(static_cast<long>(row), wanted);
    }
}

bool CFileListSimple::IsHighlighted(long row) const
{
    return row >= 0 && static_cast<size_t>(row) < m_rows.size() && m_rows[static_cast<size_t>(row)].highlighted;
}

void CFileListSimple::Begin()
{
    // Stays false until FinishLayout, which marks the listing as complete.
    m_filled = false;
    m_error = false;
    m_showSlotColumn = false;
    DeleteAllItems();
    m_rows.clear();
}

void CFileListSimple::AddRow(EIcon icon, const wxString (&texts)[COLUMN_COUNT],
                             const std::optional<SFileLocation>& location, bool highlighted)
{
    // Appending here and to m_rows below keeps both in step; a row inserted elsewhere or sorted
    // would break the lookups by row number. The icon's value serves as its index in the image
    // list.
    const long row = InsertItem(GetItemCount(), wxEmptyString, static_cast<int>(icon));
    for (int column = COLUMN_SLOT; column < COLUMN_COUNT; ++column)
        SetItem(row, column, texts[column]);
    SetItemFont(row, m_font);
    if (highlighted)
        SetItemBackgroundColour(row, kWarningBack);
    else if (m_options.m_mode == MODE_INFO_PANEL && GetParent())
        SetItemBackgroundColour(row, GetParent()->GetBackgroundColour());
    m_rows.push_back({location, highlighted, icon});
}

// LIST_NOTHING adds no rows and leaves the count at 0, which makes an info panel hide itself.
void CFileListSimple::ShowDependencies(const CFile& file, ICommandEx& source, EListing listing)
{
    Begin();
    m_count = 0;
    if (listing == LIST_DEPENDENCIES)
        ListDependencies(file, source);
    else if (listing == LIST_USERS)
        ListUsers(file, source);
    FinishLayout(listing);
}

void CFileListSimple::ListDependencies(const CFile& file, ICommandEx& source)
{
    const Product::SBankLayout& layout = ModelPartition(file.GetFileLocation().partition).GetBankLayout();
    m_showSlotColumn = layout.hasLabels;
    m_slotTitle = layout.slotNoun.empty() ? wxString("Slot") : layout.slotNoun;
    const std::vector<SDepSpec>& entries = file.GetDependencies();
    for (size_t i = 0; i < entries.size(); ++i) {
        const SDepSpec& entry = entries[i];
        // A skipped entry gets no row, but i still advances. If entry 1 is skipped, entry 2
        // becomes row 1 and still takes its label from layout entry 2.
        if (entry.partition == -1)
            continue;
        const CPartition* referenced = LivePartition(source, entry.partition);
        const Util::CDepInfo info(source, entry, referenced ? referenced->GetName() : wxString(),
                                  ModelPartition(entry.partition).GetItemNoun());
        wxString texts[COLUMN_COUNT];
        std::optional<SFileLocation> location;
        bool highlighted = false;
        const bool present = info.IsPresent();
        const CFile* used = nullptr;
        // Resolved also requires a file pointer, since the branch below reads the file through it.
        const bool resolved = present && info.Resolve(&used) && used;
        if (present)
            ++m_count;
        if (resolved) {
            FillFileTexts(*used, LivePartition(source, entry.partition), m_options.m_showCategory, texts);
            location = used->GetFileLocation();
        } else if (present) {
            highlighted = true;
        }
        // A present entry without its file is reported as not found and has no location. One whose
        // file exists but whose own references are incomplete keeps its location, yet is
        // highlighted too. In each case this text replaces the name set by FillFileTexts.
        if (present && !resolved) {
            texts[COLUMN_NAME] = "Not found: " + info.GetText();
        } else if (info.IsPartitionListed() && !info.IsResolvedDeep()) {
            texts[COLUMN_NAME] = info.GetText() + " missing piano/sample";
            highlighted = true;
        } else {
            texts[COLUMN_NAME] = info.GetText();
        }
        // The slot's name: the layout entry at the dependency's position names a label.
        if (m_showSlotColumn && i < layout.entryCount && i < layout.entries.size()) {
            // A negative or too large label index leaves the slot blank.
            const int32_t label = layout.entries[i].labelIndex;
            if (label >= 0 && static_cast<size_t>(label) < layout.labels.size())
                texts[COLUMN_SLOT] = layout.labels[static_cast<size_t>(label)];
        }
        AddRow(IconFor(info.GetPartitionIndex()), texts, location, highlighted);
    }
}

void CFileListSimple::ListUsers(const CFile& file, ICommandEx& source)
{
    std::vector<SFileLocation> users;
    // A search that did not finish sets the error flag, but the users it did return are still
    // counted and listed.
    m_error = Util::FindReferencingFiles(source, file.GetFileLocation(), users) != Util::REFERENCES_DONE;
    m_count = static_cast<int>(users.size());
    for (const SFileLocation& where : users) {
        const CPartition* live = LivePartition(source, where.partition);
        CFile* user = nullptr;
        wxString texts[COLUMN_COUNT];
        // The failed lookup keeps its row, so the rows match m_count, but without a location it
        // cannot be returned as a selected file.
        if (!live || live->FindFileByLocation(where, user) != CPartition::PARTITION_DONE) {
            texts[COLUMN_NAME] = "ERROR: refPart.GetFile failed";
            AddRow(ICON_WARNING, texts, std::nullopt, false);
            continue;
        }
        // The category is always written here; FinishLayout gives its column no width when the
        // option is off.
        FillFileTexts(*user, live, true, texts);
        AddRow(IconFor(where.partition), texts, where, false);
    }
}

void CFileListSimple::ShowPartitionFiles(ICommandEx& source, int partition)
{
    Begin();
    const CPartition* live = LivePartition(source, partition);
    if (live) {
        // The search for users runs once per file, so it is done only where its result is shown.
        const bool withInfo = m_options.m_showInfo && live->GetName() == "Samp Lib";
        const uint32_t block = live->GetProperties().eraseBlockSize;
        const uint32_t overhead = live->GetProperties().secondProperty;
        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const CFile& file = *it->second;
            wxString texts[COLUMN_COUNT];
            FillFileTexts(file, live, m_options.m_showCategory, texts);
            // What the file takes on the instrument: whole blocks. A partition that reports
            // no block size shows the file's own size.
            uint64_t taken = static_cast<uint32_t>(file.GetSize());
            // Rounds up to whole blocks, in 64 bits so the sum cannot wrap. With block 512 and
            // overhead 24, size 1000 gives 1535 / 512 = 2 blocks, 1024; size 1001 gives 3 blocks,
            // 1536.
            if (block > 0)
                taken = (taken + overhead + block - 1) / block * block;
            // Replaces the size from FillFileTexts; the limit keeps the cast to 32 bits from
            // wrapping.
            texts[COLUMN_SIZE] = " " + ModelPartition(partition).FormatSize(static_cast<uint32_t>(std::min<uint64_t>(taken, UINT32_MAX)));
            if (withInfo) {
                std::vector<SFileLocation> users;
                // One failed search flags the whole listing, leaves this row's info blank and lets
                // the remaining files follow.
                if (Util::FindReferencingFiles(source, file.GetFileLocation(), users) != Util::REFERENCES_DONE)
                    m_error = true;
                else if (users.empty())
                    texts[COLUMN_INFO] = "Not used by any program";
            }
            AddRow(IconFor(partition), texts, file.GetFileLocation(), false);
        }
    }
    FinishLayout(LIST_NOTHING);
}

void CFileListSimple::FinishLayout(EListing listing)
{
    const bool infoPanel = m_options.m_mode == MODE_INFO_PANEL;
    m_filled = true;
    // Returning here also guarantees at least one row for the height measured below. A later
    // listing with rows shows the panel again.
    if (infoPanel && GetItemCount() == 0) {
        Hide();
        return;
    }
    const bool slotColumn = listing == LIST_DEPENDENCIES && m_showSlotColumn;
    // The title must be set before the widths, which are measured with the header text.
    if (slotColumn) {
        wxListItem title;
        title.SetMask(wxLIST_MASK_TEXT);
        title.SetText(m_slotTitle);
        SetColumn(COLUMN_SLOT, title);
    }
    Show();
    if (GetParent())
        SetBackgroundColour(GetParent()->GetBackgroundColour());
    const bool shown[COLUMN_COUNT] = {true, slotColumn, m_options.m_showBank, true, true,
                                      m_options.m_showSize, m_options.m_showCategory, m_options.m_showInfo};
    // Unwanted columns get width 0 instead of being removed, so the EColumn numbers stay valid.
    for (int column = 0; column < COLUMN_COUNT; ++column)
        SetColumnWidth(column, shown[column] ? wxLIST_AUTOSIZE_USEHEADER : 0);
    if (!infoPanel)
        return;
    Disable();
    wxRect last;
    if (GetItemRect(GetItemCount() - 1, last)) {
        // GetBottom is the last pixel inside the row: a bottom of 59 means a height of 60. Equal
        // minimum and maximum heights hold the panel to its rows, while -1 leaves the width free.
        const wxSize fixed(-1, last.GetBottom() + 1);
        SetMinSize(fixed);
        SetMaxSize(fixed);
        SetSize(wxSize(GetSize().x, fixed.y));
    }
    // The name column takes what the visible columns leave of the client width.
    int sum = 0;
    for (int column = COLUMN_ICON; column <= COLUMN_NAME; ++column)
        sum += GetColumnWidth(column);
    const int client = GetClientSize().x;
    // With client width 300 and sum 340, a name column of 120 shrinks to 80; one of 80 would come
    // to 40 and is held at 50. With sum 250 the 120 grows to 170.
    if (client > 0 && sum != client)
        SetColumnWidth(COLUMN_NAME, std::max(kMinNameWidth, GetColumnWidth(COLUMN_NAME) - (sum - client)));
}

} // namespace Orsk::FileManager::View
