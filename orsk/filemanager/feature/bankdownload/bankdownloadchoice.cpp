/*
 * Keeps the state behind a bank download dialog: the rows, the selection, the files to send, the
 * warning and whether download is enabled. The constructor fills the rows, and SetSourceFiles
 * converts and checks the files. Changes of source, row or replace choice then run through
 * UpdateFileLists, which filters the files before the destination is checked. That check can
 * switch between one bank and the whole partition, and then recomputes the lists itself. Rows and
 * bank numbers can differ, so they are converted through the model's table.
 */
#include "orsk/filemanager/feature/bankdownload/bankdownloadchoice.h"

#include <algorithm>
#include <utility>

#include <wx/filename.h>

#include "orsk/filemanager/bankrow.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/util/soundtransfer/autodeletetexts.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/prompt/iprompt.h"
#include "programconverter/service/programconverter.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SPartitionInfo;

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

// Only the ending is returned; a count of zero takes the plural.
wxString Plural(int64_t count) { return count == 1 ? wxString() : wxString(wxS("s")); }

// The bytes a file of that size takes in the partition: whole blocks, with the per-file
// overhead. Sizes of several gigabytes add up, so the sums are 64-bit.
uint64_t RoundedSize(int64_t size, const SPartitionInfo& info)
{
    // A negative size counts as zero but still pays the overhead. With 4096-byte blocks, a size of
    // 5000 and an overhead of 96, 5096 bytes become 2 blocks, or 8192 bytes. With no block size
    // the sum is returned unrounded.
    const uint64_t bytes = static_cast<uint64_t>(std::max<int64_t>(size, 0)) + info.secondProperty;
    const uint64_t block = info.eraseBlockSize;
    return block == 0 ? bytes : (bytes + block - 1) / block * block;
}

// A negative count must become zero here, since a plain cast would make it an enormous amount of
// free space.
uint64_t Blocks(int32_t count) { return count > 0 ? static_cast<uint64_t>(count) : 0; }

// The banks a download goes into: all of them (kAllBanks) or one, replaced or added to.
struct SBanksChecked {
    // The number of banks in the partition, which bounds the loop over the bank records; it is not
    // the number of banks chosen.
    unsigned count;
    int bank;
    // When set, the files in the chosen banks count as gone, for locations and for bytes.
    bool replace;
};

// Whether the banks have a location for each file; says why not.
void CheckLocations(const CPartition& live, const SBanksChecked& banks, int64_t files, const wxString& noun,
                    CBankDownloadChoice::SDestinationCheck& result)
{
    const SPartitionInfo& info = live.GetProperties();
    int64_t free = 0;
    int64_t capacity = 0;
    for (unsigned i = 0; i < banks.count; ++i) {
        // With all banks chosen no bank is skipped, and free and capacity become sums over the
        // partition.
        if (banks.bank != CBankDownloadChoice::kAllBanks && static_cast<unsigned>(banks.bank) != i)
            continue;
        const int64_t size = info.banks[i].size;
        // A bank of 128 locations holding 100 files has 28 free when adding, but all 128 when
        // replacing.
        free += size - (banks.replace ? 0 : static_cast<int64_t>(CountFilesInBank(live, static_cast<int>(i))));
        capacity += size;
    }
    if (files <= free)
        return;
    const wxString subject = banks.bank == CBankDownloadChoice::kAllBanks ? wxS("Partition") : wxS("Bank");
    result.ok = false;
    // When replacing, free equals the full capacity, so it can be quoted as the most the banks can
    // contain.
    if (banks.replace) {
        result.text =
            wxString::Format(wxS("%s can only contain %lld %ss"), subject, static_cast<long long>(free), noun);
        return;
    }
    // With a capacity of 10, 4 of them free and 20 files, need is 16, more than the capacity, so
    // the text says the locations do not exist. With 12 files need is 8, and the text asks for 8
    // additional free ones.
    const int64_t need = files - free;
    result.text = wxString::Format(capacity < need ? wxS("%s does not have %lld location%s")
                                                   : wxS("%s requires %lld additional free location%s"),
                                   subject, static_cast<long long>(need), need >= 2 ? wxString(wxS("s")) : wxString());
}


// The files of a bank that nothing on the instrument uses, in place order, at most count.
std::vector<wxString> UnusedFilesOfBank(ICommandEx& command, const CPartition& live, int bank, int64_t count)
{
    // Stops as soon as count names are found, which also spares the search for users of the
    // remaining files. Fewer names come back when the bank has fewer unused files.
    std::vector<wxString> names;
    for (auto it = live.FilesBegin(); it != live.FilesEnd() && static_cast<int64_t>(names.size()) < count; ++it) {
        if (it->second->GetBank() != bank)
            continue;
        std::vector<Protocol::FileTransfer::SFileLocation> users;
        Util::FindReferencingFiles(command, it->second->GetFileLocation(), users);
        if (users.empty())
            names.push_back(it->second->GetName());
    }
    return names;
}

// Files that may go only to the bank their files name cannot be sent elsewhere when it is
// full: the user learns which bank that is, how many of its files to remove, and which of
// them nothing uses. Empty when the bank has room.
wxString LockedBankAdvice(ICommandEx& command, const CPartition& live, int bank, int64_t files, const wxString& noun)
{
    // The bank is used as an index unchecked, so it must be a valid one; SetSourceFiles locks only
    // a bank below m_bankCount.
    const SPartitionInfo& info = live.GetProperties();
    // Held at zero, so that a bank reporting more files than locations reads as full.
    const int64_t free = std::max<int64_t>(
        0, info.banks[static_cast<size_t>(bank)].size - static_cast<int64_t>(CountFilesInBank(live, bank)));
    if (files <= free)
        return wxString();
    // A label that says "Bank" already is not said twice ("bank Bank D").
    wxString label = info.banks[static_cast<size_t>(bank)].GetLabel();
    // Bank numbers start at 0 inside and at 1 for the user: bank 3 without a label is shown as
    // "bank 4".
    if (label.empty())
        label = wxString::Format(wxS("bank %d"), bank + 1);
    else if (!label.Lower().StartsWith(wxS("bank ")))
        label = wxS("bank ") + label;
    // With 16 locations, 14 files in them and 5 to add, 2 are free and 3 files have to go.
    const int64_t lacking = files - free;
    wxString text = files == 1 ? wxString::Format(wxS("This %s goes to %s, which its file names"), noun, label)
                               : wxString::Format(wxS("These %ss go to %s, which their files name"), noun, label);
    text += free == 0 ? wxString(wxS(", and it is full. "))
                      : wxString::Format(wxS(", and it has room for %lld more. "), static_cast<long long>(free));
    text += wxString::Format(wxS("Remove %lld %s%s from %s to make room"), static_cast<long long>(lacking), noun,
                             Plural(lacking), label);
    // Asks for no more names than must be removed. The list can be shorter than that, and then
    // names only those nothing uses.
    const std::vector<wxString> unused = UnusedFilesOfBank(command, live, bank, lacking);
    if (unused.empty())
        return text + wxS("; every ") + noun + wxS(" there is in use");
    text += wxS("; nothing uses ");
    // The first name gets no separator, the last one " or ", those between a comma: three names
    // read "a", "b" or "c".
    for (size_t i = 0; i < unused.size(); ++i)
        text += (i == 0 ? wxString() : i + 1 == unused.size() ? wxString(wxS(" or ")) : wxString(wxS(", "))) +
                wxS("\"") + unused[i] + wxS("\"");
    return text + wxS(" there");
}

// Whether the partition has the room the files take; says how much more is needed.
void CheckSizes(const CPartition& live, const CLocalFileCollection& files, const SBanksChecked& banks,
                Prompt::IPrompt& prompt, CBankDownloadChoice::SDestinationCheck& result)
{
    // Runs after CheckLocations on the same result, so it has to add to an objection already there
    // instead of overwriting it.
    const SPartitionInfo& info = live.GetProperties();
    uint64_t required = 0;
    for (const CLocalFilePtr& file : files) {
        FileStream::EResult status = FileStream::FS_SUCCESS;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        // One unreadable file ends the check and blocks the download. The reason goes to the
        // message box, and nothing about it is added to the warning text.
        if (meta == nullptr || status != FileStream::FS_SUCCESS) {
            Prompt::SMessage message;
            message.text = file->GetErrorMessage();
            message.caption = wxS("File Error");
            message.icon = Prompt::ICON_ERROR;
            prompt.ShowMessage(message);
            result.ok = false;
            return;
        }
        required += RoundedSize(meta->GetSize(), info);
    }
    // Deleted blocks count as room along with the free ones. The block size is widened first, so
    // the product is computed in 64 bits.
    uint64_t available = static_cast<uint64_t>(info.eraseBlockSize) *
                         (Blocks(info.usage[SPartitionInfo::USAGE_FREE_BLOCKS]) +
                          Blocks(info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS]));
    // What the bank download removes first makes room too.
    if (banks.replace)
        for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it)
            if (banks.bank == CBankDownloadChoice::kAllBanks || it->second->GetBank() == banks.bank)
                available += RoundedSize(it->second->GetSize(), info);
    // Also keeps the unsigned subtraction below from wrapping around.
    if (available >= required)
        return;
    const double missing = static_cast<double>(required - available) / kMegabyte;
    // ok still tells whether the locations were enough, so it must be read before it is cleared.
    // If they were not, the size follows on a second line, beginning with "and".
    result.text += result.ok ? wxString::Format(wxS("%.1f MB additional free space required"), missing)
                             : wxString::Format(wxS("\nand %.1f MB additional free space"), missing);
    result.ok = false;
}

} // namespace

// The bank count has to be known before the rows are filled, because it sets how many there are
// and which banks the table may lead to.
CBankDownloadChoice::CBankDownloadChoice(ICommandEx& command, Prompt::IPrompt& prompt, unsigned partition, int bank,
                                         const wxString& noun, bool replace)
    : m_command(command), m_prompt(prompt), m_partition(partition), m_initialBank(bank), m_noun(noun),
      m_files(command, prompt, partition), m_replaceChecked(replace)
{
    // The instrument's bank count is not trusted beyond the bank records it sent.
    if (const CPartition* live = GetLive())
        m_bankCount = static_cast<unsigned>(live->GetProperties().RealBankCount());
    FillBanks();
}

const CPartition* CBankDownloadChoice::GetLive() const
{
    // Looked up anew on each call instead of being kept, since the partition can go away with the
    // instrument; callers have to expect null.
    return std::as_const(m_command).GetPartition(static_cast<int>(m_partition));
}

const Product::SPartition& CBankDownloadChoice::GetModel() const { return Util::ModelPartition(GetLive()); }

// Row r shows bank MapLocation(r); the model's table is its own inverse. A table entry
// outside the instrument's banks is not followed: the row then stands for its own bank.
int CBankDownloadChoice::RowOfBank(int bank) const
{
    // The row for all banks comes directly after the bank rows, so its index equals m_bankCount.
    // While it is not there, the first row is given instead.
    if (bank == kAllBanks)
        return m_rows.size() > m_bankCount ? static_cast<int>(m_bankCount) : 0;
    if (bank < 0 || static_cast<unsigned>(bank) >= m_bankCount)
        return 0;
    // If the table swaps banks 0 and 2, bank 2 is found in row 0 and bank 0 in row 2.
    const uint32_t row = GetModel().MapLocation(static_cast<uint32_t>(bank));
    return row < m_bankCount ? static_cast<int>(row) : bank;
}

// The reverse of RowOfBank. A row the table leads outside the known banks stands for the bank of
// its own number, as it does when the rows are filled.
int CBankDownloadChoice::GetSelectedBank() const
{
    if (m_wholePartition && static_cast<unsigned>(m_row) == m_bankCount)
        return kAllBanks;
    const int32_t bank = GetModel().UnmapLocation(m_row);
    return bank >= 0 && static_cast<unsigned>(bank) < m_bankCount ? bank : m_row;
}

void CBankDownloadChoice::FillBanks()
{
    m_rows.clear();
    const CPartition* live = GetLive();
    for (unsigned row = 0; row < m_bankCount; ++row) {
        uint32_t bank = GetModel().MapLocation(row);
        if (bank >= m_bankCount)
            bank = row;
        m_rows.push_back(BankRowText(*live, static_cast<int>(bank), m_noun));
    }
    // Done after the rows exist, because RowOfBank looks at their number when all banks are asked
    // for.
    m_row = RowOfBank(m_initialBank);
}

// m_rows holds m_bankCount entries, or one more with the row for all banks. Adding it a second
// time changes nothing.
void CBankDownloadChoice::SetAllBanksRow(bool add)
{
    if (add) {
        if (m_rows.size() > m_bankCount)
            return;
        // A partition gone with the instrument holds nothing.
        static const CPartition gone;
        const CPartition* live = GetLive();
        m_rows.push_back(BankRowText(live != nullptr ? *live : gone, kAllBanks, m_noun));
    } else {
        m_rows.resize(m_bankCount);
        // The selection stood on the row just removed, so it moves to the first bank.
        if (static_cast<unsigned>(m_row) >= m_bankCount)
            m_row = 0;
    }
}

// Only moves the selection. The file lists and the warning depend on it, so a caller has to run
// UpdateFileLists afterwards, as SelectRow does.
void CBankDownloadChoice::SelectBank(int bank) { m_row = RowOfBank(bank); }

void CBankDownloadChoice::SelectRow(int row)
{
    // An index without a row, such as -1 for no selection, leaves everything as it was.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return;
    m_row = row;
    UpdateFileLists();
}

void CBankDownloadChoice::SetReplaceChecked(bool replace)
{
    // Which files go down depends on this choice, so the lists are filtered again and not just the
    // warning.
    m_replaceChecked = replace;
    UpdateFileLists();
}

// Files that need no conversion are passed on unchanged and come first; converted ones are added
// after them, so the order can differ from that of the source.
CLocalFileCollection CBankDownloadChoice::ConvertPrograms(const CLocalFileCollection& files)
{
    CLocalFileCollection ready = files;
    ready.Clear();
    CLocalFileCollection toConvert;
    const int productId = Product::GetProductId();
    programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
    for (const CLocalFilePtr& file : files) {
        if (converter.IsSourceExtension(productId, file->GetExt()))
            toConvert.Add(file);
        else
            ready.Add(file);
    }
    if (toConvert.Size() == 0)
        return ready;
    // The conversion lets events through (its boxes, its progress): the dialog must not
    // end meanwhile.
    CLocalFileCollection converted;
    m_converting = true;
    // Every result except a cancel keeps the files that came back, so files needing no conversion
    // and those already converted still go down when others fail.
    const int result = converter.ConvertFiles(m_noun, productId, toConvert, converted);
    m_converting = false;
    // The user cancelled at the conversion's result: what it made does not go down.
    if (result != programConverter::CProgramConverter::RESULT_CANCELLED)
        for (const CLocalFilePtr& file : converted)
            ready.Add(file);
    return ready;
}

// The results of the earlier source are cleared before the new ones are set; a lock or a blocked
// replacement left standing would otherwise apply to the wrong files.
void CBankDownloadChoice::SetSourceFiles(const CLocalFileCollection& files)
{
    m_files.SetSource(ConvertPrograms(files));
    CFileList::SBankCheck check;
    // The banks are examined only if the types are accepted, and otherwise the switch below
    // handles the type result.
    CFileList::ECheckResult result = m_files.CheckTypes();
    if (result == CFileList::CHECK_OK)
        result = m_files.CheckBanks(check);
    m_spansBanks = false;
    m_replaceBlocked = false;
    m_lockedBank = -1;
    switch (result) {
    case CFileList::CHECK_OK:
        // The files go back to the bank they came from; a bank the partition lacks (or
        // none stored) leaves the choice to the user.
        if (check.bankLocked && check.bank >= 0 && static_cast<unsigned>(check.bank) < m_bankCount) {
            // Remembered besides being selected: it keeps the bank list disabled, brings the
            // selection back when whole-partition mode ends, and allows the advice about a full
            // bank.
            m_lockedBank = check.bank;
            SelectBank(check.bank);
        }
        break;
    case CFileList::CHECK_MANY_BANKS:
        // FollowWholePartition reads this, and goes over to the whole partition even when the
        // files would fit into one bank.
        m_spansBanks = true;
        // Only files sorted into folders named like their banks may replace every bank:
        // otherwise there is no telling that the source is a whole partition.
        m_replaceBlocked = !check.bankFolders;
        break;
    default:
        m_files.Clear();
        break;
    }
    // Uses the mode of the previous source. If the new one changes it, FollowWholePartition sets
    // this again during the update below.
    m_bankListEnabled = !m_wholePartition && m_lockedBank < 0;
    UpdateFileLists();
}

// To be called after any change to the source, the selected row or the mode. The filter takes all
// three into account, and the controls are derived from its outcome, so the order matters.
void CBankDownloadChoice::UpdateFileLists()
{
    m_files.Filter(m_wholePartition, IsReplace(), GetSelectedBank());
    UpdateControls();
}

void CBankDownloadChoice::UpdateControls()
{
    // CheckDestination may have gone through UpdateFileLists and back into this method. The nested
    // call has then set the button and the warning, and this check holds nothing to show.
    SDestinationCheck check;
    // A switch of mode has recomputed everything for the new mode already.
    if (CheckDestination(check))
        return;
    // An empty list keeps the download disabled even when the destination has no objection.
    m_downloadEnabled = GetFilesToDownload().Size() > 0 && check.ok;
    if (m_wholePartition && !m_replaceBlocked && m_replaceChecked)
        m_warning = check.ok ? wxString(wxS("This will replace all banks.")) : check.text;
    else
        m_warning = check.ok ? wxString() : check.text;
}

// Goes over to the whole partition when the files are too many for a bank or come from several,
// and back when neither holds. Returns true only after a switch, when everything has been
// recomputed.
bool CBankDownloadChoice::FollowWholePartition()
{
    const CLocalFileCollection& source = m_files.GetSource();
    const CPartition* live = GetLive();
    // The first bank's size serves as the measure: with 128 locations, 128 files still count as
    // one bank's worth and 129 as a whole partition.
    const int64_t firstBank = live != nullptr && m_bankCount > 0 ? live->GetProperties().banks[0].size : 0;
    const bool whole = m_bankCount > 0 && (static_cast<int64_t>(source.Size()) > firstBank || m_spansBanks);
    // This ends the recursion: UpdateFileLists below comes back here, finds the mode already set
    // and returns false. The mode therefore has to be stored before that call.
    if (whole == m_wholePartition)
        return false;
    m_wholePartition = whole;
    if (whole) {
        // Replacing is ticked on entering this mode, unless the source cannot be shown to be a
        // whole partition. On the way back the tick is left as it is.
        m_replaceChecked = !m_replaceBlocked;
        // The row must exist before it is selected, or RowOfBank would fall back to the first
        // bank.
        SetAllBanksRow(true);
        SelectBank(kAllBanks);
    } else {
        SetAllBanksRow(false);
        m_row = m_lockedBank >= 0 ? RowOfBank(m_lockedBank) : 0;
    }
    m_bankListEnabled = !whole && m_lockedBank < 0;
    UpdateFileLists();
    return true;
}

// Returns true when the mode was switched; result is then not filled in and must not be used.
// False means that result belongs to the current mode.
bool CBankDownloadChoice::CheckDestination(SDestinationCheck& result)
{
    if (FollowWholePartition())
        return true;
    const CLocalFileCollection& download = GetFilesToDownload();
    // There are source files but the filter left none of them. The text has its own full stop, as
    // this return skips the one added at the end.
    if (download.Size() == 0 && m_files.GetSource().Size() > 0) {
        result.ok = false;
        result.text = wxS("All ") + GetModel().GetItemNoun() + wxS("s are already downloaded.");
        return false;
    }
    const CPartition* live = GetLive();
    if (live == nullptr)
        return false;
    const SBanksChecked banks{m_bankCount, GetSelectedBank(), IsReplace()};
    CheckLocations(*live, banks, static_cast<int64_t>(download.Size()), m_noun, result);
    // For files tied to this bank the general text would not help, as they cannot go to another
    // one. The advice takes its place before the size check, which may append to it.
    if (!result.ok && m_lockedBank >= 0 && !banks.replace && banks.bank == m_lockedBank)
        if (const wxString advice = LockedBankAdvice(m_command, *live, m_lockedBank,
                                                     static_cast<int64_t>(download.Size()), m_noun);
            !advice.empty())
            result.text = advice;
    // A partition counted in locations has had its full check by now, so the bytes are not
    // compared.
    if (!live->GetProperties().HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED))
        CheckSizes(*live, download, banks, m_prompt, result);
    // Added once here, because the text can be put together from a location part and a size part.
    if (!result.text.empty())
        result.text += wxS(".");
    return false;
}

wxString CBankDownloadChoice::GetTitle() const { return Util::MakeTitleCase(m_noun) + wxS(" Download"); }

wxString CBankDownloadChoice::GetDescription() const
{
    return wxS("This will download ") + m_noun + wxS("s to the destination bank in instrument.");
}

wxString CBankDownloadChoice::GetSourceText() const
{
    const CLocalFileCollection& source = m_files.GetSource();
    if (source.Size() == 0)
        return wxS("Please browse for ") + m_noun + wxS("s to download.");
    const auto count = static_cast<int>(source.Size());
    // Counts the source files that are not sent. With 10 source files of which 7 go down, the text
    // ends in "(3 already downloaded)".
    const auto left = count - static_cast<int>(GetFilesToDownload().Size());
    if (left == 0)
        return wxString::Format(wxS("%d %s%s"), count, m_noun, Plural(count));
    return wxString::Format(wxS("%d %s%s (%d already downloaded)"), count, m_noun, Plural(count), left);
}

// An empty text means that no question is needed; ConfirmDownload relies on this when files are
// only added.
wxString CBankDownloadChoice::GetConfirmation() const
{
    if (!IsReplace())
        return wxString();
    return wxS("This will replace all ") + m_noun + wxS("s in ") +
           (GetSelectedBank() == kAllBanks ? wxS("all banks") : wxS("the destination bank")) +
           wxS(".\n\nDo you wish to continue?");
}

bool CBankDownloadChoice::ConfirmDownload()
{
    const wxString question = GetConfirmation();
    if (question.empty())
        return true;
    Prompt::SMessage message;
    message.text = question;
    message.caption = wxS("Bank Download");
    message.buttons = Prompt::BUTTONS_YES_NO;
    // Pressing Enter by habit must not replace a bank, so No is preselected.
    message.noDefault = true;
    message.icon = Prompt::ICON_QUESTION;
    return m_prompt.ShowMessage(message) == Prompt::ANSWER_YES;
}

namespace {

// The folder items of the details tree, by their path below the common folder; the root has
// the empty path.
class CDetailFolders {
public:
    // The items belong to the caller and are shared with it. Folders are remembered by their index
    // in that list, so it may only be appended to while this object is in use.
    explicit CDetailFolders(std::vector<CBankDownloadChoice::SDetailItem>& items) : m_items(items) {}
    // The item of the folder the file lies in (relative to the common folder), after the
    // items of the folders on its path that had none yet.
    int ItemOf(const wxFileName& relative);
    int Created() const { return m_created; }

private:
    // -2 for a path without an item.
    int Find(const wxString& path) const;

    std::vector<CBankDownloadChoice::SDetailItem>& m_items;
    // Begins with the root, whose index -1 means no parent. Files directly in the common folder
    // therefore get no folder item.
    std::vector<std::pair<int, wxString>> m_folders{{-1, wxString()}};
    int m_created = 0;
};

// Searched from the newest entry back, so a folder just added is found first. The failure value is
// -2 because -1 already stands for the root.
int CDetailFolders::Find(const wxString& path) const
{
    for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
        if (it->second == path)
            return it->first;
    return -2;
}

// For a file in A/B/C when only A has an item, the path is cut to A/B, then to A, which is found.
// It contains no separator, so existing is 1, and the second loop creates B below A and C below B.
int CDetailFolders::ItemOf(const wxFileName& relative)
{
    const wxString separator(wxFileName::GetPathSeparator());
    const wxArrayString dirs = relative.GetDirs();
    wxString key = relative.GetPath();
    const int known = Find(key);
    if (known != -2)
        return known;
    int parent = -1;
    size_t existing = 0;
    // The deepest folder of the path that already has an item.
    for (size_t cut = key.find_last_of(separator); cut != wxString::npos; cut = key.find_last_of(separator)) {
        key = key.substr(0, cut);
        const int found = Find(key);
        if (found != -2) {
            parent = found;
            existing = static_cast<size_t>(std::count(key.begin(), key.end(), separator[0])) + 1;
            break;
        }
    }
    // Rebuilt level by level with the same separator as the path looked up, so that later files in
    // these folders find them.
    wxString running;
    for (size_t level = 0; level < dirs.size(); ++level) {
        running += (level == 0 ? wxString() : separator) + dirs[level];
        if (level < existing)
            continue;
        m_items.push_back(CBankDownloadChoice::SDetailItem{parent, dirs[level], View::ICON_FOLDER, false});
        parent = static_cast<int>(m_items.size()) - 1;
        m_folders.emplace_back(parent, running);
        ++m_created;
    }
    return parent;
}

} // namespace

CBankDownloadChoice::SDetails CBankDownloadChoice::BuildDetails() const
{
    SDetails details;
    const CLocalFileCollection& source = m_files.GetSource();
    const CLocalFileCollection& download = GetFilesToDownload();
    const CLocalFileCollection& changed = m_files.GetChanged();
    const View::EIcon icon = GetModel().GetIcon();
    // Folders are shown relative to the folder all source files share, which keeps the path
    // leading to it out of the tree.
    const wxString base = source.GetCommonFolder().GetPath();
    CDetailFolders folders(details.items);
    for (const CLocalFilePtr& file : source) {
        wxFileName relative(file->GetFullPath());
        relative.MakeRelativeTo(base);
        // The folder items are created before the file's own item is appended, so a parent always
        // has a lower index than its children.
        SDetailItem item{folders.ItemOf(relative), file->GetName(), icon, false};
        // Equal sizes mean the filter left nothing out, so the search for the single file can be
        // skipped.
        if (download.Size() == source.Size() || download.Contains(file)) {
            if (changed.Contains(file))
                item.label += wxS(" (already downloaded, but content differs)");
        } else {
            item.label += wxS(" (already downloaded)");
            // Files that are not sent stay in the tree, greyed, so it still shows the complete
            // source.
            item.grey = true;
        }
        details.items.push_back(item);
    }
    const auto count = static_cast<int>(download.Size());
    details.summary = wxString::Format(wxS("%d %s%s"), count, m_noun, Plural(count));
    // Counts the folder items made for the whole source, parents included: a single file in A/B
    // gives two folders.
    if (folders.Created() > 0)
        details.summary += wxString::Format(wxS(" in %d folder%s"), folders.Created(), Plural(folders.Created()));
    details.summary += wxS(" to download:");
    return details;
}

} // namespace Orsk::FileManager::Feature
