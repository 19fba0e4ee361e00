#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/prompt/smessage.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::FileManager {
class CLocalFilePtr;
class CPartition;
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// The question on a file of a bundle that other files of it use, where the instrument holds
// a file of that name that may not be the same: it names both files, says how they differ or
// that the instrument cannot tell, which programs play each, and what Yes and No do to them.
// GUI thread only.
class CBundleSoundQuestion {
public:
    CBundleSoundQuestion(ICommandEx& manager, Prompt::IPrompt& prompt) : m_manager(manager), m_prompt(prompt) {}

    // Whether the comparison leaves anything to ask: the instrument holds a file of that
    // name that differs, or that it cannot vouch for.
    static bool IsInDoubt(const Util::SReplaceRes& compared);

    // Yes (the bundle's file replaces the instrument's), No (the instrument's stays and the
    // bundle's users play it) or Cancel.
    Prompt::EAnswer Ask(const CBundleFileTree& tree, const CBundleFileTree::CNode& sound, const CLocalFilePtr& file,
                        const CPartition& live, const Util::SReplaceRes& compared, const wxString& caption);

    // The text of that question; the list of names is of the programs of each side.
    static wxString Text(const wxString& noun, const wxString& name, const wxString& bankLabel, const wxString& reason,
                         const std::vector<wxString>& bundleUsers, const std::vector<wxString>& instrumentUsers);

private:
    std::vector<wxString> InstrumentUsers(const Protocol::FileTransfer::SFileLocation& location) const;

    ICommandEx& m_manager;
    Prompt::IPrompt& m_prompt;
};

} // namespace Orsk::FileManager::Feature
