/*
 * Keeps a list of virtual devices and answers enumeration and opening from it, while tests plug,
 * unplug and replug them. A device stays in the list when unplugged, so it keeps its path and only
 * its plugged state decides whether it is enumerated. Changes to the bus reach the one registered
 * listener through Changed. One I/O thread is shared by the bus and its devices.
 */
#include "sim/virtualusbbackend.h"

#include <algorithm>
#include <cerrno>

#include "sim/taskthread.h"
#include "sim/virtualusbdevice.h"

namespace Sim {

CVirtualUSBBackend::CVirtualUSBBackend() : m_io(std::make_shared<CTaskThread>()) {}

// Devices may outlive the bus (tests hold them): none calls back into it once it is gone.
CVirtualUSBBackend::~CVirtualUSBBackend()
{
    for (const auto& device : m_devices)
        device->SetUnplugListener(nullptr);
    // Drain waits for the queued tasks, so the I/O thread must not call it on itself.
    if (!m_io->IsCurrent())
        m_io->Drain();
}

std::shared_ptr<CVirtualUSBDevice> CVirtualUSBBackend::Plug(SInstrumentProfile profile,
                                                            const Orsk::USB::SGuid& interfaceClass)
{
    std::shared_ptr<CVirtualUSBDevice> device;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const wxString path = wxString::Format("virtual:%d", m_nextPath++);
        device = std::make_shared<CVirtualUSBDevice>(std::move(profile), interfaceClass, path, m_io);
        m_devices.push_back(device);
    }
    // Outside the block above, because Changed takes m_lock again and the mutex is not recursive.
    device->SetUnplugListener([this] { Changed(); });
    Changed();
    return device;
}

void CVirtualUSBBackend::Unplug(CVirtualUSBDevice& device)
{
    device.SetPlugged(false);
    Changed();
}

void CVirtualUSBBackend::Replug(CVirtualUSBDevice& device)
{
    device.SetPlugged(true);
    Changed();
}

void CVirtualUSBBackend::Suspend()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Called with m_lock held: SetListener cannot swap the listener mid-call, and the listener
    // must not call back into the bus from here.
    if (m_listener)
        m_listener->OnSuspend();
}

void CVirtualUSBBackend::Resume()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_listener)
        m_listener->OnResume();
}

void CVirtualUSBBackend::FailEnumeration(const Orsk::USB::SGuid& interfaceClass, uint32_t error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Dropping the old entry first keeps at most one per class, and error 0 then simply leaves
    // none.
    std::erase_if(m_enumerationFailures, [&](const auto& entry) { return entry.first == interfaceClass; });
    if (error)
        m_enumerationFailures.emplace_back(interfaceClass, error);
}

void CVirtualUSBBackend::Changed()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_listener)
        m_listener->OnDeviceChange();
}

void CVirtualUSBBackend::SetListener(Orsk::USB::IUSBBackendListener* listener)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_listener = listener;
}

uint32_t CVirtualUSBBackend::Enumerate(const Orsk::USB::SGuid& interfaceClass, std::vector<wxString>& paths)
{
    std::lock_guard<std::mutex> hold(m_lock);
    paths.clear();
    for (const auto& [failing, error] : m_enumerationFailures) {
        if (failing == interfaceClass)
            return error;
    }
    for (const auto& device : m_devices) {
        // IsPlugged takes the device's lock under m_lock, so a device must call its unplug
        // listener with its own lock released.
        if (device->GetInterfaceClass() == interfaceClass && device->IsPlugged())
            paths.push_back(device->GetPath());
    }
    return 0;
}

Orsk::USB::IUSBBackend::SOpenResult CVirtualUSBBackend::Open(const wxString& path, EOpenMode mode)
{
    std::shared_ptr<CVirtualUSBDevice> device;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                  [&](const auto& candidate) { return candidate->GetPath() == path; });
        if (found != m_devices.end())
            device = *found;
    }
    if (!device)
        return {OPEN_FAILED, ENODEV, nullptr};
    // The bus lock is released by now; an unplugged device is still found and refuses with ENODEV
    // itself.
    return device->Open(mode, device);
}

} // namespace Sim
