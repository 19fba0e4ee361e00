#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "orsk/codec/internal/hugepages.h"
#include "orsk/filestream/result.h"

namespace Orsk::FileStream {
class CBINFileInputStream;
class CMetaData;
} // namespace Orsk::FileStream

namespace Orsk::Codec::Util {

// Opens a sample file's MBIN container, reads its payload into memory and verifies its CRC
// there: a decode reads the file once. The payload is read straight from the file into a
// block of its own, on huge pages when it is large; a large payload may be read by several
// threads, a piece each, so that they share the copying and the new memory's first touch.
class CBinInputUlvoFile {
public:
    // When the payload's CRC is verified: on opening, or by CheckPayload, so that a reader
    // can start on the payload while it is checked (and must drop all it made of it when
    // the check fails).
    enum ECheck { CHECK_ON_OPENING, CHECK_LATER };

    // Below this, a piece is not worth a thread of its own.
    static constexpr uint32_t kMinPieceBytes = 512 * 1024;

    // readers: how many threads may read the payload at once (this one included).
    explicit CBinInputUlvoFile(const wxString& path, ECheck check = CHECK_ON_OPENING, int readers = 1);
    virtual ~CBinInputUlvoFile();
    CBinInputUlvoFile(const CBinInputUlvoFile&) = delete;
    CBinInputUlvoFile& operator=(const CBinInputUlvoFile&) = delete;

    // The container opened and passed its check.
    bool IsOk() const;
    // The container's result.
    FileStream::EResult GetResult() const;
    const FileStream::CMetaData& GetMetaData() const { return *m_meta; }

    // The payload's length in bytes.
    uint32_t GetLength() const;
    // Reads up to n bytes at the current position; how many arrived (0 at the end).
    uint32_t Read(uint8_t* dst, uint32_t n);
    // The whole payload from its start in one block of GetLength() bytes; null when it
    // cannot be read whole. The first call hands over the block read on opening.
    TLargeBlock ReadPayload();
    // Verifies the CRC of payload (GetLength() bytes, as ReadPayload gave them): true when
    // it passed. Once it failed, the container is no longer ok.
    bool CheckPayload(const uint8_t* payload);

private:
    TLargeBlock ReadFromFile();

    const wxString m_path;
    int m_readers;
    // The payload read on opening, until ReadPayload hands it over, and where Read is in it.
    TLargeBlock m_payload;
    uint32_t m_readAt = 0;
    // Declared before the stream, which refers to it until it is gone.
    std::unique_ptr<FileStream::CMetaData> m_meta;
    std::unique_ptr<FileStream::CBINFileInputStream> m_stream;
};

} // namespace Orsk::Codec::Util
