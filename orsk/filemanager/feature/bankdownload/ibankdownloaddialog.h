#pragma once

#include <wx/string.h>

#include "orsk/filemanager/localfilecollection.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// Asks which files go into which bank of a partition, and whether they are added to the
// bank or replace its contents. The window answers modally; tests answer through the same
// display-free choice the window uses. GUI thread only.
class IBankDownloadDialog {
public:
    struct SRequest {
        unsigned partition = 0;  // the live partition the files go into
        int bank = -1;           // the bank of the target location; -1: none
        wxString noun;           // the partition's item noun, "program"
    };

    struct SAnswer {
        int bank = -1;  // -2: every bank
        bool replace = false;
        CLocalFileCollection files;  // the files to download
        // Every file the user gave, also those left out because the instrument holds them.
        CLocalFileCollection source;
    };

    // True with the answer when the user chose to download; false when cancelled.
    virtual bool ChooseBankDownload(ICommandEx& command, const CLocalFileCollection& files, const SRequest& request,
                                    SAnswer& answer) = 0;

protected:
    ~IBankDownloadDialog() = default;
};

} // namespace Orsk::FileManager::Feature
