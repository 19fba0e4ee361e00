#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/localfileptr.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// The questions of the replace feature: which file replaces a sound or a program's
// dependency, and which dependency of a program is to be relinked. The windows answer them
// modally; tests answer from a script. GUI thread only.
class IReplaceDialogs {
public:
    enum EMode : int {
        MODE_SUBSTITUTE = 0,      // a sound file from the computer
        MODE_RELINK_SOUND = 1,    // a sound already on the instrument
        MODE_RELINK_DEPENDENCY = 2,
    };

    struct SRequest {
        int partition = -1;  // whose files are offered first
        EMode mode = MODE_SUBSTITUTE;
        wxString name;       // what is being replaced, as the user knows it
        wxString noun;       // for a dependency: the item noun of the programs
        // The partitions offered for a choice; empty: only the first one.
        std::vector<int> partitions;
    };

    struct SSelection {
        bool instrumentFile = false;
        Protocol::FileTransfer::SFileLocation location;
        CLocalFilePtr localFile;
    };

    // True with the user's choice; false when the user cancelled.
    virtual bool ChooseReplacement(ICommandEx& command, const SRequest& request, SSelection& selection) = 0;
    // True with the dependency row chosen for the program; false when cancelled.
    virtual bool ChooseDependency(ICommandEx& command, const Protocol::FileTransfer::SFileLocation& program,
                                  unsigned& row) = 0;
    // Ends an open choice as cancelled: the instrument went away meanwhile.
    virtual void CancelChoice() = 0;

protected:
    ~IReplaceDialogs() = default;
};

} // namespace Orsk::FileManager::Feature
