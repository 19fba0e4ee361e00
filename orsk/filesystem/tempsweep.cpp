#include "orsk/filesystem/tempsweep.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/string.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/atomic/machine.h"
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

enum EKind { KIND_MISSING, KIND_OTHER, KIND_FILE, KIND_FOLDER };

// What is at path: this user's plain file or folder (a link is neither), something else, or
// nothing.
EKind OwnKind(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? KIND_MISSING : KIND_OTHER;
    if (info.st_uid != ::geteuid())
        return KIND_OTHER;
    if (S_ISREG(info.st_mode))
        return KIND_FILE;
    return S_ISDIR(info.st_mode) ? KIND_FOLDER : KIND_OTHER;
}

// Whether the process that wrote a journal is known to have gone: of this machine, and of an
// earlier boot or no longer in the process table. A journal of an older build names no
// machine; it lists folders rather than temporaries and is only removed.
bool HasGone(const std::string& name, const CTempJournal::SContents& journal)
{
    const SMachine& here = SMachine::Current();
    if (journal.readable && !journal.machine.IsSameMachine(here))
        return false;
    if (journal.readable && !journal.machine.IsSameBoot(here))
        return true;
    const std::optional<CTempOwner> owner = CTempOwner::FromName(name);
    return owner && !owner->IsRunning();
}

// Removes one recorded temporary, when it is still there and still a plain file or folder of
// this user's.
void RemoveRecorded(const std::string& path, STempSweep& sweep)
{
    const EKind kind = OwnKind(path);
    if (kind == KIND_MISSING || kind == KIND_OTHER)
        return;
    const bool removed = kind == KIND_FILE ? ::unlink(path.c_str()) == 0 : RemoveTree(wxString(path.c_str(), *wxConvFileName));
    (removed ? sweep.removed : sweep.leftOver).push_back(path);
}

} // namespace

STempSweep SweepAfterCrash(const std::string& journalFolder)
{
    STempSweep sweep;
    if (journalFolder.empty() || !CTempOwner::Self().IsKnown())
        return sweep;
    for (const std::string& name : ListNames(journalFolder)) {
        const std::string path = journalFolder + "/" + name;
        if (!CTempJournal::IsJournalName(name) || OwnKind(path) != KIND_FILE)
            continue;
        const CTempJournal::SContents journal = CTempJournal::Read(path);
        if (!HasGone(name, journal))
            continue;
        STempSweep listed;
        for (const std::string& recorded : journal.paths)
            RemoveRecorded(recorded, listed);
        // Kept while anything it holds is left, so that the next start tries again.
        if (listed.leftOver.empty())
            (::unlink(path.c_str()) == 0 ? listed.removed : listed.leftOver).push_back(path);
        sweep.removed.insert(sweep.removed.end(), listed.removed.begin(), listed.removed.end());
        sweep.leftOver.insert(sweep.leftOver.end(), listed.leftOver.begin(), listed.leftOver.end());
    }
    return sweep;
}

} // namespace Orsk::FileSystem
