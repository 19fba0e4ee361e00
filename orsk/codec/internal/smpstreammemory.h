#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "orsk/codec/internal/largeblockallocator.h"
#include "orsk/codec/smpstream.h"

namespace Orsk::Codec {

class CValueArena;

// A sample stream held in memory. Storage is allocated as values arrive and grows
// geometrically, so that the decoded streams of a whole sample set cost what their values
// need and no more.
//
// A stream that is asked to (HoldNarrow) keeps values written through GrowNarrow in 16 bits,
// half the memory and half the fresh pages of 32: decoded samples are 14-bit. Reads widen
// them as they copy; any change but GrowNarrow's first widens the whole stream to 32 bits.
// Copies of a narrow stream (ShareFrom) share its block until one of them changes.
class CSmpStreamMemory : public CSmpStream {
public:
    // Indexes from a file never make the stream grow past this (1 GiB of values); a larger
    // one throws std::length_error.
    static constexpr uint32_t kMaxValues = 1u << 28;

    CSmpStreamMemory* AsMemory() override { return this; }
    uint32_t GetCursor() const override { return m_cursor; }
    void SetCursor(uint32_t cursor) override { m_cursor = cursor; }
    int32_t* At(uint32_t i) override;
    void Push(int32_t value) override;
    uint32_t GetSize() const override { return m_narrow ? m_narrowSize : uint32_t(m_values.size()); }
    void Append(const int32_t* src, uint32_t n) override;
    void WriteAt(uint32_t pos, const int32_t* src, uint32_t n) override;
    uint32_t ReadAt(int32_t* dst, uint32_t n, uint32_t pos) const override;
    uint32_t Read(int32_t* dst, uint32_t n) override;
    // Null while the values are held in 16 bits.
    const int32_t* GetValues() const override { return m_narrow ? nullptr : m_values.data(); }

    // Value i without growing; null when the stream does not hold it.
    int32_t* Ptr(uint32_t i);

    // Appends n values (0 until written) in one step and returns the first of them, for a
    // writer that knows how many come. Throws std::length_error past kMaxValues.
    int32_t* Grow(uint32_t n);

    // Room for n values up front, for a caller that knows how many will come.
    void Reserve(uint32_t n);
    size_t GetCapacity() const { return m_values.capacity(); }

    // Lets GrowNarrow hold values in 16 bits, in blocks from arena (null: blocks of the
    // stream's own). The arena may go before the stream.
    void HoldNarrow(std::shared_ptr<CValueArena> arena);
    // For a writer that knows how many values come and that they are likely to fit 16 bits:
    // n values held in 16 bits, uninitialised, and the first of them; the writer fills them
    // all, or widens the stream first (Widen) when one does not fit. Null when the stream
    // was not asked to hold values narrow or already holds values. Throws
    // std::length_error past kMaxValues.
    int16_t* GrowNarrow(uint32_t n);
    // Brings narrow values to 32 bits; the first valid ones are copied, the others are left
    // for the caller to write. The values, in 32 bits.
    int32_t* Widen(uint32_t valid);
    bool IsNarrow() const { return m_narrow != nullptr; }
    // Makes this stream a copy of source's values and header (its cursor stays); a narrow
    // source's block is shared, not copied.
    void ShareFrom(const CSmpStreamMemory& source);

private:
    // Grows to size values; the new ones are 0 unless the caller writes them itself.
    void GrowTo(uint64_t size, bool zero = true);
    void WidenAll() { Widen(m_narrowSize); }

    // Values are not zeroed when the vector grows: Grow's caller writes them all, and
    // GrowTo zeroes what nobody wrote. A large store is a block of its own on huge pages,
    // whose first touch costs a fraction of the ordinary pages'.
    std::vector<int32_t, SLargeBlockAllocator<int32_t>> m_values;
    uint32_t m_cursor = 0;
    // Set by HoldNarrow.
    bool m_narrowAllowed = false;
    std::shared_ptr<CValueArena> m_arena;
    // The narrow values, when the stream holds them so, and what keeps their block.
    std::shared_ptr<uint8_t> m_narrowBlock;
    int16_t* m_narrow = nullptr;
    uint32_t m_narrowSize = 0;
};

} // namespace Orsk::Codec
