#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "orsk/core/eventhandlerex.h"
#include "tavik/port/portusbbase.h"

namespace Orsk::USB {
class CEvent;
class CFactory;
class CIOEvent;
class CResultEvent;
class CStreamDuplex;
struct SResult;
struct SUSBDeviceFilter;
struct SUSBDeviceInfo;
}

namespace Tavik::Port {
struct SPortError;
}

namespace Orsk::Port {

// The port of the protocol endpoints over a USB stream: it opens the stream on a device
// that matches its filter (or waits for one), frames and writes the endpoints' messages,
// checks and dispatches each frame the instrument sends (one frame per read), tells the
// endpoints when the link opens, closes or fails, retries once after 500 ms when another
// application holds the device, and reports all this to its owner as events
// (EVT_PORT_USB_*). GUI thread only; the USB layer reaches it through posted events.
class CPortUSB : public CEventHandlerEx, public Tavik::Port::CPortUSBBase {
public:
    static constexpr int kReopenTimerId = 22222;
    static constexpr int kReopenDelayMs = 500;
    // The largest frame one bulk transfer carries, whatever the device says it accepts.
    static constexpr std::uint32_t kMaxTransferSize = 0xC000;

    // Opens a stream with the filter at once (or leaves one waiting for a device).
    CPortUSB(USB::CFactory* factory, const USB::SUSBDeviceFilter& filter, wxEvtHandler* parent, int noWait);
    // A port without filter that opens nothing; without a factory it is a placeholder.
    CPortUSB(USB::CFactory* factory, wxEvtHandler* parent, int noWait);
    ~CPortUSB() override;

    bool IsOpen() const;
    // The device's record; a shared empty record (port 255) while the port has none.
    const USB::SUSBDeviceInfo& GetDeviceInfo() const;
    // Tells the endpoints the link closed and closes the stream (which stays).
    void Close();
    // Closes the port for good: the stream goes and the factory is left, so that the port
    // opens no device again. It stays a port the endpoints still registered unregister from.
    void Detach();
    // Gives up the device just opened (marked busy so it is not chosen again) and opens
    // a stream on the next matching one.
    virtual bool OpenNextDevice();
    wxTimer& GetReopenTimer() { return m_reopenTimer; }

    // An endpoint registered while the stream is open is told at once; the opening's own
    // notice, which may still be on its way, then passes it by: one OnConnected per opening.
    int32_t RegisterProtocol(Tavik::Port::IPortEndpoint* endpoint) override;
    void UnregisterProtocol(Tavik::Port::IPortEndpoint* endpoint) override;
    Tavik::Port::EPortError Receive(Tavik::CBitStreamI& stream) override { return CPortUSBBase::Receive(stream); }
    Tavik::Port::EPortError SendSync(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream) override;
    int32_t Send(Tavik::Port::IPortEndpoint* endpoint, Tavik::CBitStreamO& stream) override;
    // The smaller of the device's maximum message size and what one transfer carries.
    uint32_t MaxMessageSize() const override;
    std::string GetPortErrorText(const Tavik::Port::SPortError& error) const override;
    std::string GetDeviceProduct() const override;

    // The port error of a USB result: 13 and up for the USB layer's codes; any result of a
    // device that has gone is PORT_DEVICE_GONE, so that the protocols need not read texts.
    static Tavik::Port::SPortError ToPortError(const USB::SResult& result);
    // The port error in the user's words, for the status line: what became of the
    // connection, never the pipe or the call that failed. The one table of such words for
    // the port's and the USB layer's codes.
    static std::string PlainErrorText(const Tavik::Port::SPortError& error);

private:
    void Open(const USB::SUSBDeviceFilter& filter);
    // The endpoints' OnConnected for the opening, but for those told at registration.
    void AnnounceOpening();
    void ForgetOpening()
    {
        m_announced = false;
        m_toldEarly.clear();
    }
    void TakeMaxMessageSize();
    bool IsCurrent(const USB::CEvent& event) const;
    void OnUSBError(const USB::SResult& result);
    void ReportError(const Tavik::Port::SPortError& error, const std::string& text);
    void Post(wxEventType type, const wxString& text, const Tavik::Port::SPortError& error = {});

    void OnPassOn(USB::CEvent& event);
    void OnDeviceBusy(USB::CEvent& event);
    void OnReadData(USB::CIOEvent& event);
    void OnWriteDone(USB::CIOEvent& event);
    void OnInterruptData(USB::CIOEvent& event);
    void OnStreamError(USB::CResultEvent& event);
    void OnStreamOpened(USB::CEvent& event);
    void OnStreamRemoved(USB::CEvent& event);
    void Reopen(wxTimerEvent& event);

    USB::CFactory* m_factory;
    std::unique_ptr<USB::CStreamDuplex> m_stream;
    std::unique_ptr<USB::SUSBDeviceFilter> m_filter;
    uint32_t m_maxMessageSize = 0;
    int m_noWait;
    wxTimer m_reopenTimer;
    int m_busyPort = -1;
    // The device the retry is opening: its refusal ends the retries instead of starting one.
    int m_retryPort = -1;
    // Whether the current opening was announced to the endpoints, and those that registered
    // while the stream was open but before the announcement.
    bool m_announced = false;
    std::vector<const Tavik::Port::IPortEndpoint*> m_toldEarly;
};

} // namespace Orsk::Port
