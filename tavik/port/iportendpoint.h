#pragma once

#include <cstdint>

namespace Tavik {
class CBitStreamI;
}

namespace Tavik::Port {

struct SMsgHeader;
struct SPortError;

// What a port asks of the endpoint in one of its slots: the protocol id and version its
// frames carry, and where frames, finished sends and the link's state are delivered.
class IPortEndpoint {
public:
    virtual ~IPortEndpoint() = default;

    virtual int32_t GetProtocolId() const = 0;
    virtual int32_t GetVersion() const = 0;
    // A frame for this slot passed the port's checks; the reader stands at the payload.
    virtual void Dispatch(CBitStreamI& stream, const SMsgHeader& header) = 0;
    // An asynchronous send of this endpoint finished.
    virtual void OnSendComplete(uint32_t sequence) = 0;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
    virtual void OnPortError(const SPortError& error) = 0;
};

} // namespace Tavik::Port
