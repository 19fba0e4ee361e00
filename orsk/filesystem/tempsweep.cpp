#include "orsk/filesystem/tempsweep.h"

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/string.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/atomic/tempjournal.h"
#include "orsk/filesystem/atomic/tempowner.h"

namespace Orsk::FileSystem {

namespace {

// The names in a folder, "." and ".." left out; none when it cannot be read.
std::vector<std::string> ListNames(const std::string& folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

enum EKind { KIND_OTHER, KIND_FILE, KIND_FOLDER };

// What is at path, when it is this user's plain file or folder (a link is neither).
EKind OwnKind(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid())
        return KIND_OTHER;
    if (S_ISREG(info.st_mode))
        return KIND_FILE;
    return S_ISDIR(info.st_mode) ? KIND_FOLDER : KIND_OTHER;
}

bool IsLeftBehind(const std::string& name)
{
    const std::optional<CTempOwner> owner = CTempOwner::FromName(name);
    return owner && !owner->IsRunning();
}

bool Remove(const std::string& path, EKind kind)
{
    if (kind == KIND_FILE)
        return ::unlink(path.c_str()) == 0;
    return RemoveTree(wxString(path.c_str(), *wxConvFileName));
}

void Append(STempSweep& into, const STempSweep& from)
{
    into.removed.insert(into.removed.end(), from.removed.begin(), from.removed.end());
    into.leftOver.insert(into.leftOver.end(), from.leftOver.begin(), from.leftOver.end());
}

// The folders a journal lists.
std::vector<std::string> ReadJournal(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> folders;
    std::size_t begin = 0;
    for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', begin)) {
        if (end > begin)
            folders.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return folders;
}

} // namespace

STempSweep SweepTemporaries(const std::string& folder)
{
    STempSweep sweep;
    if (folder.empty() || !CTempOwner::Self().IsKnown())
        return sweep;
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : ListNames(folder)) {
        if (CTempJournal::IsJournalName(name) || !IsLeftBehind(name))
            continue;
        const std::string path = base + name;
        const EKind kind = OwnKind(path);
        if (kind == KIND_OTHER)
            continue;
        (Remove(path, kind) ? sweep.removed : sweep.leftOver).push_back(path);
    }
    return sweep;
}

STempSweep SweepAfterCrash(const std::string& journalFolder, const std::vector<std::string>& folders)
{
    STempSweep sweep;
    if (!CTempOwner::Self().IsKnown())
        return sweep;
    for (const std::string& folder : folders)
        Append(sweep, SweepTemporaries(folder));
    if (journalFolder.empty())
        return sweep;
    for (const std::string& name : ListNames(journalFolder)) {
        const std::string path = journalFolder + "/" + name;
        if (!CTempJournal::IsJournalName(name) || !IsLeftBehind(name) || OwnKind(path) != KIND_FILE)
            continue;
        STempSweep listed;
        for (const std::string& folder : ReadJournal(path))
            Append(listed, SweepTemporaries(folder));
        // Kept while anything it led to is left, so that the next start tries again.
        if (listed.leftOver.empty())
            (::unlink(path.c_str()) == 0 ? listed.removed : listed.leftOver).push_back(path);
        Append(sweep, listed);
    }
    return sweep;
}

} // namespace Orsk::FileSystem
