#pragma once

#include <string>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filesystem/tempfolder.h"

namespace Sorvel::Test {

// A fresh folder for one test, removed with everything in it afterwards.
class CScratchFolder {
public:
    CScratchFolder();

    const wxString& GetPath() const { return m_folder.GetPath(); }
    // The full path of a path relative to the folder ("a/b.txt").
    wxString Path(const wxString& relative) const;
    // Writes a file (its folders made as needed) and returns its full path.
    wxString Write(const wxString& relative, const std::string& content) const;
    // Every file and folder below the folder, relative, sorted; folders end with "/".
    std::vector<std::string> List() const;

private:
    Orsk::FileSystem::CTempFolder m_folder;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const wxString& path);

} // namespace Sorvel::Test
