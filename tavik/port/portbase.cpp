/*
 * Keeps the slot table through which a port reaches its endpoints. The constructor fills the table
 * with the dummy and unregistering puts the dummy back, so a slot is never null and the notify
 * loops call through it without a test. Endpoints are held as bare pointers, so one must
 * unregister before it is deleted.
 */
#include "tavik/port/portbase.h"

#include <algorithm>

#include "tavik/port/porterror.h"
#include "tavik/port/iportendpoint.h"
#include "tavik/port/protocoldummy.h"

namespace Tavik::Port {

namespace {

bool IsSlot(int32_t id) { return id >= 0 && id < CPortBase::kSlotCount; }

} // namespace

CPortBase::CPortBase() { m_slots.fill(CProtocolDummy::Instance()); }

int32_t CPortBase::RegisterProtocol(IPortEndpoint* endpoint)
{
    const int32_t id = endpoint->GetProtocolId();
    // An id outside 0 to 15 is still returned, but nothing is stored. A valid id replaces whatever
    // the slot held.
    if (IsSlot(id))
        m_slots[id] = endpoint;
    return id;
}

void CPortBase::UnregisterProtocol(IPortEndpoint* endpoint)
{
    const int32_t id = endpoint->GetProtocolId();
    // Another endpoint may have registered under the same id since; the old one leaving must not
    // evict it.
    if (IsSlot(id) && m_slots[id] == endpoint)
        m_slots[id] = CProtocolDummy::Instance();
}

std::string CPortBase::ErrorText(const SPortError& error) const
{
    switch (error.code) {
    case PORT_FAILURE: return "Port failure";
    case PORT_CRC_ERROR: return "Message CRC error";
    case PORT_BUFFER_SIZE_ERROR: return "Buffer size error";
    case PORT_UNKNOWN_PROTOCOL: return "Unknown protocol";
    case PORT_UNREGISTERED_PROTOCOL: return "Unregistered protocol";
    case PORT_SEND_FAILED: return "Send failed";
    case PORT_DEVICE_GONE: return "The instrument was disconnected";
    case PORT_UNKNOWN_MESSAGE: return "Unknown message";
    // PORT_OK lands here too, not just the codes a port adds.
    default: return GetPortErrorText(error);
    }
}

bool CPortBase::IsRegistered(const IPortEndpoint* endpoint) const
{
    // Compares addresses only and never calls the endpoint.
    return endpoint && std::find(m_slots.begin(), m_slots.end(), endpoint) != m_slots.end();
}

bool CPortBase::HasEndpoints() const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const IPortEndpoint* endpoint) { return endpoint != CProtocolDummy::Instance(); });
}

// A handler may unregister or delete endpoints, so each slot is read afresh.
void CPortBase::NotifyConnected()
{
    for (int32_t id = 0; id < kSlotCount; ++id)
        m_slots[id]->OnConnected();
}

void CPortBase::NotifyDisconnected()
{
    // Read by index as in NotifyConnected: once a handler unregisters a later endpoint, its slot
    // yields the dummy.
    for (int32_t id = 0; id < kSlotCount; ++id)
        m_slots[id]->OnDisconnected();
}

void CPortBase::NotifyError(const SPortError& error)
{
    for (int32_t id = 0; id < kSlotCount; ++id)
        m_slots[id]->OnPortError(error);
}

} // namespace Tavik::Port
