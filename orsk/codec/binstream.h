#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace Orsk::Codec {

// A byte stream with big-endian accessors over an abstract block store. Bytes pass through
// a 4096-byte window, so that the many one-byte reads and writes of the section and frame
// code reach the store once per window. The window is allocated by the first read or write
// through it: a stream whose bytes are only placed in bulk (Extend) never needs one, and an
// encode makes such a stream for every sample. The first read after a seek fills only the
// start of the window: a walk over the section headers reads a few bytes at each place,
// and a whole window for them would pull the bytes in between into the cache.
//
// Reading at or past the end of the store yields 0 and marks the stream as failed; a store
// that refuses a write marks it too. The mark stays: callers that loop on reads stop when
// IsFailed() turns true, and a writer checks it before calling its output finished.
//
// A stream is either reading or writing at a given moment; Seek and Flush hand written
// bytes to the store before the window moves.
class CBinStream {
public:
    static constexpr uint32_t kWindowSize = 4096;

    CBinStream();
    virtual ~CBinStream();
    CBinStream(const CBinStream&) = delete;
    CBinStream& operator=(const CBinStream&) = delete;

    // The store's length in bytes, counting written bytes still in the window.
    virtual uint32_t GetLength() = 0;
    // Stores len bytes at absolute position pos; false when the store could not take them.
    virtual bool WriteBlock(const uint8_t* src, uint32_t len, uint32_t pos) = 0;
    // Copies up to len bytes from absolute position pos; how many it copied (0 at or past
    // the end).
    virtual uint32_t ReadBlock(uint32_t pos, uint32_t len, uint8_t* dst) = 0;
    // The whole store as one block of GetLength() bytes, for readers that take many bytes
    // at once; null when the store is not one block in memory. Valid until the next write.
    virtual const uint8_t* GetBlock() { return nullptr; }
    // The CRC-32 (the true one) of the whole store, when the stream knows it without reading
    // the bytes; a copy (CopyFrom) hands it on with the bytes.
    virtual std::optional<uint32_t> GetBlockCRC() { return std::nullopt; }

    uint8_t ReadU8()
    {
        if (m_pos < m_valid)
            return m_window[m_pos++];
        return ReadU8Refill();
    }
    uint16_t ReadU16BE();
    uint32_t ReadU24BE();
    uint32_t ReadU32BE();

    void WriteU8(uint8_t value)
    {
        if (m_pos >= m_room)
            MakeRoom();
        m_window[m_pos++] = value;
        m_dirty = true;
        if (m_pos == kWindowSize)
            MoveWindow();
    }
    void WriteU16BE(uint32_t value);
    void WriteU24BE(uint32_t value);
    void WriteU32BE(uint32_t value);
    // n bytes at once, as n WriteU8 would write them; a long run goes to the store in
    // blocks of its own.
    void WriteBytes(const uint8_t* src, uint32_t n);
    // n bytes whose CRC-32 (the true one) is crc, in one block at the stream's position, for
    // a store that checks what it takes without reading the bytes again.
    void WriteChecked(const uint8_t* src, uint32_t n, uint32_t crc);

    void Seek(uint32_t pos);
    uint32_t Tell() const { return m_start + m_pos; }
    void Flush();

    // Appends the whole content of src at this stream's position, in blocks (with its CRC
    // when src knows it); src keeps its position. A source that has failed, or ends early, stops the copy and marks this
    // stream as failed.
    void CopyFrom(CBinStream& src);

    bool IsFailed() const { return m_failed; }

protected:
    void MarkFailed() { m_failed = true; }
    // WriteBlock for bytes whose CRC-32 is known: a store that checks what it takes uses crc
    // instead of reading the bytes again.
    virtual bool WriteCheckedBlock(const uint8_t* src, uint32_t len, uint32_t pos, uint32_t crc)
    {
        static_cast<void>(crc);
        return WriteBlock(src, len, pos);
    }
    // Forgets the window without writing it, for a store whose content was replaced.
    void DiscardWindow();

private:
    uint8_t ReadU8Refill();
    // Before a write at the window's position: allocates the window, or moves a full one on.
    void MakeRoom();
    void AllocateWindow();
    // Hands written bytes to the store, moves the window to the current position and
    // leaves it empty.
    void MoveWindow();
    void WriteWindow();

    uint32_t m_pos = 0;
    uint32_t m_start = 0;
    uint32_t m_valid = 0;
    // Written bytes can lie past m_pos when a seek moved back inside a dirty window; they
    // are written out with the rest.
    uint32_t m_dirtyEnd = 0;
    bool m_dirty = false;
    bool m_failed = false;
    // Whether a seek moved the window and no read has filled it since.
    bool m_sought = false;
    // The window's size once it is allocated, 0 before.
    uint32_t m_room = 0;
    std::unique_ptr<uint8_t[]> m_window;
};

} // namespace Orsk::Codec
