#include "orsk/codec/ud1/codedchunks.h"

#include "orsk/codec/binstream.h"

namespace Orsk::Codec::UD1 {

void CCodedChunks::Open(const uint8_t* base, std::vector<uint64_t> starts, uint64_t bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_base = base;
        m_starts = std::move(starts);
        m_bytes = bytes;
        const size_t chunks = m_starts.size() - 1;
        m_crcs.assign(chunks, 0);
        m_done.assign(chunks, false);
        m_open = true;
    }
    if (m_opened)
        m_opened();
}

void CCodedChunks::Done(int32_t chunk, uint32_t crc)
{
    {
        const std::lock_guard lock(m_mutex);
        m_crcs[size_t(chunk)] = crc;
        m_done[size_t(chunk)] = true;
    }
    m_wake.notify_all();
}

void CCodedChunks::End(bool coded)
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_coded = coded;
    }
    m_wake.notify_all();
}

bool CCodedChunks::IsOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_open;
}

uint64_t CCodedChunks::GetBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

bool CCodedChunks::WriteTo(CBinStream& out)
{
    // An output the disk has refused takes nothing more: waiting for a stroke still being
    // coded would only put off the end of the run.
    if (out.IsFailed())
        return false;
    std::unique_lock lock(m_mutex);
    for (size_t c = 0; c + 1 < m_starts.size(); ++c) {
        m_wake.wait(lock, [this, c] { return m_done[c] || m_ended; });
        if (!m_done[c])
            return false;
        const uint32_t crc = m_crcs[c];
        const auto bytes = uint32_t(m_starts[c + 1] - m_starts[c]);
        // The chunk's bytes are its thread's no more: the copy runs unlocked, so that the
        // threads still packing report their chunks meanwhile.
        lock.unlock();
        if (bytes != 0)
            out.WriteChecked(m_base + m_starts[c], bytes, crc);
        lock.lock();
        if (out.IsFailed())
            return false;
    }
    // The terminator follows the last chunk once the whole stroke is coded.
    m_wake.wait(lock, [this] { return m_ended; });
    if (!m_coded)
        return false;
    const uint64_t rest = m_starts.back();
    lock.unlock();
    out.WriteBytes(m_base + rest, uint32_t(m_bytes - rest));
    return !out.IsFailed();
}

} // namespace Orsk::Codec::UD1
