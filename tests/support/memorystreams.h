#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "orsk/stream/iinput.h"
#include "orsk/stream/ioutput.h"

namespace Sorvel::Test {

// A byte source in memory that can run dry early: after m_limit bytes it delivers nothing
// more, as a failing disk or codec would.
class CMemoryInput : public Orsk::Stream::IInput {
public:
    explicit CMemoryInput(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)), m_limit(m_bytes.size()) {}

    bool IsOk() const override { return true; }
    IInput& Read(void* buffer, size_t n) override
    {
        m_last = std::min(n, m_limit - std::min(m_limit, m_position));
        std::memcpy(buffer, m_bytes.data() + m_position, m_last);
        m_position += m_last;
        return *this;
    }
    size_t LastRead() const override { return m_last; }
    int64_t Seek(int64_t position) override { return static_cast<int64_t>(m_position = static_cast<size_t>(position)); }
    int64_t Tell() const override { return static_cast<int64_t>(m_position); }
    int64_t GetLength() const override { return static_cast<int64_t>(m_bytes.size()); }

    std::vector<uint8_t> m_bytes;
    size_t m_limit;

private:
    size_t m_position = 0;
    size_t m_last = 0;
};

// A byte sink in memory that can refuse: after m_limit bytes it takes nothing more.
class CMemoryOutput : public Orsk::Stream::IOutput {
public:
    bool IsOk() const override { return true; }
    IOutput& Write(const void* buffer, size_t n) override
    {
        m_last = std::min(n, m_limit - std::min(m_limit, m_bytes.size()));
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), bytes, bytes + m_last);
        return *this;
    }
    size_t LastWrite() const override { return m_last; }
    int64_t Seek(int64_t) override { return -1; }
    int64_t Tell() const override { return static_cast<int64_t>(m_bytes.size()); }
    int64_t GetLength() const override { return static_cast<int64_t>(m_bytes.size()); }
    bool Close() override { return true; }

    std::vector<uint8_t> m_bytes;
    size_t m_limit = static_cast<size_t>(-1);

private:
    size_t m_last = 0;
};

// Bytes that differ from block to block and from position to position, so that a block
// sent twice or out of order shows.
inline std::vector<uint8_t> PatternBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

} // namespace Sorvel::Test
