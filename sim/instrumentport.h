#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "sim/bytes.h"
#include "tavik/port/portusbbase.h"

namespace Sim {

// The instrument's own port: the same framing as the computer's, with every frame it
// sends handed to an output function instead of a USB pipe. The frame is valid during the
// call only.
class CInstrumentPort : public Tavik::Port::CPortUSBBase {
public:
    using COutput = std::function<void(std::span<const uint8_t>)>;

    explicit CInstrumentPort(uint32_t maxMessageSize) : m_maxMessageSize(maxMessageSize) {}

    void SetOutput(COutput output) { m_output = std::move(output); }
    int32_t Receive(const Bytes& frame);
    Tavik::Port::EPortError Receive(Tavik::CBitStreamI& stream) override { return CPortUSBBase::Receive(stream); }
    Tavik::Port::EPortError SendSync(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream) override;
    int32_t Send(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream) override;
    uint32_t MaxMessageSize() const override { return m_maxMessageSize; }
    std::string GetPortErrorText(const Tavik::Port::SPortError& error) const override;

private:
    uint32_t m_maxMessageSize;
    COutput m_output;
    int32_t m_sequence = 0;
};

} // namespace Sim
