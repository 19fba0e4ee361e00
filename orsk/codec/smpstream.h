#pragma once

#include <cstdint>

#include "orsk/codec/smpheader.h"

namespace Orsk::Codec {

class CSmpStreamMemory;

// A growable sequence of 32-bit sample values with a cursor, and the header that describes
// them. Reads never reach past the values that exist: they copy what is there and say how
// many.
class CSmpStream {
public:
    CSmpStream() = default;
    virtual ~CSmpStream() = default;
    CSmpStream(const CSmpStream&) = delete;
    CSmpStream& operator=(const CSmpStream&) = delete;

    virtual uint32_t GetCursor() const = 0;
    virtual void SetCursor(uint32_t cursor) = 0;
    // Value i, growing the stream to hold it.
    virtual int32_t* At(uint32_t i) = 0;
    // Writes at the cursor and advances it.
    virtual void Push(int32_t value) = 0;
    virtual uint32_t GetSize() const = 0;
    virtual void Append(const int32_t* src, uint32_t n) = 0;
    virtual void WriteAt(uint32_t pos, const int32_t* src, uint32_t n) = 0;
    // Copies up to n values from pos; how many it copied (0 at or past the end). Several
    // threads may read at once while nothing changes the stream.
    virtual uint32_t ReadAt(int32_t* dst, uint32_t n, uint32_t pos) const = 0;
    // ReadAt from the cursor, which then advances by the count copied.
    virtual uint32_t Read(int32_t* dst, uint32_t n) = 0;
    // All GetSize values as one array, for a reader that can use them where they are; valid
    // until the stream changes.
    virtual const int32_t* GetValues() const = 0;
    // The stream as values in memory that a decoder fills in place, or null for one that
    // takes them only through Append. Asked for each sample decoded: a cast down the three
    // classes of a decoder's output cost more than some short samples' own bookkeeping.
    virtual CSmpStreamMemory* AsMemory() { return nullptr; }

    const SSmpHeader& GetHeader() const { return m_header; }
    SSmpHeader& GetHeader() { return m_header; }
    void SetHeader(const SSmpHeader& header) { m_header = header; }

private:
    SSmpHeader m_header;
};

} // namespace Orsk::Codec
