#pragma once

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICommandEx;
}
namespace Orsk::FileManager::Util {
class CRestore;
}

namespace Orsk::FileManager::Feature {

class CBundleFileTree;

// The questions before a bundle goes into the instrument: which bank its listed files go
// to, whether they replace that bank's contents, and what the sound partitions give up for
// room (the restorer's suggested files, which the wizard rebuilds). The application answers
// with the wizard window; tests answer from a script. GUI thread only; modal.
class IBundleWizard {
public:
    enum EResult : int {
        WIZARD_DOWNLOAD = 5100,  // the user pressed Download
        WIZARD_CANCEL = 5101,    // Cancel, Escape or closing
        WIZARD_ABORT = 5115,     // a file of the bundle could not be examined (already said)
    };

    struct SRequest {
        ICommandEx* command = nullptr;
        Util::CRestore* restore = nullptr;
        const CBundleFileTree* tree = nullptr;  // the extracted bundle
        wxString bundleFile;                    // the archive's full path
        wxString bundleName;                    // "Program Bundle"
        wxString itemNoun;                      // "program"
        wxString dependencyNouns;               // the plural nouns of the sounds
        int contentVersion = -1;
        // The destination partition and the preferred bank (-1: none).
        Protocol::FileTransfer::SFileLocation target{-1, -1, -1};
        bool replaceByDefault = false;
    };

    struct SAnswer {
        EResult result = WIZARD_CANCEL;
        bool replace = false;
        int bank = -1;              // the chosen bank's index; -1 when none was chosen
        bool downloadOnly = false;  // keep every sound; the user restores missing ones
    };

    virtual SAnswer Ask(const SRequest& request) = 0;

protected:
    ~IBundleWizard() = default;
};

} // namespace Orsk::FileManager::Feature
