/*
 * Keeps a stream's content in one growable block of memory. Bytes come in through WriteBlock, or
 * through Extend, which opens a gap in the block itself and moves the position past it. Methods
 * that report or expose the content flush first, so that pending bytes count. WriteBlock, Extend,
 * Attach and Recycle drop the remembered CRC, so SetCRC has to follow the last write.
 */
#include "orsk/codec/binstreammemory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "orsk/codec/valuearena.h"

namespace Orsk::Codec {

uint32_t CBinStreamMemory::GetLength()
{
    Flush();
    return m_size;
}

bool CBinStreamMemory::WriteBlock(const uint8_t* src, uint32_t len, uint32_t pos)
{
    m_crc.reset();
    // Summed in 64 bits: a pos and len that together pass 2^32 would wrap and slip under the size
    // check.
    const uint64_t end = uint64_t(pos) + len;
    if (end > kMaxSize)
        return false;
    if (end > m_capacity) {
        // From an empty store, an end of 200000 takes the capacity from 65536 through 131072 to
        // 262144.
        uint64_t capacity = std::max(m_capacity, kInitialCapacity);
        while (capacity < end)
            capacity *= 2;
        // Doubling 1 GiB gives 2^31, one more than kMaxSize, hence the cut; end is already known
        // to fit.
        capacity = std::min<uint64_t>(capacity, kMaxSize);
        // Left uninitialised: only bytes that are written get touched.
        TLargeBlock grown = NewStore(size_t(capacity));
        if (m_size != 0)
            std::memcpy(grown.get(), m_data.get(), m_size);
        m_data = std::move(grown);
        m_capacity = uint32_t(capacity);
    }
    // Bytes between the old end and pos (after a seek past the end) read as zero.
    if (pos > m_size)
        std::memset(m_data.get() + m_size, 0, pos - m_size);
    if (len != 0)
        std::memcpy(m_data.get() + pos, src, len);
    m_size = std::max(m_size, uint32_t(end));
    return true;
}

uint8_t* CBinStreamMemory::Extend(uint32_t n)
{
    const uint32_t at = Tell();
    // Pending bytes have to be in the store before m_size and m_capacity are compared with the new
    // end.
    Flush();
    const uint64_t end = uint64_t(at) + n;
    if (end > kMaxSize)
        throw std::length_error("a codec stream would exceed its largest size");
    if (end > m_capacity) {
        uint64_t capacity = std::max(m_capacity, kInitialCapacity);
        while (capacity < end)
            capacity *= 2;
        Reserve(uint32_t(std::min<uint64_t>(capacity, kMaxSize)));
    }
    if (at > m_size)
        std::memset(m_data.get() + m_size, 0, at - m_size);
    m_size = std::max(m_size, uint32_t(end));
    m_crc.reset();
    Seek(uint32_t(end));
    return m_data.get() + at;
}

void CBinStreamMemory::SetCRC(uint32_t crc)
{
    // Flushed before the CRC is stored, since a WriteBlock afterwards would clear it again.
    Flush();
    m_crc = crc;
}

std::optional<uint32_t> CBinStreamMemory::GetBlockCRC()
{
    // Set once the content was complete: a window written since makes it stale.
    Flush();
    return m_crc;
}

void CBinStreamMemory::Reserve(uint32_t n)
{
    // A request above kMaxSize is cut down without an error, and one within the present capacity
    // changes nothing, so the store never shrinks here.
    n = std::min(n, kMaxSize);
    if (n <= m_capacity)
        return;
    TLargeBlock grown = NewStore(n);
    if (m_size != 0)
        std::memcpy(grown.get(), m_data.get(), m_size);
    m_data = std::move(grown);
    m_capacity = n;
}

uint32_t CBinStreamMemory::ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst)
{
    if (pos >= m_size)
        return 0;
    // pos is below m_size here, so the subtraction cannot wrap: with 100 bytes stored, 20 asked
    // for at 90 give 10.
    const uint32_t count = std::min(len, m_size - pos);
    std::memcpy(dst, m_data.get() + pos, count);
    return count;
}

void CBinStreamMemory::Attach(TLargeBlock data, uint32_t n)
{
    // The window belongs to the old content, so it is dropped and not flushed into the new block.
    DiscardWindow();
    m_crc.reset();
    m_data = std::move(data);
    m_size = m_capacity = std::min(n, kMaxSize);
}

void CBinStreamMemory::Recycle()
{
    DiscardWindow();
    m_crc.reset();
    if (m_arena && m_data && m_data.get_deleter().region) {
        SLargeBlockFree& free = m_data.get_deleter();
        // release() gives up the pointer without running the deleter, so the block has one owner;
        // the deleter itself stays in m_data, which keeps free.bytes readable.
        m_arena->Recycle({std::move(free.region), m_data.release()}, free.bytes);
    }
    m_data.reset();
    m_size = m_capacity = 0;
}

TLargeBlock CBinStreamMemory::NewStore(size_t bytes)
{
    if (!m_arena)
        return MakeLargeBlock(bytes);
    CValueArena::SBlock block = m_arena->Take(bytes);
    // The region travels in the deleter, where Recycle looks for it before handing a block back.
    return TLargeBlock(block.data, SLargeBlockFree(bytes, std::move(block.region)));
}

const uint8_t* CBinStreamMemory::GetData()
{
    Flush();
    return m_data.get();
}

} // namespace Orsk::Codec
