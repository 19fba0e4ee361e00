/*
 * Gives a test its own folder on disk, with helpers to fill it, list it and read files back;
 * failures to create the folder or write a file surface as exceptions.
 */
#include "tests/support/scratchfolder.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"

namespace Sorvel::Test {

CScratchFolder::CScratchFolder()
    : m_folder(Orsk::FileSystem::CTempFolder::Mode_RemoveWithOwner)
{
    if (!m_folder.IsOk())
        throw std::runtime_error("no scratch folder");
}

wxString CScratchFolder::Path(const wxString& relative) const
{
    return GetPath() + "/" + relative;
}

wxString CScratchFolder::Write(const wxString& relative, const std::string& content) const
{
    const wxString path = Path(relative);
    // The stream creates no folders itself, so the parent must exist before the file is opened.
    Orsk::FileSystem::MakeDir(wxFileName(path).GetPath());
    std::ofstream out(path.fn_str(), std::ios::binary);
    out << content;
    // Flushing here brings a failed open or a late write error to light before the path is handed
    // out.
    if (!out.flush())
        throw std::runtime_error("cannot write a test file");
    return path;
}

std::vector<std::string> CScratchFolder::List() const
{
    wxArrayString files;
    wxArrayString folders;
    Orsk::FileSystem::ListDir(GetPath(), files, folders);
    std::vector<std::string> relative;
    for (const wxString& file : files)
        relative.push_back(file.Mid(GetPath().length() + 1).utf8_string());
    // With the root "/tmp/x", the entry "/tmp/x/a" loses 7 characters and becomes "a/".
    for (const wxString& folder : folders)
        relative.push_back(folder.Mid(GetPath().length() + 1).utf8_string() + "/");
    std::sort(relative.begin(), relative.end());
    return relative;
}

std::string ReadFile(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace Sorvel::Test
