#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <wx/timer.h>

#include "orsk/core/eventhandlerex.h"
#include "orsk/usb/ireportwaker.h"
#include "orsk/usb/istreamcallback.h"
#include "orsk/usb/usbdevicefilter.h"

namespace Orsk::USB {

class CEvent;
class CStreamInbox;
class CUSBMan;
struct SResult;
struct SUSBDeviceInfo;

// One port of the USB manager seen as a duplex byte stream. What the manager reports, on
// its I/O threads or on the GUI thread inside a write the link answered at once, waits in
// the stream's inbox, in order, and reaches the stream's port handler (its first delegate)
// as events on the GUI thread, never inside the call that wrote. The GUI thread is woken
// once for whatever arrives meanwhile. A stream without a device waits for one that
// matches its filter and opens it when it arrives. After its device was unplugged it waits
// on the filter it was made with, not on that device's product alone: the instrument is
// opened again when it comes back, and so is one of another model plugged in instead.
//
// Each open of the stream is a session with a process-wide unique number, stamped on the
// events it posts: a handler drops events of a session that has ended.
class CStreamDuplex : public CEventHandlerEx, public IStreamCallback, public IReportWaker {
public:
    // The stream joins the chain that announces the manager's device arrivals (the factory's)
    // for as long as it lives, and does its I/O through the manager.
    // Opens the port at once (EVT_USB_STREAM_OPENED, or EVT_USB_STREAM_ERROR); the filter,
    // which the port's device matches, is what the stream waits for once it is unplugged.
    CStreamDuplex(CEventHandlerEx& deviceReports, CUSBMan& usbMan, std::uint8_t port, const SUSBDeviceFilter& filter,
                  wxEvtHandler* handler, int id);
    // A waiting stream, without a port.
    CStreamDuplex(CEventHandlerEx& deviceReports, CUSBMan& usbMan, const SUSBDeviceFilter& filter,
                  wxEvtHandler* handler, int id);
    ~CStreamDuplex() override;

    // Closes the port if it holds a device; the port index stays. After it returns no
    // event of the ended session is posted.
    void Close();
    bool IsOpen() const;
    std::uint8_t GetPortIndex() const { return m_port; }
    // The record of the port's device; null without a port.
    SUSBDeviceInfo* GetDeviceInfo() const;
    const SUSBDeviceFilter& GetFilter() const { return m_filter; }
    // The current session; events of another session are stale.
    std::uint32_t GetSession() const { return m_session; }

    // Both throw XUSBException from the manager.
    std::int32_t WriteAsync(const std::uint8_t* data, std::size_t length, std::uint64_t cookie);
    std::uint32_t WriteSync(const std::uint8_t* data, std::uint32_t length);

    static std::string ErrorText(const SResult& result);
    // While 0, stream errors are not posted and device arrivals stop here.
    void SetReportErrors(int report) { m_reportErrors = report; }

    // IStreamCallback, on the manager's threads: each adds one report to the inbox.
    void OnInterruptData(const SResult& result, const std::uint8_t* data, std::uint32_t length) override;
    void OnReadData(const SResult& result, const std::uint8_t* data, std::uint32_t length) override;
    void OnWriteComplete(const SResult& result, std::uint32_t written, std::uint64_t cookie,
                         std::int32_t sequence) override;
    void OnError(const SResult& result) override;
    void OnRemoved() override;
    // Any thread: asks the GUI thread to hand out the waiting reports (CCompletionBatch).
    void WakeForReports() override;

    // The reports one wake-up hands out at most before the event loop runs again.
    static constexpr int kReportsPerTurn = 64;

private:
    bool OpenPort();
    void OnDeviceArrived(CEvent& event);
    void NewSession();
    void PostEvent(wxEventType type);
    void PostResult(wxEventType type, const SResult& result);
    void PostIO(wxEventType type, const SResult& result, const std::uint8_t* data, std::uint64_t length,
                std::uint64_t cookie = 0, std::int32_t sequence = -1);
    void OnNextTurn(wxTimerEvent& event);
    // GUI thread: hands every waiting report to the port handler.
    void DeliverReports();

    CEventHandlerEx& m_deviceReports;
    std::atomic<std::uint8_t> m_port;
    CUSBMan* m_usbMan;
    SUSBDeviceFilter m_filter;
    std::atomic<int> m_reportErrors{1};
    std::atomic<std::uint32_t> m_session{0};
    std::unique_ptr<CStreamInbox> m_inbox;
    // After a turn cut short: the next turn waits for the event loop's next round.
    wxTimer m_nextTurn;
    bool m_yielding = false;
    // Expires with the stream: a handler may delete it while its reports are handed out.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Orsk::USB
