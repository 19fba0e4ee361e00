#include "orsk/codec/util/internal/bininputulvofile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <wx/file.h>
#include <wx/log.h>

#include <unistd.h>

#include "orsk/codec/splitrun.h"
#include "orsk/filestream/binfileinputstream.h"
#include "orsk/filestream/metadata.h"
#include "tavik/crc/crc32.h"
#include "tavik/crc/crc32combine.h"

namespace Orsk::Codec::Util {

namespace {

// Each reader takes the CRC of this much at a time, right after reading it, while the bytes
// are still in its cache.
constexpr uint32_t kChunkBytes = 256 * 1024;
// Pieces start on whole small pages of the block.
constexpr uint32_t kPageBytes = 4096;

// n bytes of the file from offset at. pread leaves the handle's position alone, so the
// reader threads share one handle; reading straight into the block spares the copy and the
// zeroing that a buffered stream's read costs.
bool ReadAt(int fd, int64_t at, uint8_t* dst, uint32_t n)
{
    for (uint32_t filled = 0; filled < n;) {
        const ssize_t got = pread(fd, dst + filled, n - filled, off_t(at + filled));
        if (got < 0 && errno == EINTR)
            continue;
        // A file that ends early (cut while it was read) is as unreadable as a failing one.
        if (got <= 0)
            return false;
        filled += uint32_t(got);
    }
    return true;
}

struct SPieceRead {
    bool whole = false;
    // The true CRC-32 of the piece's bytes.
    uint32_t crc = 0;
};

// The payload's bytes [from, to), read into their place in payload and checked on the way.
SPieceRead ReadPiece(int fd, int64_t payloadAt, uint8_t* payload, uint32_t from, uint32_t to)
{
    Tavik::CRC::CCRC32X crc;
    for (uint32_t at = from; at < to;) {
        const uint32_t n = std::min(kChunkBytes, to - at);
        if (!ReadAt(fd, payloadAt + at, payload + at, n))
            return {};
        crc.Update(payload + at, n);
        at += n;
    }
    return {true, crc.GetCRC()};
}

} // namespace

CBinInputUlvoFile::CBinInputUlvoFile(const wxString& path, int readers)
    : m_path(path), m_readers(std::max(1, readers)), m_meta(std::make_unique<FileStream::CMetaData>()),
      m_stream(std::make_unique<FileStream::CBINFileInputStream>(path, m_meta.get(), true))
{
    if (m_stream->IsOk())
        m_payload = ReadFromFile();
}

CBinInputUlvoFile::~CBinInputUlvoFile() = default;

bool CBinInputUlvoFile::IsOk() const { return m_stream->IsOk(); }

FileStream::EResult CBinInputUlvoFile::GetResult() const { return m_stream->GetResult(); }

uint32_t CBinInputUlvoFile::GetLength() const
{
    const int64_t length = m_stream->GetLength();
    if (length < 0)
        return 0;
    return uint32_t(std::min<int64_t>(length, std::numeric_limits<uint32_t>::max()));
}

uint32_t CBinInputUlvoFile::Read(uint8_t* dst, uint32_t n)
{
    if (!m_stream->IsOk())
        return 0;
    if (m_payload) {
        const uint32_t count = std::min(n, GetLength() - m_readAt);
        std::memcpy(dst, m_payload.get() + m_readAt, count);
        m_readAt += count;
        return count;
    }
    return uint32_t(m_stream->Read(dst, n).LastRead());
}

TLargeBlock CBinInputUlvoFile::ReadPayload()
{
    if (!IsOk())
        return nullptr;
    if (m_payload)
        return std::move(m_payload);
    return ReadFromFile();
}

std::vector<uint32_t> CBinInputUlvoFile::SplitPieces(uint32_t length, int readers)
{
    const int most = readers > 1 ? readers * kChunksPerThread : 1;
    const auto pieces = uint64_t(std::clamp<int64_t>(length / kMinPieceBytes, 1, most));
    // Two readers whose pieces share a huge page both take a fault on it, and each zeroes a
    // huge page of its own of which one is thrown away: pieces of half a huge page or more
    // are rounded to whole huge pages, pieces below stay on small ones.
    const uint64_t share = (length + pieces - 1) / pieces;
    const uint64_t unit = share >= kHugePageBytes / 2 ? kHugePageBytes : kPageBytes;
    const uint64_t pieceBytes = (share + unit - 1) / unit * unit;
    std::vector<uint32_t> edges{0};
    for (uint64_t at = pieceBytes; at < length; at += pieceBytes)
        edges.push_back(uint32_t(at));
    edges.push_back(length);
    return edges;
}

TLargeBlock CBinInputUlvoFile::ReadFromFile()
{
    const uint32_t length = GetLength();
    const int64_t payloadAt = length != 0 ? m_stream->Seek(0) : 0;
    if (payloadAt < 0)
        return nullptr;
    TLargeBlock payload = MakeLargeBlock(length, LARGE_BLOCK_WHOLE_THEN_TRIMMED);
    wxFile file;
    if (length != 0) {
        // A failure is the caller's to report.
        wxLogNull quiet;
        if (!file.Open(m_path))
            return nullptr;
    }
    const std::vector<uint32_t> edges = SplitPieces(length, m_readers);
    const size_t pieces = edges.size() - 1;
    // The readers are this thread and the process's waiting workers, each taking the next
    // piece as soon as it is done with its last: one that a fresh page keeps waiting leaves
    // the pieces it would have read to the others.
    std::vector<SPieceRead> read(pieces);
    RunChunks(m_readers, int32_t(pieces), [&](int32_t piece) {
        const auto at = size_t(piece);
        read[at] = ReadPiece(file.fd(), payloadAt, payload.get(), edges[at], edges[at + 1]);
    });
    uint32_t crc = 0;
    for (size_t piece = 0; piece < pieces; ++piece) {
        if (!read[piece].whole)
            return nullptr;
        crc = Tavik::CRC::Crc32Combine(crc, read[piece].crc, edges[piece + 1] - edges[piece]);
    }
    if (!m_stream->VerifyPayloadCRC(crc, length))
        return nullptr;
    TrimLargeBlock(payload.get(), length);
    return payload;
}

} // namespace Orsk::Codec::Util
