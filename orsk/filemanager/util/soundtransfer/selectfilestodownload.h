#pragma once

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager {
class CLocalFileCollection;
class ICommandEx;
} // namespace Orsk::FileManager

namespace Orsk::FileManager::Util {

// The chooser's answer, with the toolkit's identifiers of its OK and Cancel buttons.
enum ESelectResult : int {
    SELECT_OK = 5100,
    SELECT_CANCELLED = 5101,
};

// Lets the user pick local files to download into the target's partition (only its index
// counts): files of every kind the partition takes, and the older program formats the
// program converter turns into its first kind; in bundle mode one bundle of the partition
// (or of a format that converts into it). The chooser starts in the command interface's
// working folder. On SELECT_OK files holds the chosen paths in the chooser's order;
// otherwise it is left as it was. GUI thread only.
ESelectResult SelectFilesToDownload(ICommandEx& command, Prompt::IPrompt& prompt,
                                    const Protocol::FileTransfer::SFileLocation& target,
                                    CLocalFileCollection& files, bool bundleMode, bool multiple);

} // namespace Orsk::FileManager::Util
