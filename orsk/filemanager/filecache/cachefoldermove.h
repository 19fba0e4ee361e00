#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

namespace Orsk::FileManager {

// What one move of the cache into a new data folder has done so far, so that a failure
// part-way can undo it whole: the folders it made, the files it copied in, and the files of
// the same names the new folder held, which wait under hidden names (hidden files are never
// the cache's) until the move is done or undone.
class CCacheFolderMove {
public:
    // madeFolders: the folders above the data folder that the move makes, deepest first.
    // usable: whether the new folder exists; only then the data folder's absence is noted.
    CCacheFolderMove(const wxString& dataFolder, const wxArrayString& madeFolders, bool usable);

    const wxString& GetDataFolder() const { return m_dataFolder; }
    bool MakeDataFolder() const;
    // Copies a file in under its cache name ("folder/name" goes into that folder, made when
    // missing), setting aside what the data folder held there.
    bool CopyIn(const wxString& source, const wxString& name);
    // Removes the copies, puts back what was set aside and removes the folders made.
    void Undo() const;
    // The move is done: what was set aside goes.
    void DropSetAside() const;

private:
    wxString Target(const wxString& name) const;
    wxString AsideName(const wxString& name) const;

    wxString m_dataFolder;
    wxArrayString m_madeFolders;
    wxArrayString m_copied;
    wxArrayString m_setAside;
};

} // namespace Orsk::FileManager
