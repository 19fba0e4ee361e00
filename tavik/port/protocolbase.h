#pragma once

#include <cstdint>
#include <string>

#include "tavik/port/iportendpoint.h"

namespace Tavik {
class CBitStreamO;
}

namespace Tavik::Port {

class CPortBase;

// A protocol endpoint occupying one of the port's 16 slots. Everything here is called on
// the GUI thread, one call at a time.
class CProtocolBase : public IPortEndpoint {
public:
    CProtocolBase(CPortBase* port, int32_t version) : m_version(version), m_port(port) {}

    void OnSendComplete(uint32_t /*sequence*/) override {}
    void OnConnected() override {}
    void OnDisconnected() override {}
    void OnPortError(const SPortError& /*error*/) override {}

    int32_t GetVersion() const override { return m_version; }
    void SetVersion(int32_t version) { m_version = version; }
    CPortBase* GetPort() const { return m_port; }

    // Hands the frame written so far to the port; the sequence number of the later
    // OnSendComplete, or -1 when the write did not start.
    int32_t Send(CBitStreamO& stream);
    std::string ErrorText(const SPortError& error) const;

protected:
    // Reads a message of class M for the endpoint and hands it to the endpoint's handler
    // for that class, unless it is malformed.
    template <class M, class TEndpoint>
    static void HandleMessage(TEndpoint& endpoint, CBitStreamI& stream)
    {
        M message(&endpoint);
        if (message.ReadReceived(stream))
            endpoint.OnMessage(message);
    }

private:
    int32_t m_version;
    CPortBase* m_port;
};

} // namespace Tavik::Port
