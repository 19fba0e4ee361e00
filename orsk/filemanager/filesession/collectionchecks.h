#pragma once

#include <wx/string.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/icommand.h"

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager {

class CLocalFileCollection;
class ICommandEx;

// The checks before a collection is downloaded, and where the questions of downloads go
// (replace a same-named file, unusual names). It reads the partitions through the commands
// it checks for.
class CCollectionChecks {
public:
    using EResult = ICommand::EResult;

    explicit CCollectionChecks(ICommandEx& partitions) : m_partitions(partitions) {}

    // Every check in the order the user meets them; text explains a refusal.
    EResult Check(const CLocalFileCollection& files, const SDownloadTarget& target, wxString& text);
    SDownloadTarget NormalizeTarget(const SDownloadTarget& target);
    // Without a prompt every question is answered Cancel.
    void SetPrompt(Prompt::IPrompt* prompt) { m_prompt = prompt; }
    Prompt::IPrompt& GetPrompt();

private:
    ICommandEx& m_partitions;
    Prompt::IPrompt* m_prompt = nullptr;
};

} // namespace Orsk::FileManager
