/*
 * Works out whether a bundle fits into the connected instrument and words the answer. Check has
 * CBundleNeeds list the bundle's files, Choose records what the chosen bank and mode remove or
 * free, and Sum turns both into a need per partition, which the four narrower checks compare with
 * the room there. A shortage of places, or of bytes in a partition counted by places, lowers flags
 * of the result, while a byte-measured partition's shortage goes to the restorer as a request for
 * removals. Check and PrepareSuggestions both change that shared restorer although they are const.
 */
#include "orsk/filemanager/feature/bundledialog/fit/bankfitcheck.h"

#include <utility>

#include <wx/filename.h>

#include "orsk/filemanager/bankrow.h"
#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::FileManager::Feature::BundleDialog {

using Protocol::FileTransfer::SPartitionInfo;

namespace {

constexpr std::size_t kWrapWidth = 30;
// 1024 times 1024, so 1572864 bytes print as 1.5 MB.
constexpr double kMegabyte = 1048576.0;

// A negative count becomes 0; cast straight to unsigned it would turn into an enormous number of
// blocks.
std::uint64_t Blocks(std::int32_t count)
{
    return count > 0 ? std::uint64_t(count) : 0;
}

// Free and erasable space: deleted blocks come back before the download writes.
std::uint64_t FreeBytes(const CPartition& partition)
{
    // The counts are widened to 64 bits before the multiplication, so large partitions do not
    // overflow. With 10 free and 6 deleted blocks of 65536 bytes the result is 1048576.
    const auto& usage = partition.GetUsage();
    return (Blocks(usage[SPartitionInfo::USAGE_FREE_BLOCKS]) + Blocks(usage[SPartitionInfo::USAGE_DELETED_BLOCKS])) *
           partition.GetProperties().eraseBlockSize;
}

// A partition that counts bytes and has fewer free than the bundle writes there.
bool BytesShort(const CPartition& partition, std::uint64_t need)
{
    // The need of a location-counted partition is a number of places, so comparing it with bytes
    // would be meaningless; such a partition is never short here.
    return !CBundleNeeds::IsLocationCounted(partition) && FreeBytes(partition) < need;
}

// Shortages are counted so: one location, two locations; none is never reported.
wxString Plural(std::int64_t count)
{
    return count >= 2 ? wxS("s") : wxString();
}

// Puts ". " between the non-empty parts and nothing at the end. Check joins the two already joined
// lists once more, so an empty bank list must not leave a stray separator in front.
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

// Banks 0 to 25 are shown as A to Z, whatever their label; from 26 on the partition's own label is
// used. The bank must exist, as the label is looked up without a range check; Check has tested
// that before it calls.
wxString BankName(const CPartition& partition, int bank)
{
    if (bank < 26)
        return wxString(wxUniChar('A' + bank));
    return partition.GetProperties().banks[std::size_t(bank)].GetLabel();
}

} // namespace

// The library stays null here, which the constructor replaces by the process-wide one.
CBankFitCheck::SSetup CBankFitCheck::SetupOf(const IBundleWizard::SRequest& request)
{
    SSetup setup;
    setup.command = request.command;
    setup.restore = request.restore;
    setup.tree = request.tree;
    setup.target = request.target;
    setup.contentVersion = request.contentVersion;
    setup.bundleTitle = request.bundleName;
    setup.bundleFile = request.bundleFile;
    setup.itemTitle = request.itemNoun;
    setup.itemNoun = request.itemNoun;
    return setup;
}

// The pointers in the setup are copied, not what they point to, so command, restorer, tree and
// library must outlive the check.
CBankFitCheck::CBankFitCheck(const SSetup& setup) : m_setup(setup)
{
    if (m_setup.library == nullptr)
        m_setup.library = SoundLibrary::CSoundLibrary::GetInstance();
}

const CPartition& CBankFitCheck::FindPartitionByName(ICommandEx& command, const wxString& name)
{
    // Static, so that the reference returned for an unknown name stays valid after the call.
    static const CPartition undefined;
    int index = -1;
    const CPartition* partition = CBundleNeeds::FindLive(command, name, index);
    return partition != nullptr ? *partition : undefined;
}

bool CBankFitCheck::FindPartitionIndexByName(ICommandEx& command, const wxString& path, int& index)
{
    return CBundleNeeds::FindLive(command, GetBundleFolder(path), index) != nullptr;
}

// Cuts at the first separator the platform knows: "Program/Bank A/x" gives "Program". A path
// without a separator names no folder and gives an empty string.
wxString CBankFitCheck::GetBundleFolder(const wxString& path)
{
    const std::size_t end = path.find_first_of(wxFileName::GetPathSeparators());
    return end == wxString::npos ? wxString() : path.substr(0, end);
}

wxString CBankFitCheck::WrapSourceName(const wxString& name)
{
    // Starts with one empty word so that back() is valid from the first character on.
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
        // A word of exactly 30 characters stays whole. One of 65 becomes lines of 30, 30 and 5
        // characters, the first two with a hyphen; one of 60 needs a single cut.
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

// The folder of the first listed file decides for the whole bundle. A missing tree, a failed
// collection, an empty list and an unknown folder name all give null.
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
    // The preferred bank wins even when it is full, and a value of -1 or one beyond the last bank
    // falls through to the first bank with room.
    const int preferred = m_setup.target.bank;
    if (preferred >= 0 && std::size_t(preferred) < entries.size())
        initial = preferred;
    else if (firstWithRoom >= 0)
        initial = firstWithRoom;
    return entries;
}

// Takes each dependency's file name without folder and extension and converts it as a download
// into this partition would. If the tree cannot be collected the set is empty.
std::set<wxString> CBankFitCheck::GetDependencyNames(const CPartition& partition) const
{
    std::set<wxString> names;
    std::vector<CBundleFileTree::CNode*> dependencies;
    if (m_setup.tree != nullptr && m_setup.tree->Collect(CBundleFileTree::COLLECT_DEPENDENCIES, dependencies) == 0)
        for (const CBundleFileTree::CNode* node : dependencies)
            names.insert(Util::DownloadName(wxFileName(node->GetName()).GetName(), !partition.HasUniqueNames()));
    return names;
}

// Dereferences the setup's pointers, the tree's included, so callers test the tree for null first.
CBundleNeeds CBankFitCheck::Assessor() const
{
    return CBundleNeeds(*m_setup.command, *m_setup.restore, *m_setup.library, *m_setup.tree);
}

// A held file needs no transfer unless replace mode is about to delete the very copy the
// instrument holds, which lies in the chosen bank. Then it must be written again and counts as a
// new file.
bool CBankFitCheck::Stays(const CBundleNeeds::SFile& file, const SChoice& choice)
{
    return file.held && !(choice.replace && file.index == choice.destination && choice.gone.count(file.existing));
}

CBankFitCheck::Needs CBankFitCheck::Sum(const Files& files, const SChoice& choice) const
{
    Needs needs;
    std::map<wxString, std::int64_t> bytes;
    for (const CBundleNeeds::SFile& file : files) {
        // Creates the entry before the file can be skipped. A partition whose files are all held
        // thus appears with a need of 0, and Check still visits it.
        std::uint64_t& need = needs[file.partition];
        const CPartition* partition = std::as_const(*m_setup.command).GetPartition(file.index);
        if (Stays(file, choice))
            continue;
        // In the destination a replacing file counts as one place too, because it goes into the
        // chosen bank wherever the old one lies; Choose counts the place it gives back there.
        // Elsewhere it takes over the old place and counts 0.
        if (CBundleNeeds::IsLocationCounted(*partition))
            need += file.index == choice.destination || !file.replaces ? 1 : 0;
        else
            bytes[file.partition] += std::int64_t(file.bytes) - (file.replaces ? std::int64_t(file.existingBytes) : 0);
    }
    // The sum is kept signed and cut off at 0 only now, so that one file's saving can pay for
    // another. A 3 MB file over a 5 MB one plus a new 1 MB file nets -1 MB, which is a need of 0;
    // cutting off per file would have claimed 1 MB.
    for (const auto& [name, net] : bytes)
        needs[name] = net > 0 ? std::uint64_t(net) : 0;
    return needs;
}

bool CBankFitCheck::SumBundleNeeds(Needs& needs, wxString& error) const
{
    needs.clear();
    Files files;
    if (m_setup.tree == nullptr || !Assessor().Collect(files, error))
        return false;
    // A default choice has destination -1 and removes nothing, so held files count nothing and a
    // replacing file takes no new place in whichever partition it goes to.
    needs = Sum(files, SChoice{});
    return true;
}

void CBankFitCheck::PrepareSuggestions() const
{
    // Comes before the bundle is examined, so that a failure below leaves no suggestions from an
    // earlier call behind.
    m_setup.restore->ResetSuggestions();
    Needs needs;
    wxString error;
    if (!SumBundleNeeds(needs, error))
        return;
    for (const auto& [name, need] : needs) {
        int index = -1;
        const CPartition* partition = CBundleNeeds::FindLive(*m_setup.command, name, index);
        if (partition == nullptr)
            continue;
        // A partition whose files keep to their own banks may lack places in one of them: its
        // unused files there are what can make room, however the partition counts its space.
        const bool ownBanks = partition->IsBankBound() && index != m_setup.target.partition;
        if (ownBanks || BytesShort(*partition, need))
            m_setup.restore->PrepareSuggestions(*partition, GetDependencyNames(*partition));
    }
}

// Gathers what the mode changes in the destination. Replace mode lists the files of the chosen
// bank as gone; otherwise the bundle's files that replace one in that bank are counted as freed.
// Exactly one of the two is ever filled, so no place is given back twice.
CBankFitCheck::SChoice CBankFitCheck::Choose(const CPartition& destination, int bank, bool replace,
                                             const Files& files) const
{
    SChoice choice{bank, replace, m_setup.target.partition, {}, 0};
    if (replace)
        for (auto it = destination.FilesBegin(); it != destination.FilesEnd(); ++it)
            if (it->second->GetBank() == bank)
                choice.gone.insert(it->second->GetFileLocation());
    for (const CBundleNeeds::SFile& file : files)
        if (!replace && file.replaces && file.index == choice.destination && file.existing.bank == bank)
            ++choice.freed;
    return choice;
}

// Tests the bundle, then the bank, then the room in each partition the bundle writes to. The first
// two end the check at once, since the later steps index banks and need the file list. The
// partition loop runs to its end instead, so that the text can name several shortages together.
SFitResult CBankFitCheck::Check(int bank, bool replace, wxString& error) const
{
    SFitResult result;
    Files files;
    if (m_setup.tree == nullptr || !Assessor().Collect(files, error)) {
        result.fits = false;
        result.destinationFits = false;
        result.unreadable = true;
        result.text = wxS("A file inside bundle could not be opened");
        return result;
    }
    const CPartition* destination = GetDestination();
    // No destination and a bank out of range get the same answer; past this point the bank is a
    // valid index.
    if (destination == nullptr || bank < 0 || std::size_t(bank) >= destination->GetProperties().RealBankCount()) {
        result.fits = false;
        result.destinationFits = false;
        result.text = wxS("Select the destination Bank");
        return result;
    }

    const SChoice choice = Choose(*destination, bank, replace, files);
    // A bundle the model converts on the way in is let through a shortage: the model
    // decides where the converted programs go, and what they take.
    const Product::CProductBase* product = Product::GetProduct();
    const bool shortageAllowed = product != nullptr && product->NeedsBundleConversion(m_setup.contentVersion);
    SFitTexts texts;
    texts.letter = BankName(*destination, bank);
    for (const auto& [name, need] : Sum(files, choice)) {
        int index = -1;
        const CPartition* partition = CBundleNeeds::FindLive(*m_setup.command, name, index);
        if (partition == nullptr)
            continue;
        const bool isDestination = index == choice.destination;
        if (CBundleNeeds::IsLocationCounted(*partition)) {
            CheckLocations(*partition, isDestination, name, std::int64_t(need), isDestination ? choice.freed : 0, choice,
                           shortageAllowed, result, texts);
            if (!shortageAllowed)
                CheckCountedBytes(*partition, index, files, choice, result, texts);
        } else {
            // Leaves the flags of the result alone: what the restorer can suggest decides how the
            // wizard goes on.
            CheckBytes(*partition, name, need, choice.gone, texts);
        }
        // Runs after CheckBytes, because with bytes short it must leave the removals requested
        // there in place. The destination is left out, since its files go into the chosen bank and
        // not into their own.
        if (!isDestination && partition->IsBankBound())
            CheckOwnBanks(*partition, index, files, BytesShort(*partition, need), result, texts);
    }

    // The flags choose between announcing the action, such as "Replace all Programs in Bank A with
    // the bundled Programs", and listing the shortages, the chosen bank's before those of the
    // partitions.
    if (result.Ok())
        result.text = replace ? wxString::Format("Replace all %ss in Bank %s with the bundled %ss", m_setup.itemTitle,
                                                 texts.letter, m_setup.itemTitle)
                              : wxString::Format("Add the bundled %ss to Bank %s, keeping the existing %ss",
                                                 m_setup.itemTitle, texts.letter, m_setup.itemTitle);
    else
        result.text = Join({Join(texts.bank), Join(texts.partition)});
    return result;
}

void CBankFitCheck::CheckLocations(const CPartition& partition, bool isDestination, const wxString& name,
                                   std::int64_t wanted, std::int64_t freed, const SChoice& choice,
                                   bool shortageAllowed, SFitResult& result, SFitTexts& texts) const
{
    const SPartitionInfo& info = partition.GetProperties();
    const int bank = choice.bank;
    std::int64_t available = 0;
    if (isDestination) {
        available = bank < int(info.RealBankCount()) ? info.banks[std::size_t(bank)].size : 0;
        // In replace mode the whole size of the bank is available, as its files go first.
        // Otherwise a bank of 10 places with 9 files, one of them replaced by the bundle, has 10 -
        // (9 - 1) = 2 left; a bundle of 3 programs then lacks 1 location.
        if (!choice.replace)
            available -= std::int64_t(CountFilesInBank(partition, bank)) - freed;
    } else {
        // Outside the destination the banks are pooled: free places in one bank make up for a full
        // one.
        for (std::size_t b = 0; b < info.RealBankCount(); ++b)
            available += std::int64_t(info.banks[b].size) - CountFilesInBank(partition, int(b));
    }
    const bool ok = wanted <= available || shortageAllowed;
    (isDestination ? result.destinationFits : result.othersFit) = ok;
    if (ok)
        return;
    const std::int64_t diff = wanted - available;
    const wxString& letter = texts.letter;
    if (!isDestination)
        texts.partition.push_back(wxString::Format("%s partition requires %lld additional free location%s", name,
                                                   (long long)diff, Plural(diff)));
    else if (choice.replace)
        texts.bank.push_back(wxString::Format("%s contains %lld %s, but Bank %s can only contain %lld",
                                              m_setup.bundleTitle, (long long)wanted, m_setup.itemTitle, letter,
                                              (long long)available));
    else
        texts.bank.push_back(wxString::Format("Bank %s requires %lld additional free %s location%s", letter,
                                              (long long)diff, m_setup.itemTitle, Plural(diff)));
    // Nothing in a check raises this flag again, so a single shortage blocks the wizard whatever
    // the other partitions have.
    result.fits = false;
}

void CBankFitCheck::CheckOwnBanks(const CPartition& partition, int index, const Files& files, bool bytesShort,
                                  SFitResult& result, SFitTexts& texts) const
{
    const SPartitionInfo& info = partition.GetProperties();
    std::map<int, std::int64_t> wanted;
    std::map<int, std::int64_t> freed;
    for (const CBundleNeeds::SFile& file : files) {
        if (file.index != index || file.held)
            continue;
        // A file that replaces one in its own bank, or that names none, takes its place.
        if (file.replaces && (file.bank == -1 || file.bank == file.existing.bank))
            continue;
        // The file moves to another bank, so the place of the one it replaces becomes free in the
        // old bank while it needs a new one in its own.
        if (file.replaces)
            ++freed[file.existing.bank];
        // A file without a bank, or with one the partition does not have, asks for no particular
        // place and is not counted here.
        if (file.bank >= 0 && std::size_t(file.bank) < info.RealBankCount())
            ++wanted[file.bank];
    }
    Util::CSuggestedFileList::BankPlaces lacking;
    for (const auto& [bank, count] : wanted) {
        // The index operator yields 0 for a bank in which nothing is freed. With 10 places, 9
        // files, 1 freed and 3 wanted, 2 are available and 1 is lacking.
        const std::int64_t available =
            std::int64_t(info.banks[std::size_t(bank)].size) - CountFilesInBank(partition, bank) + freed[bank];
        if (count > available)
            lacking[bank] = count - available;
    }
    // Unused files of the bank that lacks places make room, on the second page; without enough
    // of them the wizard cannot go on. A partition short of bytes as well keeps the removals its
    // bytes asked for, which a suggestion of places would replace.
    if (bytesShort ? lacking.empty() : m_setup.restore->SuggestPlaces(partition, lacking))
        return;
    for (const auto& [bank, diff] : lacking)
        texts.partition.push_back(wxString::Format("%s partition requires %lld additional free location%s in the bank \"%s\"",
                                                   partition.GetName(), (long long)diff, Plural(diff),
                                                   info.banks[std::size_t(bank)].GetLabel()));
    result.othersFit = false;
    result.fits = false;
}

// Compares the full size of what is written with free space plus what is released, for a partition
// whose places alone would say it has room.
void CBankFitCheck::CheckCountedBytes(const CPartition& partition, int index, const Files& files,
                                      const SChoice& choice, SFitResult& result, SFitTexts& texts) const
{
    const SPartitionInfo& info = partition.GetProperties();
    const auto& usage = partition.GetUsage();
    // A partition that reports no blocks at all is counted by its places alone.
    if (info.eraseBlockSize == 0 || Blocks(usage[SPartitionInfo::USAGE_FREE_BLOCKS]) +
                                            Blocks(usage[SPartitionInfo::USAGE_USED_BLOCKS]) +
                                            Blocks(usage[SPartitionInfo::USAGE_DELETED_BLOCKS]) ==
                                        0)
        return;
    std::uint64_t written = 0;
    std::uint64_t released = 0;
    for (const CBundleNeeds::SFile& file : files) {
        if (file.index != index || Stays(file, choice))
            continue;
        written += file.bytes;
        // A replaced file that is also gone is left to the loop over the gone files below; adding
        // it here as well would release its bytes twice.
        if (file.replaces && !choice.gone.count(file.existing))
            released += file.existingBytes;
    }
    for (const SFileLocation& location : choice.gone) {
        Protocol::FileTransfer::CFile* file = nullptr;
        // The set may name places of another partition, and a location may yield no file; neither
        // releases anything here.
        if (location.partition == index && partition.FindFileByLocation(location, file) == CPartition::PARTITION_DONE &&
            file != nullptr)
            released += CBundleNeeds::BlockRounded(file->GetSize(), partition);
    }
    const std::uint64_t free = FreeBytes(partition) + released;
    if (written <= free)
        return;
    // Rounds up, so that a shortage never reads as 0 KB: 1 byte gives (1 + 1023) / 1024 = 1, and
    // 1025 bytes give 2.
    const std::uint64_t kilobytes = (written - free + 1023) / 1024;
    texts.partition.push_back(wxString::Format("The Bundle needs %llu KB more free space in the %s partition",
                                               (unsigned long long)kilobytes, partition.GetName()));
    (index == choice.destination ? result.destinationFits : result.othersFit) = false;
    result.fits = false;
}

void CBankFitCheck::CheckBytes(const CPartition& partition, const wxString& name, std::uint64_t need,
                               const GoneFiles& gone, SFitTexts& texts) const
{
    const std::uint64_t free = FreeBytes(partition);
    if (need <= free)
        return;
    // Free, deleted and used blocks together are what the partition could offer if it were
    // emptied, so no removal helps a need beyond that.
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
