#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>

#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/usbdevicedriver.h"
#include "orsk/usb/usbdevicedriverlist.h"
#include "orsk/usb/usbtimer.h"

namespace Orsk::USB {

class IFactoryCallback;
class IStreamCallback;
struct SResult;
struct STransfer;
struct SUSBDeviceInfo;
struct SUSBPort;

// The USB manager: a table of ports, the device paths it knows, and the I/O on the ports,
// over a platform backend. It scans first as soon as the event loop runs, rescans 250 ms
// after the last device change, removes every device before the computer sleeps and polls
// every second for ten seconds after it wakes.
// Each new device gets the lowest free port and a record read by the capability query;
// arrivals, removals and errors go to the factory callback.
//
// Everything is called on the GUI thread. The backend's I/O threads reach the manager
// only through transfer completions, which call the port's stream callback and start the
// port's next read; a link that answers at once runs them inside WriteAsync.
class CUSBMan : public wxEvtHandler, private IUSBBackendListener {
public:
    enum EMode { MODE_NORMAL = 0, MODE_RESUME_POLL = 2 };
    static constexpr int kRescanDelayMs = 250;
    // The first scan has no burst of changes to wait out: it runs once the window's event
    // loop turns, which the instrument's content waited a fifth of a second for.
    static constexpr int kFirstScanDelayMs = 1;
    static constexpr int kResumePollMs = 1000;
    static constexpr int kResumeHoldMs = 10000;
    // How long WriteAsync waits for the port's previous write, and WriteSync for its write.
    static constexpr int kWriteWaitMs = 5000;
    static constexpr int kSyncWriteWaitMs = 100;
    static constexpr int kCloseReadWaitMs = 500;

    // Tests hold the timers and fire them by hand.
    CUSBMan(IFactoryCallback* callback, int portCount, std::unique_ptr<IUSBBackend> backend,
            CUSBTimer::EMode timers = CUSBTimer::MODE_RUNNING);
    ~CUSBMan() override;

    // Discovery.
    // A rescan after the delay, which starts anew with every call.
    void ScheduleRescan(int delayMs = kRescanDelayMs);
    void Rescan();
    void Suspend();
    void Resume();
    EMode GetMode() const { return m_mode; }
    CUSBTimer& GetRescanTimer() { return m_rescanTimer; }
    CUSBTimer& GetHoldTimer() { return m_holdTimer; }
    IUSBBackend& GetBackend() { return *m_backend; }

    int GetPortCount() const { return static_cast<int>(m_ports.size()); }
    // The record of the port's device; null for a free port or an index out of range.
    SUSBDeviceInfo* GetDeviceInfo(std::uint8_t port) const;
    bool HasDevice(std::uint8_t port) const;
    bool IsOpen(std::uint8_t port) const;
    // Whether the port is open with this callback, not another one's.
    bool IsOpenFor(std::uint8_t port, const IStreamCallback* callback) const;
    void SetBusy(std::uint8_t port, bool busy);
    std::size_t GetDeviceCount() const { return m_known.GetCount(); }
    void ReportDeviceError(std::uint8_t port, const SResult& result);

    static std::string ResultText(const SResult& result);
    // Shortens the waits for a write (tests).
    void SetWriteWait(int milliseconds) { m_writeWaitMs = milliseconds; }

    // I/O. Failures throw XUSBException.
    // Opens an assigned port and starts reading; the callback gets the port's data.
    void OpenPort(std::uint8_t port, IStreamCallback* callback, bool startReading = true);
    // Closes an open port: after it returns, the callback is called no more.
    void ClosePort(std::uint8_t port);
    // Ends the port's pending transfers (the read by asking the instrument for its version).
    void Cancel(std::uint8_t port);
    // Starts the port's one bulk read into its read buffer.
    bool ReadAsync(std::uint8_t port);
    // Starts a write of a copy of the data; its sequence number, which the completion
    // carries back with the cookie.
    std::int32_t WriteAsync(std::uint8_t port, const std::uint8_t* data, std::size_t length, std::uint64_t cookie);
    // Writes and returns when written; the bytes written.
    std::uint32_t WriteSync(std::uint8_t port, const std::uint8_t* data, std::uint32_t length);

private:
    // From the backend, on any thread.
    void OnDeviceChange() override;
    void OnSuspend() override;
    void OnResume() override;

    void OnRescanTimer(wxTimerEvent& event);
    void OnHoldTimer(wxTimerEvent& event);
    std::vector<SUSBDeviceDriver> BuildDeviceList();
    void AddDevices(const std::vector<SUSBDeviceDriver>& devices);
    void RemoveDevices(const std::vector<wxString>& paths);
    SUSBPort* FindFreePort();
    SUSBPort* Port(std::uint8_t port) const;
    SUSBPort& OpenedPort(std::uint8_t port, std::int32_t failure) const;

    // I/O completions, on the backend's threads (or inside the write, IUSBDevice).
    std::uint32_t StartRead(SUSBPort& port);
    void OnReadDone(SUSBPort& port, const STransfer& transfer);
    void OnWriteDone(SUSBPort& port, const STransfer& transfer);
    void RestartRead(SUSBPort& port, std::uint32_t generation);
    void ArmInterruptRead(SUSBPort& port);
    void DrainNotifications(SUSBPort& port);
    void OpenNotifications(SUSBPort& port);
    void ReleaseDevice(SUSBPort& port);

    IFactoryCallback* m_callback;
    std::unique_ptr<IUSBBackend> m_backend;
    CUSBDeviceDriverList m_known;
    CUSBTimer m_rescanTimer;
    CUSBTimer m_holdTimer;
    EMode m_mode = MODE_NORMAL;
    int m_writeWaitMs = kWriteWaitMs;
    std::vector<std::unique_ptr<SUSBPort>> m_ports;
};

} // namespace Orsk::USB
