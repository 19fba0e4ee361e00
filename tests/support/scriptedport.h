#pragma once

#include <string>
#include <vector>

#include "tavik/port/portusbbase.h"

namespace Sorvel::Test {

using Bytes = std::vector<uint8_t>;

// A USB-framed port whose far end is the test: it keeps every frame sent and lets the
// test hand it received frames. Sends complete at once with increasing sequence numbers.
class CScriptedPort : public Tavik::Port::CPortUSBBase {
public:
    Tavik::Port::EPortError Receive(Tavik::CBitStreamI& stream) override { return CPortUSBBase::Receive(stream); }
    int32_t Receive(const Bytes& frame);
    Tavik::Port::EPortError SendSync(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream) override;
    int32_t Send(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream) override;
    uint32_t MaxMessageSize() const override { return 0xC000; }
    std::string GetPortErrorText(const Tavik::Port::SPortError& error) const override;

    std::vector<Bytes> m_sent;
    bool m_failSends = false;

private:
    int32_t m_sequence = 0;
};

// Parses "00 00 00 12 ..." into bytes.
Bytes FromHex(const std::string& hex);
std::string ToHex(const Bytes& bytes);

} // namespace Sorvel::Test
