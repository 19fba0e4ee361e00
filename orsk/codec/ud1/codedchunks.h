#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Orsk::Codec {
class CBinStream;
}

namespace Orsk::Codec::UD1 {

// The frames of a long stroke as its threads pack them chunk by chunk into the stroke's
// store, for the file's writer to copy to the file front to back while later chunks are
// still packed: the copy of tens of megabytes then overlaps the coding instead of following
// it. The coding side opens it once the chunks' places are known, marks each chunk packed
// with the CRC its thread took, and ends it when the stroke is coded or has failed.
class CCodedChunks {
public:
    // opened, when given, is called on the coding thread once the chunks' places are known,
    // to wake a writer that waits for the stroke.
    explicit CCodedChunks(std::function<void()> opened = {}) : m_opened(std::move(opened)) {}

    // On the coding thread, before any chunk is packed: the frames (bytes bytes, the
    // terminator's last) start at base, and chunk c covers [starts[c], starts[c + 1]).
    // base must stay valid and its bytes unchanged until the stroke's store is let go.
    void Open(const uint8_t* base, std::vector<uint64_t> starts, uint64_t bytes);
    // On the chunk's thread once its bytes are packed.
    void Done(int32_t chunk, uint32_t crc);
    // The coding of the stroke ended: coded says whether every byte is in place.
    void End(bool coded);

    // The writer's: whether Open was called, and how many bytes the frames take then.
    bool IsOpen() const;
    uint64_t GetBytes() const;
    // The writer's: writes the frames to out as their chunks are packed, waiting for each;
    // false, with what came before written, when the coding ended without them or out
    // refused a chunk, and at once when out had failed before.
    bool WriteTo(CBinStream& out);

private:
    std::function<void()> m_opened;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_open = false;
    bool m_ended = false;
    bool m_coded = false;
    const uint8_t* m_base = nullptr;
    std::vector<uint64_t> m_starts;
    uint64_t m_bytes = 0;
    std::vector<uint32_t> m_crcs;
    std::vector<bool> m_done;
};

} // namespace Orsk::Codec::UD1
