/*
 * Fills, filters, searches and orders a list of shared file handles. Paths become unopened
 * handles, so adding one reads nothing from its file; only a sort that uses bank and location
 * opens files. The system-file filter runs after a folder has been gathered, while paths added one
 * by one skip it.
 */
#include "orsk/filemanager/localfilecollection.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "orsk/filemanager/localfile.h"
#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileManager {

namespace {

// Names compare byte by byte in the system's multibyte text, so upper case comes before
// lower case; a name the system cannot write compares as empty.
std::string SortName(const CLocalFile& file)
{
    const wxString name = file.GetName();
    const wxScopedCharBuffer converted = name.mb_str();
    return converted.data() ? std::string(converted.data(), converted.length()) : std::string();
}

// What the sort needs from one file, read once beforehand so that comparisons never open a file or
// convert a name again.
struct SSortKey {
    uint32_t bank = 0;
    uint32_t location = 0;
    std::string name;
    CLocalFilePtr file;
};

} // namespace

void CLocalFileCollection::AddFile(const wxString& path)
{
    m_files.push_back(CLocalFile::Create(path));
}

void CLocalFileCollection::AddFiles(const wxArrayString& paths)
{
    for (const wxString& path : paths) {
        AddFile(path);
    }
}

void CLocalFileCollection::AddPath(const wxString& path, int mode)
{
    m_fromPath = true;
    AddFiles(FileSystem::GatherFiles(path, mode == ADD_FOLDER));
    RemoveSystemFiles();
}

void CLocalFileCollection::AddPaths(const wxArrayString& paths)
{
    for (const wxString& path : paths) {
        // Only a folder goes through AddPath and sets the from-path flag; a dropped file leaves
        // the flag as it was.
        if (FileSystem::DirExists(path)) {
            AddPath(path, ADD_TREE);
        } else if (FileSystem::FileExists(path)) {
            AddFile(path);
        }
    }
}

void CLocalFileCollection::Reset(const wxArrayString& paths)
{
    m_files.clear();
    m_fromPath = false;
    m_extracted = false;
    AddFiles(paths);
}

void CLocalFileCollection::Erase(const CIterator& position)
{
    // The position must lie before the end. Iterators hold an index, so after the erase the same
    // position names the following file.
    m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(position.GetIndex()));
}

bool CLocalFileCollection::Contains(const CLocalFilePtr& file) const
{
    const wxString path = file->GetFullPath();
    return std::any_of(m_files.begin(), m_files.end(),
                       [&](const CLocalFilePtr& held) { return held->GetFullPath() == path; });
}

void CLocalFileCollection::GetPaths(wxArrayString& paths) const
{
    paths.clear();
    for (const CLocalFilePtr& file : m_files) {
        paths.Add(file->GetFullPath());
    }
}

wxFileName CLocalFileCollection::GetCommonFolder() const
{
    if (m_files.empty()) {
        return wxFileName(wxString());
    }
    const wxString first = m_files.front()->GetFullPath();
    // The shared prefix can only shrink from file to file. For C:\Kits\Drums\a.wav and
    // C:\Kits\Dry\b.wav it ends as "C:\Kits\Dr", which holds two separators; keep becomes 1 and
    // only Kits remains. Counting separators rather than characters drops the half-matched "Dr".
    size_t matching = first.length();
    for (const CLocalFilePtr& file : m_files) {
        const wxString other = file->GetFullPath();
        size_t same = 0;
        while (same < matching && same < other.length() && other[same] == first[same]) {
            ++same;
        }
        matching = same;
    }
    const wxUniChar separator = wxFileName::GetPathSeparator();
    const auto separators =
        static_cast<size_t>(std::count(first.begin(), first.begin() + matching, separator));

    // The shared separators end the shared folders; the first one opens the path. With no
    // separator shared (different drives) the first file's own folder is the suggestion.
    wxFileName folder(first);
    folder.SetFullName(wxString());
    const size_t keep = separators == 0 ? folder.GetDirCount() : separators - 1;
    while (folder.GetDirCount() > keep) {
        folder.RemoveLastDir();
    }
    return folder;
}

void CLocalFileCollection::Sort(int mode)
{
    std::vector<SSortKey> keys;
    keys.reserve(m_files.size());
    for (const CLocalFilePtr& file : m_files) {
        SSortKey key{0, 0, SortName(*file), file};
        if (mode != SORT_BY_NAME) {
            // This may open the file, but its operating-system file is closed again, so a long
            // list does not hold them all open.
            const FileStream::CMetaData* meta = file->GetMetaData();
            // Unsigned, so "none" (-1) sorts after every real bank and location.
            key.bank = static_cast<uint32_t>(meta->GetBank());
            key.location = static_cast<uint32_t>(meta->GetLocation());
        }
        keys.push_back(std::move(key));
    }
    // Files with equal keys keep their earlier order. When sorting by name, bank and location stay
    // 0 and only the name decides.
    std::stable_sort(keys.begin(), keys.end(), [](const SSortKey& a, const SSortKey& b) {
        return std::tie(a.bank, a.location, a.name) < std::tie(b.bank, b.location, b.name);
    });
    // The keys hold their own handles, so a file survives while its old slot is overwritten.
    for (size_t i = 0; i < keys.size(); ++i) {
        m_files[i] = keys[i].file;
    }
}

void CLocalFileCollection::RemoveSystemFiles()
{
    std::erase_if(m_files, [](const CLocalFilePtr& file) {
        return FileSystem::IsSystemFile(file->GetFullName());
    });
}

} // namespace Orsk::FileManager
