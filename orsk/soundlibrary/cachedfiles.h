#pragma once

#include <mutex>
#include <wx/string.h>

namespace Orsk::SoundLibrary {

// The library files in the file cache's data folder. Two folders of the library may hold
// sounds of one name, so a file of the library is kept in a folder of the data folder that
// its address's folder names (FolderOf), under the name its URL gives (FileNameFromUrl); an
// address without a folder ("file://Horn.usmp", a bare name) names a file directly in the
// data folder. Until a cache folder is set nothing counts as cached (the current folder
// never does). Asked from any thread; its lock guards the folder alone.
class CCachedFiles {
public:
    // The file cache's folder (CacheFolderName) for the files of the URL's folder; empty for
    // an address without a folder.
    static wxString FolderOf(const wxString& url);

    // The data folder becomes "Data" in the cache folder; an empty cache folder unsets it.
    void SetCacheFolder(const wxString& cacheFolder);
    // The data folder, ending in a separator; empty while unset.
    wxString GetFolder() const;
    // The path of the URL's file in the data folder, or in its folder there; empty while
    // unset.
    wxString PathOf(const wxString& url) const;
    bool IsCached(const wxString& url) const;
    // Bytes of the cached file of the URL's name (at most INT_MAX); -1 when not cached.
    int GetSize(const wxString& url) const;
    // "file://" and the name of the cached file of that name, with or (second choice)
    // without extension; empty when none.
    wxString GetLocalFileUrl(const wxString& name) const;

private:
    mutable std::mutex m_mutex;
    wxString m_folder;
};

} // namespace Orsk::SoundLibrary
