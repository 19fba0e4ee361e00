#pragma once

#include <cstdint>

namespace Orsk::USB {

struct SResult;

// What the USB manager tells the stream that opened a port. The data callbacks and
// OnError run on the backend's I/O threads, OnRemoved on the GUI thread; an
// implementation only queues an event. The data is valid during the call only.
class IStreamCallback {
public:
    virtual ~IStreamCallback() = default;
    virtual void OnInterruptData(const SResult& result, const std::uint8_t* data, std::uint32_t length) = 0;
    virtual void OnReadData(const SResult& result, const std::uint8_t* data, std::uint32_t length) = 0;
    virtual void OnWriteComplete(const SResult& result, std::uint32_t written, std::uint64_t cookie,
                                 std::int32_t sequence) = 0;
    virtual void OnError(const SResult& result) = 0;
    virtual void OnRemoved() = 0;
};

} // namespace Orsk::USB
