#pragma once

#include <wx/event.h>

#include "sim/bytes.h"
#include "tavik/port/portusbbase.h"

namespace Sim {

class CVirtualInstrument;

// The computer's port wired to a virtual instrument in the same process. Frames travel
// both ways through the event loop, as USB completions do: a send completes and the
// instrument answers only once the loop runs, never inside Send. A port error from the
// frame checks reaches every endpoint, as on the USB port.
class CLoopbackPort : public Tavik::Port::CPortUSBBase {
public:
    explicit CLoopbackPort(CVirtualInstrument& instrument);
    ~CLoopbackPort() override;

    // Plugging in opens the link (endpoints get OnConnected once the loop runs), unless the
    // instrument is busy: then the open is refused and the link stays closed (false).
    bool Plug();
    // Pulling the cable: endpoints get OnDisconnected, frames in flight are lost.
    void Unplug();
    // Unplugs once the instrument has taken this many more frames from the computer.
    void UnplugAfterFrames(int frames) { m_unplugAfter = frames; }
    bool IsOpen() const { return m_open; }

    int32_t RegisterProtocol(Tavik::Port::IPortEndpoint* endpoint) override;
    Tavik::Port::EPortError Receive(Tavik::CBitStreamI& stream) override { return CPortUSBBase::Receive(stream); }
    Tavik::Port::EPortError SendSync(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream) override;
    int32_t Send(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream) override;
    uint32_t MaxMessageSize() const override;
    std::string GetPortErrorText(const Tavik::Port::SPortError& error) const override;
    std::string GetDeviceProduct() const override;

private:
    void ToInstrument(const Bytes& frame);
    void FromInstrument(const Bytes& frame);

    CVirtualInstrument& m_instrument;
    wxEvtHandler m_loop;  // posts the link's work to the event loop; its queue dies with it
    bool m_open = false;
    int m_unplugAfter = -1;
    int32_t m_sequence = 0;
};

} // namespace Sim
