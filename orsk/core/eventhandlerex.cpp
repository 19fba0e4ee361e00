/*
 * Keeps a linked chain of handlers in front of this one, which ends it, and queues cloned events
 * at its head. Pushing and removing keep both link directions in step with the atomic head; a null
 * head means that this handler stands alone.
 */
#include "orsk/core/eventhandlerex.h"

namespace Orsk {

CEventHandlerEx::CEventHandlerEx(int id) : m_id(id) {}

void CEventHandlerEx::SendEvent(const wxEvent& event)
{
    // wxQueueEvent takes ownership of the copy, so it is not deleted here.
    wxEvent* copy = event.Clone();
    copy->SetId(m_id);
    wxEvtHandler* head = m_delegate.load();
    wxQueueEvent(head ? head : this, copy);
}

void CEventHandlerEx::PushDelegate(wxEvtHandler* handler)
{
    wxEvtHandler* head = m_delegate.load();
    if (!head)
        head = this;
    handler->SetNextHandler(head);
    head->SetPreviousHandler(handler);
    // Stored last, so that a SendEvent on another thread finds the handler already linked.
    m_delegate.store(handler);
}

bool CEventHandlerEx::RemoveDelegate(wxEvtHandler* handler)
{
    if (handler == this)
        return false;
    wxEvtHandler* head = m_delegate.load();
    wxEvtHandler* previous = nullptr;
    for (wxEvtHandler* current = head ? head : this; current; current = current->GetNextHandler()) {
        if (current != handler) {
            previous = current;
            continue;
        }
        wxEvtHandler* next = handler->GetNextHandler();
        if (previous)
            previous->SetNextHandler(next);
        else
            m_delegate.store(next == this ? nullptr : next);
        if (next)
            next->SetPreviousHandler(previous);
        handler->SetNextHandler(nullptr);
        handler->SetPreviousHandler(nullptr);
        return true;
    }
    return false;
}

} // namespace Orsk
