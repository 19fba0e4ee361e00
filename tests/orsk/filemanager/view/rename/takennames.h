#pragma once

#include "orsk/filemanager/view/rename/idlgrename.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Sorvel::Test {

// The partition's names, each at its location: "Grand" belongs to the file at location 1 of
// bank 0, so it counts as used for every other file.
class CTakenNames final : public Orsk::FileManager::View::IDlgRename {
public:
    EResult Rename(const Orsk::Protocol::FileTransfer::SFileLocation&, const wxString&) override { return RESULT_OK; }
    bool IsNameUsed(const Orsk::Protocol::FileTransfer::SFileLocation& location, const wxString& name) const override
    {
        return name == "Grand" && !(location == Orsk::Protocol::FileTransfer::SFileLocation(2, 0, 1));
    }
};

} // namespace Sorvel::Test
