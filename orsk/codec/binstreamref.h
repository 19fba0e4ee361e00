#pragma once

#include <cstdint>

#include "orsk/codec/binstream.h"

namespace Orsk::Codec::Util {

// A read-only byte stream over a block it borrows: each decode job reads the whole file
// through its own window without copying it. Writes are refused (the stream fails).
class CBinStreamRef : public CBinStream {
public:
    // data must outlive the stream.
    CBinStreamRef(const uint8_t* data, uint32_t count) : m_data(data), m_count(count) {}

    // Reads another block from its start, keeping the stream's window: a worker reading
    // many parts of files through one stream allocates its window once.
    void Rebind(const uint8_t* data, uint32_t count);

    uint32_t GetLength() override { return m_count; }
    bool WriteBlock(const uint8_t* src, uint32_t len, uint32_t pos) override;
    uint32_t ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst) override;
    const uint8_t* GetBlock() override { return m_data; }

private:
    const uint8_t* m_data;
    uint32_t m_count;
};

} // namespace Orsk::Codec::Util
