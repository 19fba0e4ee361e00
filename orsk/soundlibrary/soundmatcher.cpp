/*
 * Links sound ids and library URLs with the catalogue and with the files on the connected
 * instrument. An id is turned into a known name by CSoundNames, the name into a catalogue entry,
 * and that into the file name to show. Lookups by URL first choose a partition from the file's
 * extension in GetPartitionForFile, then search it by the name without extension. The instrument's
 * commands are fetched anew in each lookup, so a missing instrument shows as null, -1, false or an
 * empty result. The extensions taught through LearnPartition are shared under m_mutex.
 */
#include "orsk/soundlibrary/soundmatcher.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/samesound.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/cachedfiles.h"
#include "orsk/soundlibrary/catalogue.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/imanager.h"
#include "orsk/soundlibrary/imanagersource.h"
#include "orsk/soundlibrary/soundfilename.h"
#include "orsk/soundlibrary/soundnames.h"

namespace Orsk::SoundLibrary {

namespace {

// The text after the last ".", or the whole name without one.
wxString ExtensionOf(const wxString& fileName)
{
    const int dot = fileName.Find('.', true);
    return dot == wxNOT_FOUND ? fileName : fileName.Mid(static_cast<size_t>(dot) + 1);
}

// The connected instrument's file commands; null without one.
FileManager::ICommandEx* CommandOf(const IManagerSource& source)
{
    // Null covers both a missing manager and a manager without commands, so callers need a single
    // check.
    IManager* manager = source.CurrentManager();
    return manager ? manager->GetCommand() : nullptr;
}

} // namespace

CSoundMatcher::CSoundMatcher(const CCatalogue& catalogue, const CCachedFiles& cached, const IManagerSource& manager)
    : m_catalogue(catalogue), m_cached(cached), m_manager(manager)
{
}

// What name holds depends on the result: empty for UNKNOWN_ID, the known name for NOT_IN_LIBRARY
// and NOT_SUPPORTED, and the library's file name without its extension for IDENTIFIED.
CSoundMatcher::EIdentify CSoundMatcher::IdentifyHash(wxString& name, std::uint32_t id, int productId) const
{
    name.clear();
    const auto [known, kind] = CSoundNames::Get().LookupAny(id);
    if (known.empty())
        return UNKNOWN_ID;
    const wxString knownName = wxString::FromUTF8(known);

    SLibraryInstrument instrument;
    // The full known name is tried first. Failing that, the base alone is looked up, so "My Grand
    // XL 5.3" can still be found through "My Grand" when the catalogue has another size or
    // version.
    bool found = m_catalogue.FindSound(knownName, false, true, &instrument);
    if (!found) {
        // A name without a base would match every file: no guess is better than a wrong one.
        SSoundFileName parsed;
        // The known name carries no extension. Splitting one off would take the "3" of "5.3" for
        // it and lose the version.
        parsed.Parse(knownName, false);
        found = !parsed.m_base.empty() && m_catalogue.FindSound(parsed.m_base, false, false, &instrument);
    }
    if (!found) {
        name = knownName;
        return NOT_IN_LIBRARY;
    }

    wxString url;
    for (const SLibraryItem& item : instrument) {
        // An item without files has to be skipped before front() is called below, which is
        // undefined on an empty vector.
        if (item.m_files.empty() || !m_catalogue.IsItemSupported(productId, kind, item.m_version))
            continue;
        url = item.m_files.front().m_url;
        // The instrument's sound goes by the name it has there, whatever its bytes.
        for (const SLibraryFile& file : item.m_files)
            if (FindByName(file.m_url) != nullptr) {
                url = file.m_url;
                break;
            }
    }
    // The sound was found, but no item with files suits this product.
    if (url.empty()) {
        name = knownName;
        return NOT_SUPPORTED;
    }
    name = StripLibraryExtension(FileNameFromUrl(url));
    return IDENTIFIED;
}

CSoundMatcher::EIdentify CSoundMatcher::IdentifySound(std::uint32_t& outId, std::uint32_t id, int productId, wxString& name) const
{
    const EIdentify result = IdentifyHash(name, id, productId);
    // An identified sound may go by another name than the one id stands for, so its id is computed
    // from the new name; in the other cases the caller gets its own id back.
    outId = result == IDENTIFIED ? CSoundNames::IdOf(name) : id;
    return result;
}

CSoundMatcher::EIdentify CSoundMatcher::IdentifySoundByName(wxString& outName, const wxString& name, int productId) const
{
    // The id is computed before IdentifyHash clears outName, so both parameters may be the same
    // string. A name whose id CSoundNames does not know gives UNKNOWN_ID.
    return IdentifyHash(outName, CSoundNames::IdOf(name), productId);
}

// Returns an index into the connected instrument's partitions, or -1. For "My Grand XL 5.3.upno"
// the extension "upno" asks for the piano partition, and the first live partition whose name the
// product maps to that id is taken. Other extensions are looked up among the learned ones.
int CSoundMatcher::GetPartitionForFile(const wxString& fileName) const
{
    FileManager::ICommandEx* command = CommandOf(m_manager);
    const Product::CProductBase* product = Product::GetProduct();
    if (command == nullptr || product == nullptr)
        return -1;
    const int count = std::min(command->GetPartitionCount(), 32);
    const wxString extension = ExtensionOf(fileName);
    int wanted = -1;
    if (extension == "upno")
        wanted = Product::PARTITION_PIANO;
    else if (extension == "usmp" || extension == "usmp3" || extension == "usmp4")
        wanted = Product::PARTITION_SAMPLE_LIBRARY;
    if (wanted != -1) {
        for (int index = 0; index < count; ++index) {
            const FileManager::CPartition* live = command->GetPartition(index);
            if (live != nullptr && product->GetPartition(live->GetName()).GetId() == wanted)
                return index;
        }
        // A piano or sample file without its partition ends here; the learned extensions are not
        // asked.
        return -1;
    }
    std::lock_guard lock(m_mutex);
    const auto learned = m_extensionPartitions.find(extension);
    // Learned with an earlier instrument, it may name a partition this one lacks.
    return learned != m_extensionPartitions.end() && learned->second < count ? learned->second : -1;
}

namespace {

// The name a library file has on the instrument: its file name without the extension.
wxString InstrumentBase(const wxString& fileName)
{
    const int dot = fileName.Find('.', true);
    return dot == wxNOT_FOUND ? wxString() : fileName.Left(static_cast<size_t>(dot));
}

} // namespace

// The place a file would take where names must be unique: partition and name. If piano files
// belong in partition 2, "My Grand XL 5.3.upno" gives (2, "My Grand XL 5.3"). Empty without an
// instrument, without a partition for the file, or where names may repeat.
std::optional<std::pair<int, wxString>> CSoundMatcher::UniqueName(const wxString& url) const
{
    FileManager::ICommandEx* command = CommandOf(m_manager);
    const wxString fileName = FileNameFromUrl(url);
    const int partition = command == nullptr ? -1 : GetPartitionForFile(fileName);
    const FileManager::CPartition* live = partition < 0 ? nullptr : command->GetPartition(partition);
    if (live == nullptr || !live->HasUniqueNames())
        return std::nullopt;
    return std::make_pair(partition, InstrumentBase(fileName));
}

// Finds the chosen files that cannot go onto the instrument together because they need the same
// name in the same partition. If a/Grand.upno and b/Grand.upno are chosen and the second is
// already there, the first pass gives it the name and the second pass reports the first file as
// left out in its favour. With neither there, the earlier in the list takes the name.
std::vector<CSoundMatcher::SNamesake> CSoundMatcher::FindNamesakes(const std::vector<wxString>& urls) const
{
    // Each name taken, and the chosen file that takes it: first those already there.
    std::map<std::pair<int, wxString>, wxString> takers;
    for (const wxString& url : urls)
        if (const auto name = UniqueName(url); name && IsOnInstrument(url))
            takers.emplace(*name, url);
    std::vector<SNamesake> leftOut;
    for (const wxString& url : urls) {
        const auto name = UniqueName(url);
        if (!name)
            continue;
        // emplace keeps an existing taker and returns it. A URL that meets itself, because the
        // first pass entered it or it was chosen twice, is not a conflict.
        const auto [taker, added] = takers.emplace(*name, url);
        if (!added && taker->second != url)
            leftOut.push_back({url, taker->second, name->first});
    }
    return leftOut;
}

// Matches by partition and name only, without looking at the bytes; FindOnInstrument adds that
// comparison. where is written only when a file is found.
const Protocol::FileTransfer::CFile* CSoundMatcher::FindByName(const wxString& url,
                                                               const FileManager::CPartition** where) const
{
    FileManager::ICommandEx* command = CommandOf(m_manager);
    if (command == nullptr)
        return nullptr;
    const wxString fileName = FileNameFromUrl(url);
    const wxString base = InstrumentBase(fileName);
    const int partition = GetPartitionForFile(fileName);
    const FileManager::CPartition* live = partition < 0 ? nullptr : command->GetPartition(partition);
    Protocol::FileTransfer::CFile* file = nullptr;
    if (live == nullptr || live->FindFileByName(base, file, false) != FileManager::CPartition::PARTITION_DONE)
        return nullptr;
    if (where != nullptr)
        *where = live;
    return file;
}

const Protocol::FileTransfer::CFile* CSoundMatcher::FindOnInstrument(const wxString& url) const
{
    const FileManager::CPartition* live = nullptr;
    const Protocol::FileTransfer::CFile* file = FindByName(url, &live);
    if (file == nullptr)
        return nullptr;
    // A file of the same name counts only if it compares as the same sound as the cached copy;
    // every other outcome of the comparison gives null.
    return FileManager::Util::CompareHeldFile(*live, *file, m_cached.PathOf(url)) == FileManager::Util::SOUND_SAME
               ? file
               : nullptr;
}

const Protocol::FileTransfer::CFile* CSoundMatcher::FindEntryOnInstrument(const SDownloadStatus& entry) const
{
    // The entry is a transfer of this program's: the file of its name is the one on its way,
    // whose bytes are known only once it has arrived.
    if (const Protocol::FileTransfer::CFile* file = FindByName(entry.m_url))
        return file;
    FileManager::ICommandEx* command = CommandOf(m_manager);
    // A dropped file can be on the instrument under the entry's display name instead of the name
    // in its URL, so it gets a second search by that name. The partition still follows from the
    // URL's extension.
    if (command == nullptr || !entry.m_url.StartsWith(kDroppedFilePrefix) || entry.m_displayName.empty())
        return nullptr;
    const int partition = GetPartitionForFile(FileNameFromUrl(entry.m_url));
    const FileManager::CPartition* live = partition < 0 ? nullptr : command->GetPartition(partition);
    Protocol::FileTransfer::CFile* file = nullptr;
    if (live == nullptr || live->FindFileByName(entry.m_displayName, file, false) != FileManager::CPartition::PARTITION_DONE)
        return nullptr;
    return file;
}

// True when the instrument holds a file with the same base name and a lower version code. The
// codes compare numerically: 5.3 gives 5003 and 5.10 gives 5010, so 5.10 is newer. A file without
// a version has -1 and counts as older than any versioned one. The size tag plays no part.
bool CSoundMatcher::IsNewerThanInstrument(const wxString& url) const
{
    FileManager::ICommandEx* command = CommandOf(m_manager);
    if (command == nullptr)
        return false;
    const wxString fileName = FileNameFromUrl(url);
    const int partition = GetPartitionForFile(fileName);
    const FileManager::CPartition* live = partition < 0 ? nullptr : command->GetPartition(partition);
    // The empty name is ruled out here because the loop reads fileName[0].
    if (live == nullptr || fileName.empty())
        return false;
    SSoundFileName library;
    library.Parse(fileName, true);
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const wxString name = it->second->GetName();
        // A cheap test that spares parsing names which begin differently.
        if (name.empty() || name[0] != fileName[0])
            continue;
        SSoundFileName onInstrument;
        // The type is appended because Parse is told to split an extension off; the bare name
        // "Grand 5.3" would lose its "3" to it.
        onInstrument.Parse(name + "." + it->second->GetType().ToString(), true);
        if (onInstrument.m_base == library.m_base && onInstrument.GetVersionCode() < library.GetVersionCode())
            return true;
    }
    return false;
}

// An empty string stands for no instrument, no such partition and no file at that location alike.
wxString CSoundMatcher::NameOnInstrument(const Protocol::FileTransfer::SFileLocation& location) const
{
    FileManager::ICommandEx* command = CommandOf(m_manager);
    const FileManager::CPartition* live = command ? command->GetPartition(location.partition) : nullptr;
    Protocol::FileTransfer::CFile* file = nullptr;
    if (live == nullptr || live->FindFileByLocation(location, file) != FileManager::CPartition::PARTITION_DONE ||
        file == nullptr)
        return wxString();
    return file->GetName();
}

// The extension is stored without its dot, as ExtensionOf returns it, and a later call replaces
// the earlier partition. Teaching "upno", "usmp", "usmp3" or "usmp4" has no effect, since
// GetPartitionForFile settles those before it reads this table.
void CSoundMatcher::LearnPartition(const wxString& extension, int partition)
{
    std::lock_guard lock(m_mutex);
    m_extensionPartitions[extension] = partition;
}

} // namespace Orsk::SoundLibrary
