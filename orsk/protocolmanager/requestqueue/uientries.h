#pragma once

#include <wx/string.h>

#include "orsk/protocolmanager/requestqueue/queueentry.h"
#include "orsk/uimanager/icommand.h"

namespace Orsk::ProtocolManager {

// A request entry of the instrument's display. Begin, end and the info query complete
// when the display answers; text and shutdown are not answered.
class CUIReqBase : public CQueueEntry {
public:
    explicit CUIReqBase(UIManager::ICommand* display) : m_display(display) {}
    bool IsSynchronous() const override { return false; }

protected:
    // 0 when the display took the request; else the message and 1.
    EExecute Conclude(UIManager::ICommand::EResult answer, const char* message);

    UIManager::ICommand* m_display;
};

// Asks for the display's size; the only display entry made without a display manager.
class CUIReqInfo : public CUIReqBase {
public:
    using CUIReqBase::CUIReqBase;
    EExecute Execute() override;
};

class CUIReqBegin : public CUIReqBase {
public:
    using CUIReqBase::CUIReqBase;
    EExecute Execute() override;
};

class CUIReqEnd : public CUIReqBase {
public:
    using CUIReqBase::CUIReqBase;
    EExecute Execute() override;
};

class CUIReqText : public CUIReqBase {
public:
    CUIReqText(UIManager::ICommand* display, const wxString& text) : CUIReqBase(display), m_text(text) {}
    EExecute Execute() override;
    bool IsSynchronous() const override { return true; }

private:
    wxString m_text;
};

// Closes the display's bracket at the end of the session without waiting for the answer.
class CUIShutdownNoAck : public CUIReqBase {
public:
    using CUIReqBase::CUIReqBase;
    EExecute Execute() override;
    bool IsSynchronous() const override { return true; }
};

} // namespace Orsk::ProtocolManager
