#include "sim/virtualusbdevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "orsk/usb/driverrequest.h"
#include "orsk/usb/iusbdevice.h"
#include "orsk/usb/setuppacket.h"
#include "orsk/usb/usbinterfaceclass.h"
#include "sim/taskthread.h"
#include "sim/transfercompletions.h"
#include "sim/virtualusbhandle.h"

namespace Sim {

using namespace Orsk::USB;

namespace {

// Buffers of frames from the computer that the instrument has taken, kept for the next ones.
constexpr size_t kSpareFrames = 2;

// What the device itself answers from: the profile less its partitions, whose files go to
// the instrument whole. A generated store is most of what a profile weighs, and a sweep
// plugs an instrument at every step it stops.
SInstrumentProfile WithoutPartitions(SInstrumentProfile& profile)
{
    std::vector<SPartitionProfile> partitions = std::move(profile.partitions);
    SInstrumentProfile identity = profile;
    profile.partitions = std::move(partitions);
    return identity;
}

} // namespace

CVirtualUSBDevice::CVirtualUSBDevice(SInstrumentProfile profile, const SGuid& interfaceClass, wxString path,
                                     std::shared_ptr<CTaskThread> io)
    : m_profile(WithoutPartitions(profile)), m_usb(m_profile), m_class(interfaceClass), m_path(std::move(path)),
      m_io(std::move(io)), m_instrument(std::make_unique<CVirtualInstrument>(std::move(profile)))
{
    // Called under the lock: the instrument is only ever called with it held.
    m_instrument->SetOutput([this](Bytes&& frame) {
        if (m_handle != 0 && m_handleMode == EOpenMode::OPEN_IO)
            m_toComputer.push_back(std::move(frame));
        else
            m_instrument->Recycle(std::move(frame));
    });
    // Called under the lock too, from Receive inside Deliver, which reports the rest.
    m_instrument->SetUnplugHandler([this] { Unplugged(m_pulled); });
}

// Tasks still queued for the device run before it goes.
CVirtualUSBDevice::~CVirtualUSBDevice()
{
    if (!m_io->IsCurrent())
        m_io->Drain();
}

bool CVirtualUSBDevice::IsPlugged() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_plugged;
}

void CVirtualUSBDevice::Access(const std::function<void(CVirtualInstrument&)>& call)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        call(*m_instrument);
    }
    PostPump();
}

void CVirtualUSBDevice::EnableLog()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_instrument->EnableLog();
}

std::vector<CVirtualInstrument::SLogEntry> CVirtualUSBDevice::Log() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    const std::deque<CVirtualInstrument::SLogEntry>& log = m_instrument->Log();
    return {log.begin(), log.end()};
}

void CVirtualUSBDevice::ChangeIdentity(const std::function<void(SUSBIdentity&)>& change)
{
    std::lock_guard<std::mutex> hold(m_lock);
    change(m_usb.Get());
}

void CVirtualUSBDevice::SetOpenRefusal(EOpenMode mode, EOpenStatus status, uint32_t error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (status == EOpenStatus::OPEN_OK)
        m_faults.refusal[mode].reset();
    else
        m_faults.refusal[mode] = std::make_pair(status, error);
}

void CVirtualUSBDevice::FailNextRead(uint32_t error)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_faults.failNextRead = error;
    }
    PostPump();
}

void CVirtualUSBDevice::RefuseNextReadStart(uint32_t error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_faults.refuseNextReadStart = error;
}

void CVirtualUSBDevice::FailNextWrite(uint32_t error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_faults.failNextWrite = error;
}

void CVirtualUSBDevice::WithholdWriteCompletions(bool withhold)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_faults.withholdWrites = withhold;
}

void CVirtualUSBDevice::SendInterrupt(const Bytes& data)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_interrupts.push_back(data);
    }
    PostPump();
}

void CVirtualUSBDevice::RaiseNotification(const Bytes& data)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_notifications.push_back(data);
    }
    PostPump();
}

int CVirtualUSBDevice::ZeroLengthPackets() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_zeroLengthPackets;
}

// Unplugging ends whatever the open handle had pending, with the error of a gone device.
void CVirtualUSBDevice::SetPlugged(bool plugged)
{
    CCompletions completions;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (plugged)
            m_plugged = true;
        else
            Unplugged(completions);
        m_toComputer.clear();
    }
    m_io->Post([completions]() mutable { CompleteTransfers(completions); });
}

void CVirtualUSBDevice::Unplugged(CCompletions& completions)
{
    if (m_handle != 0)
        EndTransfers(ENODEV, true, true, completions);
    m_plugged = false;
    m_toComputer.clear();
    m_instrument->LinkLost();
}

void CVirtualUSBDevice::SetUnplugListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_unplugListener = std::move(listener);
}

IUSBBackend::SOpenResult CVirtualUSBDevice::Open(EOpenMode mode, const std::shared_ptr<CVirtualUSBDevice>& self)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_plugged)
        return {EOpenStatus::OPEN_FAILED, ENODEV, nullptr};
    if (m_faults.refusal[mode])
        return {m_faults.refusal[mode]->first, m_faults.refusal[mode]->second, nullptr};
    if (m_handle != 0)
        return {EOpenStatus::OPEN_ACCESS_DENIED, EBUSY, nullptr};
    m_handle = m_nextHandle++;
    m_handleMode = mode;
    m_toComputer.clear();
    m_registered = false;
    return {EOpenStatus::OPEN_OK, 0, std::make_unique<CVirtualUSBHandle>(self, m_handle)};
}

STransfer CVirtualUSBDevice::Control(uint64_t handle, const SSetupPacket& setup, std::span<uint8_t> data)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!IsLive(handle))
        return {ENODEV, 0};
    const std::optional<Bytes> answer = m_usb.Answer(setup);
    if (!answer)
        return {EPIPE, 0};
    const size_t count = std::min({answer->size(), size_t{setup.length}, data.size()});
    std::copy_n(answer->begin(), count, data.begin());
    return {0, static_cast<uint32_t>(count)};
}

STransfer CVirtualUSBDevice::DriverRequest(uint64_t handle, uint32_t code, std::span<const uint8_t> in,
                                           std::span<uint8_t> out)
{
    const SUSBInterfaceClass* row = FindUSBInterfaceClass(m_class);
    if (!row || row->m_ioPath != SUSBInterfaceClass::IO_KERNEL_DRIVER)
        return {ENOTSUP, 0};
    if (code == DRIVER_CONTROL_TRANSFER) {
        if (in.size() != 8)
            return {EINVAL, 0};
        std::array<uint8_t, 8> packet{};
        std::copy(in.begin(), in.end(), packet.begin());
        return Control(handle, SSetupPacket::FromBytes(packet), out);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    if (!IsLive(handle))
        return {ENODEV, 0};
    if (m_usb.Get().failDriverRequests.count(code))
        return {EIO, 0};
    Bytes answer;
    switch (code) {
    case DRIVER_READ_NOTIFICATION:
        if (!m_notifications.empty()) {
            answer = m_notifications.front();
            m_notifications.pop_front();
        }
        break;
    case DRIVER_REGISTER_EVENT: m_registered = true; break;
    case DRIVER_UNREGISTER_EVENT: m_registered = false; break;
    default:
        if (std::optional<Bytes> identity = m_usb.DriverAnswer(code))
            answer = std::move(*identity);
        else
            return {EINVAL, 0};
    }
    const size_t count = std::min(answer.size(), out.size());
    std::copy_n(answer.begin(), count, out.begin());
    return {0, static_cast<uint32_t>(count)};
}

uint32_t CVirtualUSBDevice::SetUpPipes(uint64_t handle)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!IsLive(handle))
        return ENODEV;
    return m_usb.Get().missingPipe ? ENXIO : 0;
}

uint32_t CVirtualUSBDevice::StartRead(uint64_t handle, bool interrupt, std::span<uint8_t> buffer, CTransferDone done)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!IsLive(handle))
            return ENODEV;
        std::optional<SPendingRead>& pending = interrupt ? m_interruptRead : m_read;
        if (pending)
            return EBUSY;
        if (!interrupt && m_faults.refuseNextReadStart)
            return std::exchange(m_faults.refuseNextReadStart, 0);
        pending = SPendingRead{buffer, std::move(done)};
        // Whatever reaches the pipes later pumps itself: the I/O thread is woken only
        // when something already waits for this read.
        if (!PumpHasWork())
            return 0;
    }
    PostPump();
    return 0;
}

uint32_t CVirtualUSBDevice::StartWrite(uint64_t handle, std::span<const uint8_t> data, CTransferDone done,
                                       bool async)
{
    Bytes frame;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!IsLive(handle))
            return ENODEV;
        if (!m_spareIn.empty()) {
            frame = std::move(m_spareIn.back());
            m_spareIn.pop_back();
        }
    }
    frame.assign(data.begin(), data.end());
    // The instrument answers as soon as it has the frame, so it takes it on the caller's
    // thread: waking the I/O thread would cost more than the answer. A write started by a
    // completion on the I/O thread is queued behind it instead, so that an exchange driven
    // from completions never nests.
    if (!m_io->IsCurrent()) {
        Deliver(handle, std::move(frame), std::move(done), async);
        return 0;
    }
    // Posted outside the lock, which the woken I/O thread takes at once; a handle closed in
    // between is refused by Deliver.
    m_io->Post([this, handle, async, frame = std::move(frame), done = std::move(done)]() mutable {
        Deliver(handle, std::move(frame), std::move(done), async);
    });
    return 0;
}

// On the writer's thread or the I/O thread: the frame crosses the bulk-out pipe in
// packets and reaches the instrument, whose answers wait for the computer's reads.
void CVirtualUSBDevice::Deliver(uint64_t handle, Bytes frame, CTransferDone done, bool async)
{
    CCompletions completions = TakeSpareCompletions();
    bool signal = false;
    std::function<void()> signalCall;
    std::function<void()> unplugCall;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        STransfer result{0, static_cast<uint32_t>(frame.size())};
        if (!m_plugged)
            result = {ENODEV, 0};
        else if (handle != m_handle)
            result = {ECANCELED, 0};
        else if (m_faults.failNextWrite)
            result = {std::exchange(m_faults.failNextWrite, 0), 0};
        if (result.Ok()) {
            // A transfer that fills its last packet is ended by a zero-length packet.
            if (frame.size() % m_usb.Get().packetSize == 0)
                ++m_zeroLengthPackets;
            m_instrument->Receive(frame);
            if (!m_plugged) {
                // The instrument pulled its cable instead of taking the frame.
                result = {ENODEV, 0};
                completions = std::move(m_pulled);
                m_pulled.clear();
                unplugCall = m_unplugListener;
            }
        }
        // The frame's buffer serves the next write: a transfer allocates nothing per block.
        if (m_spareIn.size() < kSpareFrames)
            m_spareIn.push_back(std::move(frame));
        if (result.Ok() && async && m_faults.withholdWrites)
            m_withheld.push_back(std::move(done));
        else
            completions.emplace_back(std::move(done), result);
        Pump(completions, signal);
        if (signal)
            signalCall = m_signal;
    }
    CompleteTransfers(completions);
    // The rest of what the instrument sent in answer fills the reads that the completions
    // start again: the whole answer is in before the write returns.
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (!ReadNextFrame(completions))
                break;
        }
        CompleteTransfers(completions);
    }
    GiveBackCompletions(std::move(completions));
    if (signalCall)
        signalCall();
    if (unplugCall)
        unplugCall();
}

void CVirtualUSBDevice::Pump(CCompletions& completions, bool& signal)
{
    if (m_read && m_faults.failNextRead) {
        completions.emplace_back(std::move(m_read->done), STransfer{std::exchange(m_faults.failNextRead, 0), 0});
        m_read.reset();
    }
    ReadNextFrame(completions);
    if (m_interruptRead && !m_interrupts.empty()) {
        Bytes data = std::move(m_interrupts.front());
        m_interrupts.pop_front();
        const size_t count = std::min(data.size(), m_interruptRead->buffer.size());
        std::copy_n(data.begin(), count, m_interruptRead->buffer.begin());
        completions.emplace_back(std::move(m_interruptRead->done), STransfer{0, static_cast<uint32_t>(count)});
        m_interruptRead.reset();
    }
    signal = m_registered && m_signal && !m_notifications.empty();
}

bool CVirtualUSBDevice::ReadNextFrame(CCompletions& completions)
{
    if (!m_read || m_toComputer.empty())
        return false;
    Bytes frame = std::move(m_toComputer.front());
    m_toComputer.pop_front();
    STransfer result{EOVERFLOW, 0};
    if (frame.size() <= m_read->buffer.size()) {
        std::copy(frame.begin(), frame.end(), m_read->buffer.begin());
        result = {0, static_cast<uint32_t>(frame.size())};
    }
    m_instrument->Recycle(std::move(frame));
    completions.emplace_back(std::move(m_read->done), result);
    m_read.reset();
    return true;
}

bool CVirtualUSBDevice::PumpHasWork() const
{
    return (m_read && (m_faults.failNextRead || !m_toComputer.empty())) || (m_interruptRead && !m_interrupts.empty()) ||
           (m_registered && m_signal && !m_notifications.empty());
}

void CVirtualUSBDevice::PostPump()
{
    m_io->Post([this] {
        CCompletions completions = TakeSpareCompletions();
        bool signal = false;
        std::function<void()> signalCall;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            Pump(completions, signal);
            if (signal)
                signalCall = m_signal;
        }
        CompleteTransfers(completions);
        GiveBackCompletions(std::move(completions));
        if (signalCall)
            signalCall();
    });
}

void CVirtualUSBDevice::SetSignal(uint64_t handle, std::function<void()> signal)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (handle == m_handle)
        m_signal = std::move(signal);
}

void CVirtualUSBDevice::EndTransfers(uint32_t error, bool reads, bool writes, CCompletions& completions)
{
    if (reads) {
        for (auto* pending : {&m_read, &m_interruptRead}) {
            if (*pending)
                completions.emplace_back(std::move((*pending)->done), STransfer{error, 0});
            pending->reset();
        }
    }
    if (writes) {
        for (CTransferDone& done : m_withheld)
            completions.emplace_back(std::move(done), STransfer{error, 0});
        m_withheld.clear();
    }
}

void CVirtualUSBDevice::Abort(uint64_t handle, bool reads, bool writes)
{
    CCompletions completions;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (handle != m_handle)
            return;
        EndTransfers(ECANCELED, reads, writes, completions);
    }
    m_io->Post([completions]() mutable { CompleteTransfers(completions); });
}

// Every completion of the handle has run when Close returns: the cancelled ones are
// queued behind whatever the I/O thread still has, and Close waits for them.
void CVirtualUSBDevice::Close(uint64_t handle)
{
    CCompletions completions;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (handle != m_handle)
            return;
        EndTransfers(ECANCELED, true, true, completions);
        m_handle = 0;
        m_signal = nullptr;
        m_registered = false;
        m_toComputer.clear();
    }
    m_io->Post([completions]() mutable { CompleteTransfers(completions); });
    if (!m_io->IsCurrent())
        m_io->Drain();
}

} // namespace Sim
