/*
 * Keeps a table of ports in step with the devices a platform backend finds. Device changes, sleep
 * and wake are passed from the backend to the event loop, where timers start Rescan. It compares a
 * fresh list of paths with the known ones, removes what is gone, then gives new paths a port and a
 * record. The factory callback hears of arrivals, removals and errors; an open port's stream hears
 * of its removal first. The mode tells whether the poll after a resume is running, which decides
 * if a device that answered incompletely is asked again.
 */
#include "orsk/usb/usbman.h"

#include "orsk/usb/ifactorycallback.h"
#include "orsk/usb/internal/capabilityquery.h"
#include "orsk/usb/internal/usbport.h"
#include "orsk/usb/istreamcallback.h"
#include "orsk/usb/iusbdevice.h"
#include "orsk/usb/result.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbinterfaceclass.h"
#include "orsk/usb/xusbexception.h"

namespace Orsk::USB {

namespace {

enum ETimerId { TIMER_RESCAN = 0, TIMER_HOLD = 1 };

} // namespace

CUSBMan::CUSBMan(IFactoryCallback* callback, int portCount, std::unique_ptr<IUSBBackend> backend,
                 CUSBTimer::EMode timers)
    : m_callback(callback), m_backend(std::move(backend)), m_rescanTimer(this, TIMER_RESCAN, timers),
      m_holdTimer(this, TIMER_HOLD, timers)
{
    // A port's index equals its position in m_ports, which Port() relies on.
    for (int i = 0; i < portCount; ++i)
        m_ports.push_back(std::make_unique<SUSBPort>(static_cast<std::uint8_t>(i)));
    Bind(wxEVT_TIMER, &CUSBMan::OnRescanTimer, this, TIMER_RESCAN);
    Bind(wxEVT_TIMER, &CUSBMan::OnHoldTimer, this, TIMER_HOLD);
    // Comes last, since the backend may call from another thread once it has a listener.
    m_backend->SetListener(this);
}

// The streams close their ports first; a port still open here is closed without telling
// anybody, so that no completion outlives the manager.
CUSBMan::~CUSBMan()
{
    m_backend->SetListener(nullptr);
    m_rescanTimer.Stop();
    m_holdTimer.Stop();
    for (auto& port : m_ports) {
        port->callback = nullptr;
        if (port->open)
            ReleaseDevice(*port);
    }
}

void CUSBMan::ScheduleRescan(int delayMs)
{
    // Restarting the timer merges a burst: changes at 0, 100 and 200 ms give one scan at 450 ms.
    m_rescanTimer.Stop();
    m_rescanTimer.Start(delayMs, wxTIMER_ONE_SHOT);
}

void CUSBMan::OnDeviceChange()
{
    // The backend may call on any thread; CallAfter queues the work for the event loop, so the
    // ports and timers are touched only there.
    CallAfter([this] { ScheduleRescan(); });
}

void CUSBMan::OnSuspend()
{
    CallAfter([this] { Suspend(); });
}

void CUSBMan::OnResume()
{
    CallAfter([this] { Resume(); });
}

// Every instrument is closed, freed, forgotten and reported removed before the computer
// sleeps.
void CUSBMan::Suspend()
{
    // A scan still pending would find the devices again and undo the removal.
    m_rescanTimer.Stop();
    std::vector<wxString> known;
    // The paths are copied because RemoveDevices deletes from m_known as it works.
    for (std::size_t i = 0; i < m_known.GetCount(); ++i)
        known.push_back(m_known.Get(i));
    RemoveDevices(known);
}

void CUSBMan::Resume()
{
    m_mode = MODE_RESUME_POLL;
    // Polling each 1000 ms until the hold ends at 10000 ms gives a slow device about ten chances
    // to answer.
    m_holdTimer.Start(kResumeHoldMs, wxTIMER_ONE_SHOT);
    m_rescanTimer.Start(kResumePollMs, wxTIMER_CONTINUOUS);
}

void CUSBMan::OnRescanTimer(wxTimerEvent&)
{
    if (m_mode == MODE_NORMAL)
        m_rescanTimer.Stop(); // a one-shot fired early by hand must not fire again
    Rescan();
}

void CUSBMan::OnHoldTimer(wxTimerEvent&)
{
    m_holdTimer.Stop();
    m_mode = MODE_NORMAL;
    // This also ends the polling, as it restarts the continuous timer as a one-shot.
    ScheduleRescan();
}

std::vector<SUSBDeviceDriver> CUSBMan::BuildDeviceList()
{
    std::vector<SUSBDeviceDriver> list;
    for (const SUSBInterfaceClass& row : GetUSBInterfaceClasses()) {
        std::vector<wxString> paths;
        // A failing class is reported and the search goes on with the next one.
        if (const std::uint32_t error = m_backend->Enumerate(row.m_guid, paths))
            m_callback->OnError({RESULT_ENUMERATION_FAILED, error});
        for (wxString& path : paths)
            list.push_back({std::move(path), row.m_guid});
    }
    return list;
}

void CUSBMan::Rescan()
{
    const std::vector<SUSBDeviceDriver> current = BuildDeviceList();
    std::vector<SUSBDeviceDriver> added;
    for (const SUSBDeviceDriver& entry : current) {
        if (!m_known.Contains(entry.m_path))
            added.push_back(entry);
    }
    std::vector<wxString> removed;
    for (std::size_t i = 0; i < m_known.GetCount(); ++i) {
        const wxString& path = m_known.Get(i);
        const bool present = std::any_of(current.begin(), current.end(),
                                         [&](const SUSBDeviceDriver& entry) { return entry.m_path == path; });
        if (!present)
            removed.push_back(path);
    }
    // Removals first, so that a port they free can serve an arrival of the same scan.
    RemoveDevices(removed);
    AddDevices(added);
}

SUSBPort* CUSBMan::FindFreePort()
{
    for (auto& port : m_ports) {
        // An empty path marks a free port, and searching from the start gives the lowest one.
        if (port->path.empty())
            return port.get();
    }
    return nullptr;
}

void CUSBMan::AddDevices(const std::vector<SUSBDeviceDriver>& devices)
{
    for (const SUSBDeviceDriver& entry : devices) {
        SUSBPort* port = FindFreePort();
        if (!port) {
            // Not remembered: a later scan offers the device again once a port is free.
            m_callback->OnError({RESULT_NO_FREE_PORT, 0});
            continue;
        }
        const std::size_t known = m_known.Add(entry.m_path);
        m_known.SetGuid(known, entry.m_guid);
        port->record = std::make_unique<SUSBDeviceInfo>(port->index);
        port->path = entry.m_path;
        const SUSBInterfaceClass* row = FindUSBInterfaceClass(entry.m_guid);
        // The row is null only for a GUID outside the table; BuildDeviceList takes its GUIDs from
        // the table.
        port->winUsb = !row || row->m_ioPath == SUSBInterfaceClass::IO_WINUSB;

        const SCapabilityOutcome outcome =
            QueryDeviceCapabilities(*m_backend, entry.m_path, entry.m_guid, *port->record, *m_callback);
        // Except for the incomplete case during a resume poll, the device stays known and keeps
        // its port whatever the outcome, so later scans do not query it again until it has been
        // removed.
        switch (outcome.result) {
        case CAPS_COMPLETE:
            port->usesNotifyEvent = port->record->UsesNotifyEvent();
            m_callback->OnDeviceArrived(port->index);
            break;
        case CAPS_ACCESS_DENIED:
            m_callback->OnDeviceError(port->index, {RESULT_ACCESS_DENIED, outcome.error});
            break;
        case CAPS_FAILED:
            break;
        case CAPS_INCOMPLETE:
            // After a resume the device may not be ready yet: forget it, so that the next
            // poll asks it again.
            if (m_mode == MODE_RESUME_POLL) {
                m_known.Remove(entry.m_path);
                port->Reset();
            }
            break;
        }
    }
}

void CUSBMan::RemoveDevices(const std::vector<wxString>& paths)
{
    for (const wxString& path : paths) {
        auto found = std::find_if(m_ports.begin(), m_ports.end(), [&](const auto& port) {
            return !port->path.empty() && port->path == path;
        });
        if (found == m_ports.end())
            continue;
        SUSBPort& port = **found;
        IStreamCallback* stream = port.callback;
        // The stream is told while its port is still open, because after ClosePort its callback is
        // called no more.
        if (port.open && stream)
            stream->OnRemoved();
        m_known.Remove(path);
        // Tested again, since the stream may have closed the port while handling OnRemoved.
        if (port.open) {
            // The device is gone: whatever closing it reports, the removal is reported.
            try {
                ClosePort(port.index);
            } catch (const XUSBException&) {
                ReleaseDevice(port);
            }
        }
        port.Reset();
        m_callback->OnDeviceRemoved(port.index);
    }
}

SUSBPort* CUSBMan::Port(std::uint8_t port) const
{
    // An index outside the table gives null, so the queries below answer null or false for it
    // instead of failing.
    return port < m_ports.size() ? m_ports[port].get() : nullptr;
}

SUSBDeviceInfo* CUSBMan::GetDeviceInfo(std::uint8_t port) const
{
    const SUSBPort* p = Port(port);
    return p ? p->record.get() : nullptr;
}

bool CUSBMan::HasDevice(std::uint8_t port) const
{
    const SUSBPort* p = Port(port);
    return p && !p->path.empty();
}

bool CUSBMan::IsOpen(std::uint8_t port) const
{
    const SUSBPort* p = Port(port);
    return p && p->open && p->device;
}

bool CUSBMan::IsOpenFor(std::uint8_t port, const IStreamCallback* callback) const
{
    const SUSBPort* p = Port(port);
    // Comparing the callback tells a stream whether the port is still its own or has since been
    // opened by another.
    return p && p->open && p->device && p->callback.load() == callback;
}

void CUSBMan::SetBusy(std::uint8_t port, bool busy)
{
    if (SUSBDeviceInfo* record = GetDeviceInfo(port))
        record->SetBusy(busy);
}

void CUSBMan::ReportDeviceError(std::uint8_t port, const SResult& result) { m_callback->OnDeviceError(port, result); }

// The qualifier is needed: a plain ResultText would name this member and call itself without end.
std::string CUSBMan::ResultText(const SResult& result) { return USB::ResultText(result); }

} // namespace Orsk::USB
