/*
 * Carries the calls made on one open handle to the device object behind it, adding the handle's
 * number to each. The asynchronous calls pass their completion along and return the start error,
 * zero when the transfer started. BulkWriteSync builds a blocking write from the same start call,
 * and the destructor closes the handle.
 */
#include "sim/virtualusbhandle.h"

#include <cerrno>
#include <chrono>
#include <future>

#include "sim/ivirtualusbhandlehost.h"

namespace Sim {

using Orsk::USB::CTransferDone;
using Orsk::USB::STransfer;

CVirtualUSBHandle::CVirtualUSBHandle(std::shared_ptr<IVirtualUSBHandleHost> device, uint64_t handle)
    : m_device(std::move(device)), m_handle(handle)
{
}

CVirtualUSBHandle::~CVirtualUSBHandle() { Close(); }

STransfer CVirtualUSBHandle::ControlTransfer(const Orsk::USB::SSetupPacket& setup, std::span<uint8_t> data)
{
    return m_device->Control(m_handle, setup, data);
}

STransfer CVirtualUSBHandle::DriverRequest(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out)
{
    return m_device->DriverRequest(m_handle, code, in, out);
}

uint32_t CVirtualUSBHandle::SetUpPipes() { return m_device->SetUpPipes(m_handle); }

uint32_t CVirtualUSBHandle::StartBulkRead(std::span<uint8_t> buffer, CTransferDone done)
{
    return m_device->StartRead(m_handle, false, buffer, std::move(done));
}

uint32_t CVirtualUSBHandle::StartBulkWrite(std::span<const uint8_t> data, CTransferDone done)
{
    return m_device->StartWrite(m_handle, data, std::move(done), true);
}

STransfer CVirtualUSBHandle::BulkWriteSync(std::span<const uint8_t> data, unsigned timeoutMs)
{
    // Shared with the completion, which may still run after a timeout has ended this call; a
    // promise on the stack would be gone by then.
    auto written = std::make_shared<std::promise<STransfer>>();
    std::future<STransfer> result = written->get_future();
    if (const uint32_t error = m_device->StartWrite(
            m_handle, data, [written](const STransfer& t) { written->set_value(t); }, false))
        return {error, 0};
    if (result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return {ETIMEDOUT, 0};
    return result.get();
}

uint32_t CVirtualUSBHandle::StartInterruptRead(std::span<uint8_t> buffer, CTransferDone done)
{
    return m_device->StartRead(m_handle, true, buffer, std::move(done));
}

void CVirtualUSBHandle::SetNotificationSignal(std::function<void()> signal)
{
    m_device->SetSignal(m_handle, std::move(signal));
}

// The host knows only two directions: PIPE_BULK_OUT ends writes, any other pipe value ends reads.
void CVirtualUSBHandle::Abort(EPipe pipe) { m_device->Abort(m_handle, pipe != PIPE_BULK_OUT, pipe == PIPE_BULK_OUT); }

// Runs again from the destructor after an explicit Close, so the device must accept a number that
// is already closed.
void CVirtualUSBHandle::Close() { m_device->Close(m_handle); }

} // namespace Sim
