/*
 * Joins the computer's port to the virtual instrument by queuing each frame on m_loop, so neither
 * side is called from inside the other's send. Frames pass only while m_open is set, and queued
 * ones test it again when they run, because the link may have closed meanwhile. Plug opens the
 * link; Unplug closes it, and the instrument can trigger that too through its unplug handler.
 */
#include "sim/loopbacklink.h"

#include "sim/virtualinstrument.h"
#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/porterror.h"
#include "tavik/port/iportendpoint.h"

namespace Sim {

CLoopbackPort::CLoopbackPort(CVirtualInstrument& instrument) : m_instrument(instrument)
{
    m_instrument.SetOutput([this](const Bytes& frame) {
        m_loop.CallAfter([this, frame] { FromInstrument(frame); });
    });
    m_instrument.SetUnplugHandler([this] { Unplug(); });
}

CLoopbackPort::~CLoopbackPort()
{
    m_instrument.SetOutput(nullptr);
    m_instrument.SetUnplugHandler(nullptr);
    NotifyDisconnected();
}

bool CLoopbackPort::Plug()
{
    if (m_instrument.IsBusy())
        return false;
    // Opening is queued behind any frames left from before an Unplug, so those still find the link
    // closed and are dropped.
    m_loop.CallAfter([this] {
        m_open = true;
        NotifyConnected();
    });
    return true;
}

void CLoopbackPort::Unplug()
{
    if (!m_open)
        return;
    // Closed first, so that a nested Unplug or Send from the calls below finds the link shut.
    m_open = false;
    m_instrument.LinkLost();
    NotifyDisconnected();
}

int32_t CLoopbackPort::RegisterProtocol(Tavik::Port::IPortEndpoint* endpoint)
{
    const int32_t id = CPortUSBBase::RegisterProtocol(endpoint);
    if (m_open)
        endpoint->OnConnected();
    return id;
}

Tavik::Port::EPortError CLoopbackPort::SendSync(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream)
{
    return Send(endpoint, stream) < 0 ? Tavik::Port::PORT_FAILURE : Tavik::Port::PORT_OK;
}

int32_t CLoopbackPort::Send(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream)
{
    if (!m_open || stream.IsOverflow()) {
        NotifyError({Tavik::Port::PORT_SEND_FAILED, 0});
        return -1;
    }
    const Bytes frame(stream.GetData(), stream.GetData() + stream.GetBitPos() / 8);
    const int32_t sequence = m_sequence++;
    // The write completes first, then the instrument reads the frame, as on the wire.
    m_loop.CallAfter([this, endpoint, sequence] {
        // The endpoint may have been unregistered since the send, so this is checked before it is
        // called.
        if (m_open && IsRegistered(endpoint))
            endpoint->OnSendComplete(static_cast<uint32_t>(sequence));
    });
    m_loop.CallAfter([this, frame] { ToInstrument(frame); });
    return sequence;
}

uint32_t CLoopbackPort::MaxMessageSize() const { return m_instrument.Profile().maxMessageSize; }

std::string CLoopbackPort::GetDeviceProduct() const { return m_open ? m_instrument.Profile().productString : std::string(); }

std::string CLoopbackPort::GetPortErrorText(const Tavik::Port::SPortError& error) const
{
    return "Loopback link error " + std::to_string(error.code);
}

void CLoopbackPort::ToInstrument(const Bytes& frame)
{
    if (!m_open)
        return;
    m_instrument.Receive(frame);
    // After UnplugAfterFrames(2) the count goes 2, 1, 0 and the second frame pulls the cable.
    // Answers queued by that frame are then lost; -1 turns the counting off.
    if (m_unplugAfter > 0 && --m_unplugAfter == 0) {
        m_unplugAfter = -1;
        Unplug();
    }
}

void CLoopbackPort::FromInstrument(const Bytes& frame)
{
    if (!m_open)
        return;
    Tavik::CBitStreamI stream(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    if (const int32_t result = Receive(stream))
        NotifyError({result, 0});
}

} // namespace Sim
