/*
 * Converts between instrument names and file names on the computer, and keeps file names from
 * clashing. Two notations carry the information: a trailing "#n" marks a further copy of a file,
 * and "%XX" stands for a character that LocalFileName escapes. HasCopySuffix decides what counts
 * as a copy mark for all the functions here, so escaping, stripping and numbering agree.
 * MakeNamesUnique works on a whole folder tree instead, renaming one file per pass until no base
 * name repeats in sequence and no copy mark is left.
 */
#include "orsk/filemanager/util/filenames/namechecks.h"

#include <algorithm>
#include <vector>

#include <wx/filename.h>

#include "orsk/filemanager/util/filenames/igetuniquename.h"
#include "orsk/filesystem/filecollection.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/protocol/filetransfer/bankinfo.h"

namespace Orsk::FileManager::Util {

namespace {

const wxString kNameAlphabet =
    " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";

// An empty folder adds no separator and an empty extension no dot, so the parts from SplitPath go
// back together without stray characters.
wxString JoinPath(const wxString& folder, const wxString& name, const wxString& extension)
{
    wxString path;
    if (!folder.empty())
        path << folder << wxFileName::GetPathSeparator();
    path << name;
    if (!extension.empty())
        path << '.' << extension;
    return path;
}

// The number at the start of text, 0 when it does not start with a digit; large numbers
// stop growing rather than overflow.
unsigned long LeadingNumber(const wxString& text)
{
    unsigned long value = 0;
    for (const wxUniChar ch : text) {
        if (ch < '0' || ch > '9')
            break;
        // Growth stops once the value has nine digits, so the result is at most 999999999 and
        // adding one to it still fits 32 bits.
        if (value < 100000000UL)
            value = value * 10 + (ch.GetValue() - '0');
    }
    return value;
}

// The base names of a folder's files, for the unique-name test; a name is also taken when
// a file the collection does not show (a system or hidden file) already has the name the
// renamed file would get.
class CBaseNames : public IGetUniqueName {
public:
    explicit CBaseNames(const std::vector<wxString>& paths)
    {
        for (const wxString& path : paths)
            m_names.push_back(GetBaseName(path));
    }
    // Must be called before Exists or GetUniqueName, because the disk check builds its path from
    // this folder and extension.
    void SetTarget(const wxString& folder, const wxString& extension)
    {
        m_folder = folder;
        m_extension = extension;
    }
    // Both the check in Exists and the later move use this path, so the place tested is the place
    // the file goes to.
    wxString TargetPath(const wxString& name) const
    {
        return JoinPath(m_folder, Protocol::FileTransfer::SBankInfo::ToPathComponent(name),
                        m_extension);
    }
    bool Exists(const wxString& name) const override
    {
        // The list holds base names from the whole tree, so a name used in another subfolder is
        // taken as well.
        if (std::find(m_names.begin(), m_names.end(), name) != m_names.end())
            return true;
        const wxString target = TargetPath(name);
        return FileSystem::FileExists(target) || FileSystem::DirExists(target);
    }

private:
    std::vector<wxString> m_names;
    wxString m_folder;
    wxString m_extension;
};

// Every file below the folder, ordered by file name (then path, so the order is stable).
std::vector<wxString> CollectByName(const wxString& folder)
{
    FileSystem::CFileCollection collection;
    collection.Add(folder, FileSystem::CFileCollection::AddMode_Tree);
    std::vector<wxString> paths;
    for (const FileSystem::CFile& file : collection)
        paths.push_back(file.GetFullPath());
    std::sort(paths.begin(), paths.end(), [](const wxString& a, const wxString& b) {
        // Sorting by file name first puts equal names from different folders next to each other,
        // which the comparison with the previous base name in RenameFirstOffender relies on.
        const wxString nameA = wxFileName(a).GetFullName();
        const wxString nameB = wxFileName(b).GetFullName();
        return nameA != nameB ? nameA < nameB : a < b;
    });
    return paths;
}

// STEP_RENAMED tells the caller that its list of paths is out of date and must be collected again.
enum EStep { STEP_DONE, STEP_RENAMED, STEP_FAILED };

// Renames the first file that needs it.
EStep RenameFirstOffender(const std::vector<wxString>& paths)
{
    CBaseNames names(paths);
    wxString previous;
    for (const wxString& path : paths) {
        wxString folder;
        wxString name;
        wxString extension;
        FileSystem::SplitPath(path, &folder, &name, &extension);
        const wxString base = GetBaseName(path);
        // A file is left alone when its base name differs from the one before and it has no copy
        // mark. "Grand#1" is therefore renamed even if no plain "Grand" exists.
        if (base != previous && !HasCopySuffix(name)) {
            previous = base;
            continue;
        }
        names.SetTarget(folder, extension);
        wxString unique;
        // The file's own base name is in the list and so counts as taken, which means the result
        // is always numbered: "Grand#1" becomes "Grand 2" if that is free.
        if (!names.GetUniqueName(base, unique))
            return STEP_FAILED;
        return FileSystem::MoveFile(path, names.TargetPath(unique)) ? STEP_RENAMED : STEP_FAILED;
    }
    return STEP_DONE;
}

} // namespace

bool HasCopySuffix(const wxString& name)
{
    // The search runs from the end and needs at least one digit and nothing else after the "#":
    // "Grand#12" has a suffix, "Grand#" and "Grand#1a" have none.
    const int hash = name.Find('#', true);
    if (hash == wxNOT_FOUND || static_cast<size_t>(hash) + 1 == name.length())
        return false;
    for (size_t i = static_cast<size_t>(hash) + 1; i < name.length(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

wxString StripCopySuffix(const wxString& path)
{
    wxString folder;
    wxString name;
    wxString extension;
    FileSystem::SplitPath(path, &folder, &name, &extension);
    if (!HasCopySuffix(name))
        return path;
    // Only the last mark goes: "Grand#1#2" becomes "Grand#1".
    return JoinPath(folder, name.BeforeLast('#'), extension);
}

wxString GetBaseName(const wxString& path)
{
    wxString name;
    FileSystem::SplitPath(path, nullptr, &name, nullptr);
    return HasCopySuffix(name) ? name.BeforeLast('#') : name;
}

wxString LocalFileName(const wxString& name)
{
    if (name.empty())
        return "Unnamed";
    // The user's own "#n" at the end is escaped too, so that it is not taken for a copy
    // suffix when the file comes back.
    const int suffix = HasCopySuffix(name) ? name.Find('#', true) : wxNOT_FOUND;
    wxString file;
    file.reserve(name.length());
    for (size_t i = 0; i < name.length(); ++i) {
        const wxUniChar ch = name[i];
        const auto code = ch.GetValue();
        // "%" is escaped as well, since DownloadName would otherwise read a "%41" in the user's
        // own name as "A". "A/B" becomes "A%2FB", and "Grand#2" becomes "Grand%232".
        const bool escaped = code < 0x20 || code == 0x7F || ch == '/' || ch == '\\' || ch == ':' || ch == '%' ||
                             (i == 0 && ch == '.') || static_cast<int>(i) == suffix;
        if (escaped && code <= 0xFF)
            file << wxString::Format("%%%02X", static_cast<unsigned>(code));
        else
            file << ch;
    }
    return file;
}

wxString DownloadName(const wxString& fileName, bool stripCopySuffix)
{
    // The copy mark is cut before decoding, so an escaped "#" survives: "Grand%232#1" loses "#1"
    // and then decodes to "Grand#2".
    const wxString file = stripCopySuffix && HasCopySuffix(fileName) ? fileName.BeforeLast('#') : fileName;
    const auto hex = [](wxUniChar ch) {
        const auto c = ch.GetValue();
        return c >= '0' && c <= '9' ? int(c - '0') : c >= 'A' && c <= 'F' ? int(c - 'A' + 10)
                                                   : c >= 'a' && c <= 'f' ? int(c - 'a' + 10) : -1;
    };
    wxString name;
    name.reserve(file.length());
    for (size_t i = 0; i < file.length(); ++i) {
        // A "%" without two hex digits after it is kept as it stands, so "50%" passes through
        // unchanged.
        if (file[i] == '%' && i + 2 < file.length() && hex(file[i + 1]) >= 0 && hex(file[i + 2]) >= 0) {
            name << wxUniChar(static_cast<unsigned>(hex(file[i + 1]) * 16 + hex(file[i + 2])));
            // Skips the two digits; the loop's own step moves past the "%".
            i += 2;
        } else {
            name << file[i];
        }
    }
    return name;
}

wxString ShownEntryPath(const wxString& relative)
{
    wxString shown = relative;
    shown.Replace(wxString(wxFileName::GetPathSeparator()), wxS("/"));
    const int slash = shown.Find('/', true);
    // The folder part keeps its final slash and is not decoded; only the file name is.
    const wxString folder = slash == wxNOT_FOUND ? wxString() : shown.Left(static_cast<size_t>(slash) + 1);
    const wxString file = shown.Mid(folder.length());
    // The last dot starts the extension, which is kept undecoded: "Pianos/A%2FB.x" is shown as
    // "Pianos/A/B.x".
    const int dot = file.Find('.', true);
    // A leading "." is an escape's business, never an extension's.
    if (dot <= 0)
        return folder + DownloadName(file, false);
    return folder + DownloadName(file.Left(static_cast<size_t>(dot)), false) + file.Mid(static_cast<size_t>(dot));
}

wxString ShownArchiveEntry(const wxString& archive, const wxString& relative)
{
    return ShownEntryPath(relative) + wxS(" in ") + archive;
}

wxString WithoutUnpackFolder(const wxString& text, const wxString& folder)
{
    wxString shown = text;
    if (folder.empty())
        return shown;
    // Each path below the folder runs to the end of its file name: the extension's dot and
    // the letters after it, or the end of the line.
    const wxString prefix = folder + wxFileName::GetPathSeparator();
    // The text changes length with each replacement, so every pass searches again from the start.
    for (int at = shown.Find(prefix); at != wxNOT_FOUND; at = shown.Find(prefix)) {
        const size_t begin = static_cast<size_t>(at);
        size_t end = begin + prefix.length();
        const int dot = shown.Mid(end).Find('.');
        const int line = shown.Mid(end).Find('\n');
        // A dot counts only if it comes before the line break, or the path would swallow part of
        // the next line. With folder "/tmp/u", "/tmp/u/Grand.x failed" becomes "Grand.x failed".
        if (dot != wxNOT_FOUND && (line == wxNOT_FOUND || dot < line)) {
            end += static_cast<size_t>(dot) + 1;
            while (end < shown.length() && wxIsalnum(shown[end]))
                ++end;
        } else {
            end = line == wxNOT_FOUND ? shown.length() : end + static_cast<size_t>(line);
        }
        const wxString relative = shown.Mid(begin + prefix.length(), end - begin - prefix.length());
        shown = shown.Left(begin) + ShownEntryPath(relative) + shown.Mid(end);
    }
    // Has to follow the loop: replacing the bare folder first would break up the prefix that the
    // loop looks for.
    shown.Replace(folder, wxS("the computer's temporary folder"));
    return shown;
}

wxString UniqueLocalPath(const wxString& path)
{
    return UniqueLocalPath(path, [](const wxString& candidate) {
        return FileSystem::FileExists(candidate) || FileSystem::DirExists(candidate);
    });
}

wxString UniqueLocalPath(const wxString& path, const std::function<bool(const wxString&)>& taken)
{
    wxString unique = path;
    // Each round raises the number: "Grand.x", "Grand#1.x", "Grand#2.x". A free path comes back
    // unchanged, and taken must turn false for some candidate or the loop does not end.
    while (taken(unique)) {
        wxString folder;
        wxString name;
        wxString extension;
        FileSystem::SplitPath(unique, &folder, &name, &extension);
        if (!HasCopySuffix(name))
            name << "#1";
        else
            name = name.BeforeLast('#') << '#' << (LeadingNumber(name.AfterLast('#')) + 1);
        unique = JoinPath(folder, name, extension);
    }
    return unique;
}

wxString SanitizeName(const wxString& name)
{
    wxString result;
    result.reserve(name.length());
    // One character replaces one character, so the length stays the same: "Grand#2_a" becomes
    // "Grand-2-a".
    for (const wxUniChar ch : name)
        result += kNameAlphabet.Find(ch) == wxNOT_FOUND ? wxUniChar('-') : ch;
    return result;
}

bool MakeNamesUnique(const wxString& folder, const wxString& subfolder)
{
    const wxString root = folder + wxFileName::GetPathSeparator() +
                          Protocol::FileTransfer::SBankInfo::ToPathComponent(subfolder);
    for (;;) {
        // The tree is read anew after each rename, so the next choice sees the new names. A
        // failure stops the work but does not undo earlier renames; an empty tree succeeds at
        // once.
        switch (RenameFirstOffender(CollectByName(root))) {
        case STEP_DONE:
            return true;
        case STEP_FAILED:
            return false;
        case STEP_RENAMED:
            break;
        }
    }
}

} // namespace Orsk::FileManager::Util
