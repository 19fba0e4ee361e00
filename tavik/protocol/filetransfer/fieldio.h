#pragma once

#include <cstdint>

#include "tavik/protocol/filetransfer/filetransferdefs.h"

namespace Tavik {
class CBitStreamI;
class CBitStreamO;
}

namespace Tavik::Protocol::FileTransfer {

// Writes or reads the fields of one message in wire order, so that each message states its
// layout once for both directions. Writing takes the fields' values; reading stores into
// them. Fields added in a later protocol version are guarded by the caller with
// GetVersion().
//
// Reading is bounded by the frame (the reader's overrun) and by the message's own limits:
// a record count above the room the message has, a block or text running past the frame
// make the message malformed, and nothing of the bad field is stored.
class CFieldIO {
public:
    CFieldIO(CBitStreamO& out, int32_t version) : m_out(&out), m_version(version) {}
    CFieldIO(CBitStreamI& in, int32_t version) : m_in(&in), m_version(version) {}

    bool IsReading() const { return m_in != nullptr; }
    int32_t GetVersion() const { return m_version; }
    bool IsMalformed() const { return m_malformed; }

    void U32(uint32_t& value);
    void U32(int32_t& value);
    // One byte: written 0 or 1, read as true when not 0.
    void Flag(bool& value);
    // The flag of a dependency entry: read as true only when the byte is exactly 1.
    void DependencyFlag(bool& value);
    // A u32 count, then the bytes. Up to 128 bytes are sent of a NUL-terminated text; at most
    // 127 are kept on reading and the rest of the text is skipped, so the fields after it
    // are read from where they are.
    void Text(char (&text)[kTextSize]);
    // A record count sent as one byte. A count above capacity is written as capacity (the
    // message holds no more records) and read as a malformed message.
    void Count(uint32_t& count, uint32_t capacity);
    // length bytes: written from data; read as a pointer into the frame (valid while the
    // frame is dispatched), null when the block runs past the frame.
    void Block(const uint8_t*& data, uint32_t length);

private:
    CBitStreamO* m_out = nullptr;
    CBitStreamI* m_in = nullptr;
    int32_t m_version;
    bool m_malformed = false;
};

} // namespace Tavik::Protocol::FileTransfer
