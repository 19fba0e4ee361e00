#pragma once

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::View {

// What the rename dialog asks of its caller: whether a name is taken, and where the new
// name of a file is recorded once the user confirmed it.
class IDlgRename {
public:
    enum EResult : int {
        RESULT_OK = 0,
        RESULT_REFUSED = 1,
    };

    // Records the new name of the file at that location.
    virtual EResult Rename(const Protocol::FileTransfer::SFileLocation& location, const wxString& name) = 0;
    // Whether a file other than the one at that location already has the name.
    virtual bool IsNameUsed(const Protocol::FileTransfer::SFileLocation& location, const wxString& name) const = 0;

protected:
    ~IDlgRename() = default;
};

} // namespace Orsk::FileManager::View
