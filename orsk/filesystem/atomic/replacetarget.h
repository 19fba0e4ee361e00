#pragma once

#include <string>
#include <sys/types.h>

namespace Orsk::FileSystem {

// What a file written anew replaces at its path: the content of the file there, a link
// followed (REPLACE_CONTENT), or the entry itself, a link too, as a rename does (REPLACE_ENTRY).
enum EReplace { REPLACE_CONTENT, REPLACE_ENTRY };

// What writing a file anew under a path (a new file renamed over the old one) must respect so
// that it changes only the content: a link at the path stays a link and the file it leads to
// is the one replaced; an existing file keeps its mode and owner; and one that cannot be
// written is refused, as opening it for writing would refuse it.
struct SReplaceTarget {
    std::string path;       // where the new file goes: the path itself, or where its link leads
    bool exists = false;
    bool writable = true;   // false: an existing file that may not be written
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// Resolves a native path; a chain of links is followed to its end (also to a file that does
// not exist yet). A loop of links leaves the target not writable.
SReplaceTarget ResolveReplaceTarget(const std::string& native);

// Gives a newly written file the mode and owner of the file it is to replace; nothing when
// there is none. An owner that cannot be given (no privilege) is left as it is; false when
// the file cannot be examined or the owner is refused for another reason.
bool TakeOverModeAndOwner(const SReplaceTarget& target, int fd);

} // namespace Orsk::FileSystem
