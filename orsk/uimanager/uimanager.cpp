#include "orsk/uimanager/uimanager.h"

#include "orsk/protocol/ui/uiprotocol.h"
#include "orsk/uimanager/icallback.h"
#include "tavik/protocol/ui/uimessages.h"

namespace Orsk::UIManager {

using Protocol::UI::CUIProtocol;
using Protocol::UI::IUIFinish;

namespace {

ICommand::EResult Answer(int sendResult)
{
    return sendResult == CUIProtocol::SEND_OK ? ICommand::RESULT_DONE : ICommand::RESULT_REFUSED;
}

// A request that ended without an answer (time-out, link failure) is a failure like a
// refusal, so that whoever waits for it goes on.
ICallback::EStatus StatusOf(int result)
{
    switch (result) {
    case IUIFinish::RESULT_OK: return ICallback::STATUS_OK;
    case IUIFinish::RESULT_REFUSED:
    case IUIFinish::RESULT_TIMEOUT:
    case IUIFinish::RESULT_PORT_ERROR: return ICallback::STATUS_FAILED;
    default: return ICallback::STATUS_UNKNOWN;
    }
}

} // namespace

CUIManager::CUIManager(Tavik::Port::CPortBase* port) : m_client(std::make_unique<CUIProtocol>(port, this)) {}

CUIManager::~CUIManager() = default;

Port::CTimeoutHandler& CUIManager::GetReplyTimer() { return *m_client; }

ICommand::EResult CUIManager::QueryInfo() { return Answer(m_client->QueryInfo()); }

ICommand::EResult CUIManager::Begin()
{
    const ICommand::EResult answer = Answer(m_client->SendBegin());
    if (answer == RESULT_DONE)
        ++m_nesting;
    return answer;
}

ICommand::EResult CUIManager::End()
{
    const ICommand::EResult answer = Answer(m_client->SendEnd());
    if (answer == RESULT_DONE)
        --m_nesting;
    return answer;
}

ICommand::EResult CUIManager::SetText(const wxString& text)
{
    wxString shown = text;
    if (m_mode == kShortSyncMode && m_width < kShortSyncWidth && shown.StartsWith("Synchronizing"))
        shown.Truncate(m_width);
    if (static_cast<int>(shown.length()) > m_width)
        return RESULT_DONE;
    return Answer(m_client->SendText(shown));
}

// A refused progress value counts as sent: the next change is what matters on the display.
ICommand::EResult CUIManager::SetProgress(int value)
{
    if (value != m_lastProgress) {
        m_client->SendProgress(value);
        m_lastProgress = value;
    }
    return RESULT_DONE;
}

// One end closes the session's display, however deep the brackets; nobody waits for it.
ICommand::EResult CUIManager::Shutdown()
{
    if (m_nesting > 0) {
        m_noAcknowledge = true;
        End();
    }
    return RESULT_DONE;
}

void CUIManager::OnBeginFinished(int result)
{
    if (m_listener)
        m_listener->OnBeginDone(StatusOf(result));
}

void CUIManager::OnEndFinished(int result)
{
    if (!m_noAcknowledge && m_listener)
        m_listener->OnEndDone(StatusOf(result));
}

void CUIManager::OnInfoFinished(int result, unsigned count, const Tavik::Protocol::UI::SDisplayEntry* entries)
{
    if (result == IUIFinish::RESULT_OK && count > 0) {
        m_width = static_cast<int>(entries[0].width);
        m_mode = static_cast<int>(entries[0].mode);
    }
    if (m_listener)
        m_listener->OnInfoDone(StatusOf(result), count, entries);
}

} // namespace Orsk::UIManager
