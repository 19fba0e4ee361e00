#pragma once

#include <cstdint>
#include <functional>

namespace Orsk::USB {

// The outcome of one transfer on a platform backend: the platform's error number (errno)
// and the bytes moved. ECANCELED: the transfer was cancelled; ENODEV: the device is gone;
// ETIMEDOUT: the transfer did not finish in time.
struct STransfer {
    std::uint32_t error = 0;
    std::uint32_t bytes = 0;

    bool Ok() const { return error == 0; }
};

// Called once for every transfer that was started, on one of the backend's I/O threads
// (or inside the write, IUSBDevice::StartBulkWrite).
using CTransferDone = std::function<void(const STransfer&)>;

} // namespace Orsk::USB
