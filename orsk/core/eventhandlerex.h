#pragma once

#include <atomic>

#include <wx/event.h>

namespace Orsk {

// An event handler that posts its events, stamped with its own fixed id, through a chain
// of delegate handlers: the most recently pushed delegate sees an event first, and each
// one that skips it passes it on to the next, down to this handler. The chain is changed
// on the GUI thread only; SendEvent may be called from any thread.
class CEventHandlerEx : public wxEvtHandler {
public:
    explicit CEventHandlerEx(int id);

    int GetEventId() const { return m_id; }
    // The head of the chain; null when it is empty.
    wxEvtHandler* GetDelegate() const { return m_delegate.load(); }

    // Makes the handler the head of the chain directly, without linking anything.
    void SetDelegate(wxEvtHandler* handler) { m_delegate.store(handler); }
    // Queues a copy of the event, stamped with this handler's id, at the head of the
    // chain (at this handler when the chain is empty). Returns at once; the copy is
    // processed later on the GUI thread.
    void SendEvent(const wxEvent& event);
    // Puts the handler in front of the chain.
    void PushDelegate(wxEvtHandler* handler);
    // Takes the handler out of the chain and clears its links; false when it is not in
    // the chain.
    bool RemoveDelegate(wxEvtHandler* handler);

private:
    std::atomic<wxEvtHandler*> m_delegate{nullptr};
    const int m_id;
};

} // namespace Orsk
