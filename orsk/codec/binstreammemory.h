#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "orsk/codec/binstream.h"
#include "orsk/codec/hugepages.h"

namespace Orsk::Codec {

class CValueArena;

// A byte stream whose store is an owned, growable array. The array is allocated by the
// first write (64 KiB) and doubles when full, so that many idle streams cost nothing and a
// whole sample set is built without reallocating on every block.
class CBinStreamMemory : public CBinStream {
public:
    static constexpr uint32_t kInitialCapacity = 64 * 1024;
    // Larger stores are refused: positions and lengths are 32-bit and files stay below 2 GiB.
    static constexpr uint32_t kMaxSize = 0x7FFFFFFFu;

    uint32_t GetLength() override;
    bool WriteBlock(const uint8_t* src, uint32_t len, uint32_t pos) override;
    uint32_t ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst) override;
    const uint8_t* GetBlock() override { return GetData(); }

    // Adopts the n bytes of data as the whole content; the window starts over at position 0
    // and whatever was written before is dropped.
    void Attach(TLargeBlock data, uint32_t n);
    // The content after a flush; the stream keeps ownership. Valid until the next write.
    const uint8_t* GetData();

    uint32_t GetCapacity() const { return m_capacity; }

    // Takes the stores from now on from arena: many streams of one job then share a few
    // huge pages instead of touching small fresh pages each.
    void SetArena(std::shared_ptr<CValueArena> arena) { m_arena = std::move(arena); }
    // Room for n bytes in all, for a writer that knows how many it will write.
    void Reserve(uint32_t n);
    // n bytes at the stream's position for the caller to fill (several threads at once, each
    // its own part), left uninitialised; the stream goes on behind them. Valid until the next
    // write. Throws std::length_error past kMaxSize.
    uint8_t* Extend(uint32_t n);
    // The CRC-32 (the true one) of the whole content as written so far, for a copy that
    // passes it on instead of reading the bytes again; any later write forgets it.
    void SetCRC(uint32_t crc);
    std::optional<uint32_t> GetBlockCRC() override;
    // Empties the stream and hands its store back to the arena, for another stream's next
    // store; without an arena the store is simply freed.
    void Recycle();

private:
    TLargeBlock NewStore(size_t bytes);

    std::shared_ptr<CValueArena> m_arena;
    TLargeBlock m_data;
    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
    // The content's CRC as its writer gave it.
    std::optional<uint32_t> m_crc;
};

} // namespace Orsk::Codec
