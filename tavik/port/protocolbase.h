#pragma once

#include <cstdint>
#include <string>

namespace Tavik {
class CBitStreamI;
class CBitStreamO;
}

namespace Tavik::Port {

class CMsgBase;
class CPortBase;
struct SMsgHeader;
struct SPortError;

// A protocol endpoint occupying one of the port's 16 slots. Everything here is called on
// the GUI thread, one call at a time.
class CProtocolBase {
public:
    CProtocolBase(CPortBase* port, int32_t version) : m_version(version), m_port(port) {}
    virtual ~CProtocolBase() = default;

    // An asynchronous send of this endpoint finished.
    virtual void OnSendComplete(uint32_t /*sequence*/) {}
    // A frame for this slot passed the port's checks; the reader stands at the payload.
    virtual void Dispatch(CBitStreamI& stream, const SMsgHeader& header) = 0;
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
    virtual void OnPortError(const SPortError& /*error*/) {}
    virtual int32_t GetProtocolId() const = 0;

    int32_t GetVersion() const { return m_version; }
    void SetVersion(int32_t version) { m_version = version; }
    CPortBase* GetPort() const { return m_port; }

    // Hands the frame written so far to the port; the sequence number of the later
    // OnSendComplete, or -1 when the write did not start.
    int32_t Send(CBitStreamO& stream);
    std::string ErrorText(const SPortError& error) const;

protected:
    // Reads a received message; false when its fields ran past the end of the frame, in
    // which case the message is malformed and must not be handled.
    static bool ReadMessage(CMsgBase& message, CBitStreamI& stream);

    // Reads a message of class M for the endpoint and hands it to the endpoint's handler
    // for that class, unless it is malformed.
    template <class M, class TEndpoint>
    static void HandleMessage(TEndpoint& endpoint, CBitStreamI& stream)
    {
        M message(&endpoint);
        if (ReadMessage(message, stream))
            endpoint.OnMessage(message);
    }

private:
    int32_t m_version;
    CPortBase* m_port;
};

} // namespace Tavik::Port
