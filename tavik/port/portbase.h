#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tavik/port/msgheader.h"
#include "tavik/port/porterror.h"

namespace Tavik {
class CBitStreamI;
class CBitStreamO;
}

namespace Tavik::Port {

class IPortEndpoint;

// A port of 16 protocol slots. It frames outgoing messages, checks incoming frames and
// hands each to the endpoint in the slot the frame names. Every empty slot holds the
// dummy endpoint. The port never owns an endpoint.
class CPortBase {
public:
    CPortBase();
    virtual ~CPortBase() = default;

    // Puts the endpoint into the slot its GetProtocolId names; returns the slot.
    virtual int32_t RegisterProtocol(IPortEndpoint* endpoint);
    // Empties the endpoint's slot, but only while the slot still holds that endpoint.
    virtual void UnregisterProtocol(IPortEndpoint* endpoint);
    // Checks and dispatches one received frame; PORT_OK, else why the frame was dropped.
    virtual EPortError Receive(CBitStreamI& stream) = 0;
    // Writes the frame (the writer's buffer up to its position); PORT_OK when written,
    // PORT_FAILURE otherwise.
    // A writer that overflowed its buffer holds no whole frame and is refused.
    virtual EPortError SendSync(IPortEndpoint* endpoint, CBitStreamO& stream) = 0;
    // Queues the frame; its sequence number, or -1 when the write did not start (or the
    // writer overflowed).
    virtual int32_t Send(IPortEndpoint* endpoint, CBitStreamO& stream) = 0;
    virtual uint32_t HeaderSize() const = 0;
    virtual uint32_t TrailerSize() const = 0;
    virtual uint32_t MaxMessageSize() const = 0;
    // The port's own text for error codes outside 1 to 8.
    virtual std::string GetPortErrorText(const SPortError& error) const = 0;
    // The product string of the device open on the port, as the device reports it; empty
    // when no device is open or the link knows no such string.
    virtual std::string GetDeviceProduct() const { return {}; }
    virtual void GetHeader(IPortEndpoint* endpoint, CBitStreamI& stream, int32_t code, SMsgHeader* out) = 0;
    virtual void WriteHeader(IPortEndpoint* endpoint, CBitStreamO& stream, int32_t code, bool* coding) = 0;
    virtual void ReadTrailer(IPortEndpoint* endpoint, CBitStreamI& stream) = 0;
    virtual void WriteTrailer(IPortEndpoint* endpoint, CBitStreamO& stream) = 0;

    std::string ErrorText(const SPortError& error) const;
    bool IsRegistered(const IPortEndpoint* endpoint) const;
    // Whether any slot holds an endpoint, which will unregister from the port as it goes.
    bool HasEndpoints() const;
    void NotifyConnected();
    void NotifyDisconnected();
    void NotifyError(const SPortError& error);

    static constexpr int32_t kSlotCount = 16;

protected:
    IPortEndpoint* Slot(int32_t id) const { return m_slots[id]; }

    std::array<IPortEndpoint*, kSlotCount> m_slots;
    SMsgHeader m_header;
};

} // namespace Tavik::Port
