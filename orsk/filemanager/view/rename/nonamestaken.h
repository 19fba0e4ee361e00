#pragma once

#include "orsk/filemanager/view/rename/idlgrename.h"

namespace Orsk::FileManager::View {

// A lookup that knows no names: nothing is taken, nothing is recorded.
class CNoNamesTaken final : public IDlgRename {
public:
    EResult Rename(const Protocol::FileTransfer::SFileLocation&, const wxString&) override { return RESULT_OK; }
    bool IsNameUsed(const Protocol::FileTransfer::SFileLocation&, const wxString&) const override { return false; }
};

} // namespace Orsk::FileManager::View
