#pragma once

#include <cstdint>
#include <optional>

#include "sim/bytes.h"
#include "sim/storedfile.h"
#include "tavik/protocol/filetransfer/transfermessages.h"

namespace Sim {

class CInstrumentContent;

// The one file the instrument has open at a time, and the blocks written into it or read
// from it. A file being written is stored from its creation on, incomplete, and reported
// once, when it is closed; a block that breaks the order or the transfer unit fails the
// file, and so does data the partition cannot take once the last byte is in.
class CBlockTransfer {
public:
    CBlockTransfer(CInstrumentContent& content, uint32_t maxMessageSize)
        : m_content(content), m_maxMessageSize(maxMessageSize)
    {
    }

    // Test controls.
    // The next read acknowledgement carries this many bytes more (or fewer) than asked.
    void MisstateNextReadLength(int32_t delta) { m_readLengthDelta = delta; }
    // The acknowledgement of the next file whose last block arrives is not sent.
    void WithholdFinalWriteAck() { m_withholdWriteAck = true; }

    bool IsOpen() const { return m_file.has_value(); }
    bool IsOpen(SFileKey key) const { return m_file && m_file->key == key; }
    // The open file's location; only while one is open.
    SFileKey OpenKey() const { return m_file->key; }
    // Whether the file at the key is open for writing: its name and category are not
    // settled until it is closed.
    bool IsBeingWritten(SFileKey key) const { return m_file && m_file->writing && m_file->key == key; }

    // Stores the file, empty, at the key and opens it for writing; nothing is open.
    void Create(int32_t partition, SFileKey key, SStoredFile file);
    // Opens the stored file at the key for reading; nothing is open.
    void Open(int32_t partition, SFileKey key) { m_file = SOpenFile{partition, key, false, false}; }
    // Takes a block; answer says whether this block gets the file's one acknowledgement.
    int32_t Write(const Tavik::Protocol::FileTransfer::CReqFileWrite& request, bool& answer);
    // A block refused before it was looked at fails the file it is for, if that is being
    // written; whether the refusal is answered (once per file).
    bool Refuse(SFileKey key);
    // Fills the reply with the block asked for, straight from the stored file, or from
    // misstated when a fault misstates its length; misstated must outlive the reply.
    int32_t Read(const Tavik::Protocol::FileTransfer::CReqFileRead& request,
                 Tavik::Protocol::FileTransfer::CAckFileRead& reply, Bytes& misstated);
    int32_t Close(SFileKey key);
    // Leaves an open file as it is: complete, or incomplete and broken.
    void Leave();

private:
    struct SOpenFile {
        int32_t partition = -1;
        SFileKey key;
        bool writing = false;
        bool failed = false;  // a write was refused: later blocks go unanswered
    };

    // Takes in a file whose last byte arrived: what its data says it is, and whether the
    // partition takes that version.
    bool Complete();

    CInstrumentContent& m_content;
    uint32_t m_maxMessageSize;
    std::optional<SOpenFile> m_file;
    int32_t m_readLengthDelta = 0;
    bool m_withholdWriteAck = false;
};

} // namespace Sim
