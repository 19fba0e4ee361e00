/*
 * Each question holds a keep-alive call from before its box opens until the answer is back, so a
 * file manager released meanwhile is deleted later from the event loop, not under its caller.
 */
#include "orsk/protocolmanager/keptprompt.h"

#include "orsk/protocolmanager/keepalive.h"

namespace Orsk::ProtocolManager {

Prompt::EAnswer CKeptPrompt::ShowMessage(const Prompt::SMessage& message)
{
    const CKeepAlive::CCall call(m_keepAlive);
    return m_prompt.ShowMessage(message);
}

bool CKeptPrompt::ChooseFiles(const Prompt::SFileChoice& choice, wxArrayString& paths)
{
    const CKeepAlive::CCall call(m_keepAlive);
    return m_prompt.ChooseFiles(choice, paths);
}

bool CKeptPrompt::ChooseFolder(const Prompt::SFolderChoice& choice, wxString& path)
{
    const CKeepAlive::CCall call(m_keepAlive);
    return m_prompt.ChooseFolder(choice, path);
}

} // namespace Orsk::ProtocolManager
