#pragma once

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Util {

// Whether files of the partition may be played by name by programs whose lists the session
// cannot read: the partition holds sounds, the protocol names sounds only by name, and the
// instrument keeps programs that can name them in a partition it lists without their lists
// (an older protocol, or programs it must convert first). A sound renamed, or moved behind
// another of its name, is then lost to those programs without the session knowing which
// they are; the caller asks the user first. GUI thread only.
bool HasUnreadUsers(ICommandEx& command, int partition);

} // namespace Orsk::FileManager::Util
