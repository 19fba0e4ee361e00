#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/codec/hugepages.h"
#include "orsk/filestream/result.h"

namespace Orsk::FileStream {
class CBINFileInputStream;
class CMetaData;
} // namespace Orsk::FileStream

namespace Orsk::Codec::Util {

// Opens a sample file's MBIN container, reads its payload into memory and verifies its CRC
// on the way: a decode reads the file once, and the check is done when the payload is in.
// The payload is read straight from the file into a block of its own, on huge pages when it
// is large; a large payload may be read by several threads in pieces that each takes as it
// comes, so that they share the copying, the new memory's first touch and the CRC, each
// taking the CRC of what it has just read while it is still in its cache.
class CBinInputUlvoFile {
public:
    // Below this, a piece is not worth reading apart.
    static constexpr uint32_t kMinPieceBytes = 512 * 1024;

    // readers: how many threads may read the payload at once (this one included).
    explicit CBinInputUlvoFile(const wxString& path, int readers = 1);
    virtual ~CBinInputUlvoFile();
    CBinInputUlvoFile(const CBinInputUlvoFile&) = delete;
    CBinInputUlvoFile& operator=(const CBinInputUlvoFile&) = delete;

    // The container opened and its payload passed its check.
    bool IsOk() const;
    // The container's result: 3 when the payload failed its check.
    FileStream::EResult GetResult() const;
    const FileStream::CMetaData& GetMetaData() const { return *m_meta; }

    // The payload's length in bytes.
    uint32_t GetLength() const;
    // Reads up to n bytes at the current position; how many arrived (0 at the end).
    uint32_t Read(uint8_t* dst, uint32_t n);
    // The whole payload from its start in one block of GetLength() bytes, checked; null
    // when it cannot be read whole or no longer matches its CRC (the container is then no
    // longer ok). The first call hands over the block read on opening.
    TLargeBlock ReadPayload();

    // Where the readers split a payload of length bytes read by at most readers threads:
    // the offset of each piece, then length. Several threads get a few pieces each, to even
    // out; one thread reads one piece. Pieces start on whole pages, on whole huge pages
    // where they are half a huge page long or more; the last one may be shorter.
    static std::vector<uint32_t> SplitPieces(uint32_t length, int readers);

private:
    // The payload read and checked; null when it could not be read whole or failed.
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
