/*
 * Turns queue entries into calls on the display and maps each answer to accepted or refused
 * through Conclude. Only the message is filled on a refusal; the title and detail stay empty.
 */
#include "orsk/protocolmanager/requestqueue/uientries.h"

#include "orsk/uimanager/icommand.h"

namespace Orsk::ProtocolManager {

CQueueEntry::EExecute CUIReqBase::Conclude(UIManager::ICommand::EResult answer, const char* message)
{
    if (answer == UIManager::ICommand::RESULT_DONE)
        return EXECUTE_ACCEPTED;
    SetFailure(wxString::FromUTF8(message));
    return EXECUTE_REFUSED;
}

CQueueEntry::EExecute CUIReqInfo::Execute()
{
    // A null display becomes an ordinary refusal here, so the queue runner reports it and goes on
    // with the next entry.
    if (!m_display) {
        SetFailure("UIManager is null");
        return EXECUTE_REFUSED;
    }
    return Conclude(m_display->QueryInfo(), "Unable to execute UIInfo");
}

CQueueEntry::EExecute CUIReqBegin::Execute() { return Conclude(m_display->Begin(), "Unable to execute UIBegin"); }

CQueueEntry::EExecute CUIReqEnd::Execute() { return Conclude(m_display->End(), "Unable to execute UIEnd"); }

CQueueEntry::EExecute CUIReqText::Execute() { return Conclude(m_display->SetText(m_text), "Unable to execute UIReqText"); }

CQueueEntry::EExecute CUIShutdownNoAck::Execute() { return Conclude(m_display->Shutdown(), "Unable to execute UIShutdown"); }

} // namespace Orsk::ProtocolManager
