/*
 * Works out whether a sound bundle fits the instrument's partitions and words the verdict for the
 * wizard. The bundle's file tree is first summed into one need per partition folder, in locations
 * or bytes depending on the partition, with files already on the instrument costing nothing. Check
 * then compares each need with the room there is. A location shortage clears the fit flags unless
 * it is waived for a converted bundle, while a byte shortage goes to the restore object as a
 * request for removals.
 */
#include "orsk/bundlefit/bankfitcheck.h"

#include <utility>

#include <wx/filename.h>

#include "orsk/filemanager/bankrow.h"
#include "orsk/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/partition.h"
#include "orsk/transfercheck/filecompare.h"
#include "orsk/soundtransfer/restore.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::FileManager::Feature::BundleDialog {

using Protocol::FileTransfer::SPartitionInfo;

namespace {

constexpr std::size_t kWrapWidth = 30;
constexpr double kMegabyte = 1048576.0;

// Passes over empty slots, and the first match wins. index is written on a match and otherwise
// keeps the caller's value.
const CPartition* FindLive(ICommandEx& command, const wxString& name, int& index)
{
    for (int i = 0; i < command.GetPartitionCount(); ++i) {
        const CPartition* partition = std::as_const(command).GetPartition(i);
        if (partition != nullptr && partition->GetName() == name) {
            index = i;
            return partition;
        }
    }
    return nullptr;
}

// The flag picks the unit of a need: one location per file when set, bytes when not. The two must
// not be mixed in one comparison.
bool IsLocationCounted(const CPartition& partition)
{
    return partition.GetProperties().HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED);
}

// A negative count becomes 0; cast straight to unsigned it would turn into a huge amount of space.
std::uint64_t Blocks(std::int32_t count)
{
    return count > 0 ? std::uint64_t(count) : 0;
}

// Free and erasable space: deleted blocks come back before the download writes.
std::uint64_t FreeBytes(const CPartition& partition)
{
    const auto& usage = partition.GetUsage();
    return (Blocks(usage[SPartitionInfo::USAGE_FREE_BLOCKS]) + Blocks(usage[SPartitionInfo::USAGE_DELETED_BLOCKS])) *
           partition.GetProperties().eraseBlockSize;
}

// Shortages are counted so: one location, two locations; none is never reported.
wxString Plural(std::int64_t count)
{
    return count >= 2 ? wxS("s") : wxString();
}

// Empty parts leave no stray separator: "A", "", "B" gives "A. B". Check relies on this when it
// has only bank texts or only partition texts.
wxString Join(const std::vector<wxString>& parts)
{
    wxString text;
    for (const wxString& part : parts) {
        if (part.empty())
            continue;
        if (!text.empty())
            text += wxS(". ");
        text += part;
    }
    return text;
}

// Bank 0 is A and bank 25 is Z; from 26 on the partition's own label is used. The index is not
// tested here, so the caller must have checked it against the bank count, as Check does.
wxString BankName(const CPartition& partition, int bank)
{
    if (bank < 26)
        return wxString(wxUniChar('A' + bank));
    return partition.GetProperties().banks[std::size_t(bank)].GetLabel();
}

} // namespace

CBankFitCheck::SSetup CBankFitCheck::SetupOf(const IBundleWizard::SRequest& request)
{
    SSetup setup;
    setup.command = request.command;
    setup.restore = request.restore;
    setup.tree = request.tree;
    setup.target = request.target;
    setup.contentVersion = request.contentVersion;
    setup.bundleTitle = request.bundleName;
    setup.itemTitle = request.itemNoun;
    setup.itemNoun = request.itemNoun;
    return setup;
}

CBankFitCheck::CBankFitCheck(const SSetup& setup) : m_setup(setup)
{
    // A setup without a library falls back to the shared one.
    if (m_setup.library == nullptr)
        m_setup.library = SoundLibrary::CSoundLibrary::GetInstance();
}

// A miss gives one shared, default-made partition; being static, it keeps the returned reference
// from dangling.
const CPartition& CBankFitCheck::FindPartitionByName(ICommandEx& command, const wxString& name)
{
    static const CPartition undefined;
    int index = -1;
    const CPartition* partition = FindLive(command, name, index);
    return partition != nullptr ? *partition : undefined;
}

// path is a file's path inside the bundle, not a partition name; its first folder does the
// matching. On false, index is unchanged.
bool CBankFitCheck::FindPartitionIndexByName(ICommandEx& command, const wxString& path, int& index)
{
    return FindLive(command, GetBundleFolder(path), index) != nullptr;
}

// Takes the part before the first separator: "Piano/Grand.x" gives "Piano". A name with no
// separator, or one that starts with it, gives an empty string.
wxString CBankFitCheck::GetBundleFolder(const wxString& path)
{
    const std::size_t end = path.find_first_of(wxFileName::GetPathSeparators());
    return end == wxString::npos ? wxString() : path.substr(0, end);
}

// Splits the name at spaces and breaks overlong words with a hyphen and a line feed, so a
// 70-character word becomes pieces of 30, 30 and 10. A backslash before a space makes that space
// part of the word, and the backslash is dropped.
wxString CBankFitCheck::WrapSourceName(const wxString& name)
{
    std::vector<wxString> words(1);
    for (std::size_t i = 0; i < name.length(); ++i) {
        const wxUniChar c = name[i];
        if (c == '\\' && i + 1 < name.length() && name[i + 1] == ' ') {
            words.back() += ' ';
            ++i;
        } else if (c == ' ') {
            words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    wxString text;
    for (wxString word : words) {
        wxString wrapped;
        while (word.length() > kWrapWidth) {
            wrapped += word.substr(0, kWrapWidth) + wxS("-\n");
            word = word.substr(kWrapWidth);
        }
        if (!text.empty())
            text += ' ';
        text += wrapped + word;
    }
    return text;
}

// The destination is the partition named by the folder of the first listed file; the other listed
// files are not looked at. Null when the tree is missing, cannot be collected, lists nothing or
// names an unknown partition.
const CPartition* CBankFitCheck::GetDestination() const
{
    std::vector<CBundleFileTree::CNode*> listed;
    if (m_setup.tree == nullptr || m_setup.tree->Collect(CBundleFileTree::COLLECT_LISTED, listed) != 0 ||
        listed.empty())
        return nullptr;
    int index = -1;
    if (!FindPartitionIndexByName(*m_setup.command, listed.front()->GetName(), index))
        return nullptr;
    return std::as_const(*m_setup.command).GetPartition(index);
}

std::vector<CBankFitCheck::SBankEntry> CBankFitCheck::GetBankEntries(int& initial) const
{
    std::vector<SBankEntry> entries;
    initial = 0;
    const CPartition* destination = GetDestination();
    if (destination == nullptr)
        return entries;
    const SPartitionInfo& info = destination->GetProperties();
    int firstWithRoom = -1;
    for (std::size_t bank = 0; bank < info.RealBankCount(); ++bank) {
        const std::int64_t used = CountFilesInBank(*destination, int(bank));
        SBankEntry entry;
        entry.text = BankRowText(*destination, int(bank), m_setup.itemNoun.Lower());
        entry.hasRoom = used < info.banks[bank].size;
        if (entry.hasRoom && firstWithRoom < 0)
            firstWithRoom = int(bank);
        entries.push_back(entry);
    }
    // The requested bank wins even when it is full. Otherwise the first with room is taken, or 0
    // when none has: with bank 0 full, bank 1 free and a request of -1, initial is 1.
    const int preferred = m_setup.target.bank;
    if (preferred >= 0 && std::size_t(preferred) < entries.size())
        initial = preferred;
    else if (firstWithRoom >= 0)
        initial = firstWithRoom;
    return entries;
}

// Names are cut to the bare file name, so files that differ only in folder or extension merge into
// one entry. The set is empty when the tree cannot be collected.
std::set<wxString> CBankFitCheck::GetDependencyNames() const
{
    std::set<wxString> names;
    std::vector<CBundleFileTree::CNode*> dependencies;
    if (m_setup.tree != nullptr && m_setup.tree->Collect(CBundleFileTree::COLLECT_DEPENDENCIES, dependencies) == 0)
        for (const CBundleFileTree::CNode* node : dependencies)
            names.insert(wxFileName(node->GetName()).GetName());
    return names;
}

// Sets what one file from the bundle folder costs its partition: 0 if already held, 1 where
// locations are counted, else its size in bytes. need is not set on false.
bool CBankFitCheck::LocalFileNeed(const CPartition& partition, const CLocalFilePtr& file, const wxString& path,
                                  bool counted, std::uint64_t& need, wxString& error) const
{
    Util::SCmpFileRes compared;
    // A failed comparison counts as not held, so the file is charged in full rather than taken for
    // present.
    const bool held = Util::CmpFile(partition, file, &compared) == 0 &&
                      (compared.flags & Util::SCmpFileRes::ON_INSTRUMENT) != 0;
    if (held) {
        need = 0;
    } else if (counted) {
        need = 1;
    } else {
        const std::int64_t size = m_setup.restore->GetLocalFileSize(path);
        if (size < 0) {
            error = file->GetErrorMessage();
            if (error.empty())
                error = wxString::Format("Unable to get file size of %s", wxFileName(path).GetFullName());
            return false;
        }
        need = std::uint64_t(size);
    }
    return true;
}

// Covers bundle entries with no file on disk, by the same cost rule as LocalFileNeed. The URL is
// looked up by bare name, the size by name with extension.
bool CBankFitCheck::LibraryFileNeed(const wxString& name, bool counted, std::uint64_t& need, wxString& error) const
{
    const wxString source = m_setup.library->GetUrlForFile(wxFileName(name).GetName());
    if (source.empty())
        return false;
    if (m_setup.library->IsOnInstrument(source)) {
        need = 0;
    } else if (counted) {
        need = 1;
    } else {
        const wxString fullName = wxFileName(name).GetFullName();
        const std::int64_t size = m_setup.restore->GetLibraryFileSize(fullName);
        if (size < 0) {
            error = wxString::Format("Unable to get file size of %s", fullName);
            return false;
        }
        need = std::uint64_t(size);
    }
    return true;
}

// Adds up the cost per top folder. Three files for a location-counted partition, one of them
// already there, give 0 + 1 + 1 = 2. On false, needs may hold a partial sum and must not be used.
bool CBankFitCheck::SumBundleNeeds(Needs& needs, wxString& error) const
{
    needs.clear();
    error.clear();
    std::vector<CBundleFileTree::CNode*> nodes;
    if (m_setup.tree == nullptr || m_setup.tree->Collect(CBundleFileTree::COLLECT_ALL, nodes) != 0) {
        error = wxS("The bundle's files depend on each other in a circle");
        return false;
    }
    for (const CBundleFileTree::CNode* node : nodes) {
        const wxString folder = GetBundleFolder(node->GetName());
        int index = -1;
        const CPartition* partition = FindLive(*m_setup.command, folder, index);
        // A folder that names no partition of this instrument has nowhere to go.
        if (partition == nullptr) {
            error = wxString::Format("The bundle holds files for a partition \"%s\", which this instrument lacks",
                                     folder);
            return false;
        }
        const bool counted = IsLocationCounted(*partition);
        const wxString path = m_setup.tree->GetRootFolder() + wxFileName::GetPathSeparator() + node->GetName();
        const CLocalFilePtr file = CLocalFile::Create(path);
        std::uint64_t need = 0;
        const bool found = file->Exists() ? LocalFileNeed(*partition, file, path, counted, need, error)
                                          : LibraryFileNeed(node->GetName(), counted, need, error);
        if (!found)
            return false;
        needs[folder] += need;
    }
    return true;
}

void CBankFitCheck::PrepareSuggestions() const
{
    // The reset comes before the summing, so it happens even when the bundle cannot be read.
    m_setup.restore->ResetSuggestions();
    Needs needs;
    wxString error;
    if (!SumBundleNeeds(needs, error))
        return;
    const std::set<wxString> keep = GetDependencyNames();
    for (const auto& [name, need] : needs) {
        int index = -1;
        const CPartition* partition = FindLive(*m_setup.command, name, index);
        if (partition != nullptr && !IsLocationCounted(*partition) && FreeBytes(*partition) < need)
            m_setup.restore->PrepareSuggestions(*partition, keep);
    }
}

// An unreadable bundle is reported first, then a missing or invalid bank, and only then is room
// compared. The bank test also guards the lookups by bank that follow.
SFitResult CBankFitCheck::Check(int bank, bool replace, wxString& error) const
{
    SFitResult result;
    Needs needs;
    if (!SumBundleNeeds(needs, error)) {
        result.fits = false;
        result.destinationFits = false;
        result.unreadable = true;
        result.text = wxS("A file inside bundle could not be opened");
        return result;
    }
    const CPartition* destination = GetDestination();
    if (destination == nullptr || bank < 0 || std::size_t(bank) >= destination->GetProperties().RealBankCount()) {
        result.fits = false;
        result.destinationFits = false;
        result.text = wxS("Select the destination Bank");
        return result;
    }

    // In replace mode the files of the chosen bank are on their way out, and CheckBytes passes
    // their locations on when it asks for removals. In add mode the set stays empty.
    Util::CSuggestedFileList::GoneFiles gone;
    if (replace)
        for (auto it = destination->FilesBegin(); it != destination->FilesEnd(); ++it)
            if (it->second->GetBank() == bank)
                gone.insert(it->second->GetFileLocation());

    // A bundle the model converts on the way in is let through a location shortage: the
    // model decides where the converted programs go.
    const Product::CProductBase* product = Product::GetProduct();
    const bool shortageAllowed = product != nullptr && product->NeedsBundleConversion(m_setup.contentVersion);
    SFitTexts texts;
    texts.letter = BankName(*destination, bank);
    for (const auto& [name, need] : needs) {
        int index = -1;
        const CPartition* partition = FindLive(*m_setup.command, name, index);
        if (partition == nullptr)
            continue;
        if (IsLocationCounted(*partition))
            CheckLocations(*partition, index == m_setup.target.partition, name, std::int64_t(need), bank, replace,
                           shortageAllowed, result, texts);
        else
            CheckBytes(*partition, name, need, gone, texts);
    }

    // The second s of %ss is literal text, so itemTitle has to be a singular noun.
    if (result.Ok())
        result.text = replace ? wxString::Format("Replace all %ss in Bank %s with the bundled %ss", m_setup.itemTitle,
                                                 texts.letter, m_setup.itemTitle)
                              : wxString::Format("Add the bundled %ss to Bank %s, keeping the existing %ss",
                                                 m_setup.itemTitle, texts.letter, m_setup.itemTitle);
    else
        result.text = Join({Join(texts.bank), Join(texts.partition)});
    return result;
}

// In the destination the chosen bank alone counts, elsewhere the free locations of all banks
// together. With a bank of 64 holding 60 files and 6 wanted, adding has 4 available and is 2
// short; replacing has all 64 and fits.
void CBankFitCheck::CheckLocations(const CPartition& partition, bool isDestination, const wxString& name,
                                   std::int64_t wanted, int bank, bool replace, bool shortageAllowed,
                                   SFitResult& result, SFitTexts& texts) const
{
    const SPartitionInfo& info = partition.GetProperties();
    std::int64_t available = 0;
    if (isDestination) {
        available = bank < int(info.RealBankCount()) ? info.banks[std::size_t(bank)].size : 0;
        if (!replace)
            available -= CountFilesInBank(partition, bank);
    } else {
        for (std::size_t b = 0; b < info.RealBankCount(); ++b)
            available += std::int64_t(info.banks[b].size) - CountFilesInBank(partition, int(b));
    }
    const bool ok = wanted <= available || shortageAllowed;
    (isDestination ? result.destinationFits : result.othersFit) = ok;
    if (ok)
        return;
    // At least 1, because wanted exceeds available here.
    const std::int64_t diff = wanted - available;
    const wxString& letter = texts.letter;
    if (!isDestination)
        texts.partition.push_back(wxString::Format("%s partition requires %lld additional free location%s", name,
                                                   (long long)diff, Plural(diff)));
    else if (replace)
        texts.bank.push_back(wxString::Format("%s contains %lld %s, but Bank %s can only contain %lld",
                                              m_setup.bundleTitle, (long long)wanted, m_setup.itemTitle, letter,
                                              (long long)available));
    else
        texts.bank.push_back(wxString::Format("Bank %s requires %lld additional free %s location%s", letter,
                                              (long long)diff, m_setup.itemTitle, Plural(diff)));
    // fits is only ever cleared here, so a later partition with room cannot undo a shortage.
    result.fits = false;
}

// With 10 MB free and 20 MB used, a need of 12 MB only asks for removals; a need of 35 MB also
// adds the text that the partition, at 30 MB, is too small.
void CBankFitCheck::CheckBytes(const CPartition& partition, const wxString& name, std::uint64_t need,
                               const GoneFiles& gone, SFitTexts& texts) const
{
    const std::uint64_t free = FreeBytes(partition);
    if (need <= free)
        return;
    const std::uint64_t total =
        free + Blocks(partition.GetUsage()[SPartitionInfo::USAGE_USED_BLOCKS]) * partition.GetProperties().eraseBlockSize;
    if (need >= total)
        texts.partition.push_back(wxString::Format(
            "The Bundle does not fit in this product: %s partition is not big enough. The Bundle contains "
            "%.1f MB, but partition size is %.1f MB",
            name, double(need) / kMegabyte, double(total) / kMegabyte));
    // The answer is the list itself: it decides whether the wizard has a second page.
    m_setup.restore->SuggestRemovals(partition, gone, need);
}

} // namespace Orsk::FileManager::Feature::BundleDialog
