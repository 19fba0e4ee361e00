#include <algorithm>
#include <climits>

#include "orsk/filesystem/file.h"
#include "orsk/filesystem/filecollection.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/cataloguewalk.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::SoundLibrary {

namespace {

// The text before the last "."; empty when there is none.
wxString WithoutExtension(const wxString& name)
{
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND ? wxString() : name.Left(dot);
}

int ClampSize(std::int64_t bytes) { return int(std::clamp<std::int64_t>(bytes, 0, INT_MAX)); }

} // namespace

void CSoundLibrary::GetBanks(const wxString& type, std::vector<SBankCategory>& out) const
{
    std::lock_guard lock(m_mutex);
    for (const SLibrary& library : m_list.m_libraries) {
        if (library.m_type != type)
            continue;
        for (const SLibraryBank& bank : library.m_banks)
            out.push_back({bank.m_name, bank.m_categoryHigh, bank.m_categoryLow});
    }
}

void CSoundLibrary::GetInstruments(int productId, const wxString& type, std::int16_t categoryHigh,
                                   std::int16_t categoryLow, std::vector<SLibraryItem>& out) const
{
    std::lock_guard lock(m_mutex);
    out.clear();
    for (const SLibrary& library : m_list.m_libraries) {
        if (library.m_type != type)
            continue;
        for (const SLibraryBank& bank : library.m_banks) {
            if (categoryHigh != -1
                && (bank.m_categoryHigh != categoryHigh || bank.m_categoryLow != categoryLow))
                continue;
            for (const SLibraryInstrument& instrument : bank.m_instruments) {
                if (productId == -2) {
                    out.insert(out.end(), instrument.begin(), instrument.end());
                    continue;
                }
                const SLibraryItem* supported = nullptr;
                for (const SLibraryItem& item : instrument)
                    if (IsItemSupported(productId, type, item.m_version, m_list.m_supportedDevices))
                        supported = &item;
                if (supported)
                    out.push_back(*supported);
            }
        }
    }
}

bool CSoundLibrary::IsItemSupported(int productId, const wxString& kind, const wxString& version,
                                    const std::vector<SSupportedDevices>& entries)
{
    if (version.empty())
        return false;
    const int major = int(version[0].GetValue()) - int('0');
    return std::any_of(entries.begin(), entries.end(), [&](const SSupportedDevices& entry) {
        return entry.m_kind == kind && entry.m_version == major
            && std::find(entry.m_productIds.begin(), entry.m_productIds.end(), productId)
                   != entry.m_productIds.end();
    });
}

wxString CSoundLibrary::CachedPath(const wxString& url) const
{
    const wxString folder = GetDataFolder();
    return folder.empty() ? wxString() : folder + FileNameFromUrl(url);
}

int CSoundLibrary::GetItemSize(const wxString& url) const
{
    std::lock_guard lock(m_mutex);
    int size = -1;
    const bool listed = VisitFiles(m_list.m_libraries, [&](const SLibrary&, const SLibraryBank&,
                                                          const SLibraryItem&,
                                                          const SLibraryFile& file) {
        if (file.m_url != url)
            return false;
        size = file.m_size;
        return true;
    });
    if (listed)
        return size;
    const wxString cached = CachedPath(url);
    if (cached.empty() || !FileSystem::FileExists(cached))
        return -1;
    const std::int64_t bytes = FileSystem::CFile(cached).GetSize();
    return bytes < 0 ? -1 : ClampSize(bytes);
}

std::int64_t CSoundLibrary::GetTotalSize() const
{
    std::lock_guard lock(m_mutex);
    std::int64_t total = 0;
    VisitFiles(m_list.m_libraries, [&](const SLibrary&, const SLibraryBank&, const SLibraryItem&,
                                       const SLibraryFile& file) {
        total += file.m_size;
        return false;
    });
    return total;
}

wxString CSoundLibrary::GetDisplayName(const wxString& url, wxString* type, wxString* bank) const
{
    std::lock_guard lock(m_mutex);
    const wxString name = FileNameFromUrl(url);
    wxString display = name;
    VisitFiles(m_list.m_libraries, [&](const SLibrary& library, const SLibraryBank& inBank,
                                       const SLibraryItem& item, const SLibraryFile& file) {
        if (FileNameFromUrl(file.m_url) != name)
            return false;
        if (type)
            *type = library.m_type;
        if (bank)
            *bank = inBank.m_name;
        display = item.m_name;
        if (!file.m_sizeDescription.empty())
            display += wxS(" ") + file.m_sizeDescription;
        return true;
    });
    return display;
}

wxString CSoundLibrary::FindItemUrl(const wxString& name) const
{
    // An empty name would match any file without an extension.
    if (name.empty())
        return wxString();
    std::lock_guard lock(m_mutex);
    wxString url;
    const auto findBy = [&](wxString (*key)(const wxString&)) {
        return VisitFiles(m_list.m_libraries, [&](const SLibrary&, const SLibraryBank&,
                                                  const SLibraryItem&, const SLibraryFile& file) {
            if (key(FileNameFromUrl(file.m_url)) != name)
                return false;
            url = file.m_url;
            return true;
        });
    };
    if (!findBy([](const wxString& fileName) { return fileName; }))
        findBy(WithoutExtension);
    return url;
}

wxString CSoundLibrary::GetLocalFileUrl(const wxString& name) const
{
    const wxString folder = GetDataFolder();
    if (name.empty() || folder.empty())
        return wxString();
    FileSystem::CFileCollection files;
    files.Add(folder, FileSystem::CFileCollection::AddMode_Folder);
    for (const FileSystem::CFile& file : files)
        if (file.GetFullName() == name)
            return wxS("file://") + file.GetFullName();
    for (const FileSystem::CFile& file : files)
        if (file.GetName() == name)
            return wxS("file://") + file.GetFullName();
    return wxString();
}

wxString CSoundLibrary::GetUrlForFile(const wxString& name) const
{
    const wxString url = FindItemUrl(name);
    return url.empty() ? GetLocalFileUrl(name) : url;
}

wxString CSoundLibrary::GetDataFolder() const
{
    std::lock_guard lock(m_mutex);
    return m_dataFolder;
}

bool CSoundLibrary::IsFileCached(const wxString& url) const
{
    const wxString cached = CachedPath(url);
    return !cached.empty() && FileSystem::FileExists(cached);
}

SUpdateInfo CSoundLibrary::GetUpdateInfo(int productId) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_list.m_instrumentUpdates.find(productId);
    return found == m_list.m_instrumentUpdates.end() ? SUpdateInfo() : found->second;
}

} // namespace Orsk::SoundLibrary
