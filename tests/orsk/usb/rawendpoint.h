#pragma once

#include <cstdint>
#include <vector>

#include "tavik/port/protocolbase.h"

namespace Sorvel::Test {

using Bytes = std::vector<uint8_t>;

// A protocol endpoint in slot 3 that sends frames of any payload and records what the
// port tells it: the payloads that reach it, completions, errors, connections.
class CRawEndpoint : public Tavik::Port::CProtocolBase {
public:
    static constexpr int32_t kSlot = 3;

    explicit CRawEndpoint(Tavik::Port::CPortBase* port);
    ~CRawEndpoint() override;

    // Frames the payload (message code 1) and hands it to the port; the port's answer.
    int32_t SendPayload(const Bytes& payload);
    // A frame as the instrument would send it to this slot.
    static Bytes Frame(const Bytes& payload);
    static Bytes Pattern(size_t size, uint8_t seed = 0);

    void Dispatch(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header) override;
    void OnSendComplete(uint32_t sequence) override { m_completed.push_back(static_cast<int32_t>(sequence)); }
    void OnConnected() override { ++m_connects; }
    void OnDisconnected() override { ++m_disconnects; }
    void OnPortError(const Tavik::Port::SPortError& error) override;
    int32_t GetProtocolId() const override { return kSlot; }

    std::vector<Bytes> m_received;
    std::vector<int32_t> m_completed;
    std::vector<std::pair<int32_t, uint32_t>> m_errors;
    int m_connects = 0;
    int m_disconnects = 0;

private:
    Bytes m_transmit;
};

} // namespace Sorvel::Test
