#pragma once

#include <wx/arrstr.h>
#include <wx/dir.h>

namespace Orsk::FileSystem {

// Collects every path a folder walk meets: files into one list, folders into the other.
class wxDirTraverserDetailed : public wxDirTraverser {
public:
    wxDirTraverserDetailed(wxArrayString& files, wxArrayString& folders);

    wxDirTraverseResult OnFile(const wxString& path) override;
    wxDirTraverseResult OnDir(const wxString& path) override;

private:
    wxArrayString& m_files;
    wxArrayString& m_folders;
};

} // namespace Orsk::FileSystem
