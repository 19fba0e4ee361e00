/*
 * Runs display requests as queue entries that return plain integers: 0 when the display answers
 * done, 1 otherwise. Each Execute makes one display call and lets Conclude judge the answer.
 */
#include "orsk/requestqueue/uientries.h"

#include "orsk/uimanager/icommand.h"

namespace Orsk::ProtocolManager {

int CUIReqBase::Conclude(UIManager::ICommand::EResult answer, const char* message)
{
    if (answer == UIManager::ICommand::RESULT_DONE)
        return 0;
    SetFailure(wxString::FromUTF8(message));
    return 1;
}

int CUIReqInfo::Execute()
{
    // Without a display there is no answer to judge, so the failure is set here and Conclude is
    // bypassed.
    if (!m_display) {
        SetFailure("UIManager is null");
        return 1;
    }
    return Conclude(m_display->QueryInfo(), "Unable to execute UIInfo");
}

int CUIReqBegin::Execute() { return Conclude(m_display->Begin(), "Unable to execute UIBegin"); }

int CUIReqEnd::Execute() { return Conclude(m_display->End(), "Unable to execute UIEnd"); }

int CUIReqText::Execute() { return Conclude(m_display->SetText(m_text), "Unable to execute UIReqText"); }

int CUIShutdownNoAck::Execute() { return Conclude(m_display->Shutdown(), "Unable to execute UIShutdown"); }

} // namespace Orsk::ProtocolManager
