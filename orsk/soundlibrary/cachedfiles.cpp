/*
 * Turns library URLs into paths in the file cache's data folder and answers whether, and how
 * large, a file is there. SetCacheFolder stores the one shared value, the folder. The queries copy
 * it through GetFolder and then touch the disk without the lock. PathOf gives IsCached and GetSize
 * their path, and its empty result means that nothing is cached.
 */
#include "orsk/soundlibrary/cachedfiles.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <wx/filefn.h>

#include "orsk/filemanager/filecache/cachefilename.h"
#include "orsk/filesystem/file.h"
#include "orsk/filesystem/filecollection.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/filenamefromurl.h"

namespace Orsk::SoundLibrary {

void CCachedFiles::SetCacheFolder(const wxString& cacheFolder)
{
    std::lock_guard lock(m_mutex);
    if (cacheFolder.empty()) {
        m_folder.clear();
        return;
    }
    const wxString separator(wxFILE_SEP_PATH);
    m_folder = cacheFolder;
    // "/tmp/cache" and "/tmp/cache/" both become "/tmp/cache/Data/", so callers can append a name
    // directly.
    if (!m_folder.EndsWith(separator))
        m_folder += separator;
    m_folder += wxS("Data") + separator;
}

wxString CCachedFiles::GetFolder() const
{
    std::lock_guard lock(m_mutex);
    return m_folder;
}

wxString CCachedFiles::FolderOf(const wxString& url)
{
    const wxString folder = FolderFromUrl(url);
    if (folder.empty())
        return wxString();
    // FNV-1a: the same folder gives the same key on every run and every platform.
    std::uint64_t key = 14695981039346656037ull;
    for (const char byte : folder.utf8_string()) {
        // Without the cast a signed char would sign-extend a byte above 127 and change the upper
        // bits of the key.
        key ^= static_cast<unsigned char>(byte);
        key *= 1099511628211ull;
    }
    return FileManager::CacheFolderName(key);
}

wxString CCachedFiles::PathOf(const wxString& url) const
{
    const wxString folder = GetFolder();
    if (folder.empty())
        return wxString();
    const wxString apart = FolderOf(url);
    return folder + (apart.empty() ? wxString() : apart + wxFILE_SEP_PATH) + FileNameFromUrl(url);
}

bool CCachedFiles::IsCached(const wxString& url) const
{
    const wxString cached = PathOf(url);
    return !cached.empty() && FileSystem::FileExists(cached);
}

int CCachedFiles::GetSize(const wxString& url) const
{
    const wxString cached = PathOf(url);
    if (cached.empty() || !FileSystem::FileExists(cached))
        return -1;
    const std::int64_t bytes = FileSystem::CFile(cached).GetSize();
    // A file of 3 GiB reports 2147483647 instead of wrapping to a negative size.
    return bytes < 0 ? -1 : int(std::clamp<std::int64_t>(bytes, 0, INT_MAX));
}

wxString CCachedFiles::GetLocalFileUrl(const wxString& name) const
{
    const wxString folder = GetFolder();
    if (name.empty() || folder.empty())
        return wxString();
    FileSystem::CFileCollection files;
    files.Add(folder, FileSystem::CFileCollection::AddMode_Folder);
    for (const FileSystem::CFile& file : files)
        if (file.GetFullName() == name)
            return wxS("file://") + file.GetFullName();
    // Runs only when no full name matched, so a file named exactly "Horn" wins over "Horn.usmp" in
    // whatever order they are listed.
    for (const FileSystem::CFile& file : files)
        if (file.GetName() == name)
            return wxS("file://") + file.GetFullName();
    return wxString();
}

} // namespace Orsk::SoundLibrary
