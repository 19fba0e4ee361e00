#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <wx/string.h>

#include "orsk/usb/guid.h"
#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/transfer.h"
#include "sim/bytes.h"
#include "sim/instrumentprofile.h"
#include "sim/ivirtualusbhandlehost.h"
#include "sim/transfercompletions.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbidentity.h"

namespace Orsk::USB {
struct SSetupPacket;
}

namespace Sim {

class CTaskThread;

// A virtual instrument on the virtual USB bus: its USB identity (descriptors, strings,
// vendor requests, the kernel driver's answers), its pipes and the faults a test asks
// for. One handle may hold it open at a time. Each write is one frame for the instrument,
// each read takes one frame the instrument sent. A write reaches the instrument on the
// writer's thread, which completes it and the reads its answer fills before the write
// returns; whatever else the instrument sends, and whatever a test or a fault makes
// happen, is carried out on the backend's I/O thread.
//
// The instrument is only touched under the device's lock: tests reach it through Access.
class CVirtualUSBDevice : public IVirtualUSBHandleHost {
public:
    using EOpenMode = Orsk::USB::IUSBBackend::EOpenMode;
    using EOpenStatus = Orsk::USB::IUSBBackend::EOpenStatus;
    using STransfer = Orsk::USB::STransfer;
    using CTransferDone = Orsk::USB::CTransferDone;

    CVirtualUSBDevice(SInstrumentProfile profile, const Orsk::USB::SGuid& interfaceClass, wxString path,
                      std::shared_ptr<CTaskThread> io);
    ~CVirtualUSBDevice() override;

    const wxString& GetPath() const { return m_path; }
    const Orsk::USB::SGuid& GetInterfaceClass() const { return m_class; }
    bool IsPlugged() const;

    // Runs the call with the instrument, under the device's lock; what it makes the
    // instrument send goes out afterwards.
    void Access(const std::function<void(CVirtualInstrument&)>& call);
    // The instrument's frame log (CVirtualInstrument::EnableLog): on from now, and a copy.
    void EnableLog();
    std::vector<CVirtualInstrument::SLogEntry> Log() const;
    void ChangeIdentity(const std::function<void(SUSBIdentity&)>& change);

    // Faults.
    // Opens in this mode answer the status (OPEN_OK clears it).
    void SetOpenRefusal(EOpenMode mode, EOpenStatus status, uint32_t error);
    void FailNextRead(uint32_t error);
    // The next bulk read the computer starts is refused with the error.
    void RefuseNextReadStart(uint32_t error);
    void FailNextWrite(uint32_t error);
    // Asynchronous writes reach the instrument but their completions wait until the
    // handle closes or the pipe is aborted.
    void WithholdWriteCompletions(bool withhold);
    void SendInterrupt(const Bytes& data);
    // A notification of the kernel driver, 16 bytes.
    void RaiseNotification(const Bytes& data);

    // What crossed the bulk-out pipe: zero-length packets that ended a transfer.
    int ZeroLengthPackets() const;

    // The virtual bus's and the handle's side (backend-internal).
    void SetPlugged(bool plugged);
    // Called, on the thread of the write and without the device's lock, when the
    // instrument pulls its own cable (CVirtualInstrument::UnplugAtFrame): the bus tells
    // its listener.
    void SetUnplugListener(std::function<void()> listener);
    Orsk::USB::IUSBBackend::SOpenResult Open(EOpenMode mode, const std::shared_ptr<CVirtualUSBDevice>& self);
    STransfer Control(uint64_t handle, const Orsk::USB::SSetupPacket& setup, std::span<uint8_t> data) override;
    STransfer DriverRequest(uint64_t handle, uint32_t code, std::span<const uint8_t> in,
                            std::span<uint8_t> out) override;
    uint32_t SetUpPipes(uint64_t handle) override;
    uint32_t StartRead(uint64_t handle, bool interrupt, std::span<uint8_t> buffer, CTransferDone done) override;
    uint32_t StartWrite(uint64_t handle, std::span<const uint8_t> data, CTransferDone done, bool async) override;
    void SetSignal(uint64_t handle, std::function<void()> signal) override;
    void Abort(uint64_t handle, bool reads, bool writes) override;
    void Close(uint64_t handle) override;

private:
    struct SPendingRead {
        std::span<uint8_t> buffer;
        CTransferDone done;
    };
    // The faults a test asked for; those of reads and writes are used up by the transfer
    // they hit.
    struct SFaults {
        std::optional<std::pair<EOpenStatus, uint32_t>> refusal[2];
        uint32_t failNextRead = 0;
        uint32_t refuseNextReadStart = 0;
        uint32_t failNextWrite = 0;
        bool withholdWrites = false;
    };

    bool IsLive(uint64_t handle) const { return m_plugged && handle == m_handle; }
    void Deliver(uint64_t handle, Bytes frame, CTransferDone done, bool async);
    // Matches pending reads with what waits; returns the completions to make.
    void Pump(CCompletions& completions, bool& signal);
    // Under the lock: completes the pending bulk read with the next frame for the computer;
    // false when there is no read or no frame.
    bool ReadNextFrame(CCompletions& completions);
    // Under the lock: whether Pump would complete or signal anything now.
    bool PumpHasWork() const;
    void PostPump();
    void EndTransfers(uint32_t error, bool reads, bool writes, CCompletions& completions);
    // Under the lock: the cable is out, what the open handle had pending ends.
    void Unplugged(CCompletions& completions);

    mutable std::mutex m_lock;
    const SInstrumentProfile m_profile;
    CVirtualUSBIdentity m_usb;
    const Orsk::USB::SGuid m_class;
    const wxString m_path;
    std::shared_ptr<CTaskThread> m_io;
    std::unique_ptr<CVirtualInstrument> m_instrument;
    bool m_plugged = true;
    std::function<void()> m_unplugListener;
    // Completions of the transfers a cable pulled by the instrument ended.
    CCompletions m_pulled;

    uint64_t m_handle = 0; // the handle that holds the device open; 0 when none
    uint64_t m_nextHandle = 1;
    EOpenMode m_handleMode = EOpenMode::OPEN_QUERY;
    std::deque<Bytes> m_toComputer;
    // Buffers of frames from the computer that the instrument has taken, for the next ones.
    std::vector<Bytes> m_spareIn;
    std::deque<Bytes> m_interrupts;
    std::deque<Bytes> m_notifications;
    std::optional<SPendingRead> m_read;
    std::optional<SPendingRead> m_interruptRead;
    std::vector<CTransferDone> m_withheld;
    std::function<void()> m_signal;
    bool m_registered = false;

    SFaults m_faults;
    int m_zeroLengthPackets = 0;
};

} // namespace Sim
