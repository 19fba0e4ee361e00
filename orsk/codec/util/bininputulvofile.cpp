#include "orsk/codec/util/internal/bininputulvofile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/file.h>
#include <wx/log.h>

#include <unistd.h>

#include "orsk/filestream/binfileinputstream.h"
#include "orsk/filestream/metadata.h"

namespace Orsk::Codec::Util {

namespace {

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

} // namespace

CBinInputUlvoFile::CBinInputUlvoFile(const wxString& path, ECheck check, int readers)
    : m_path(path), m_readers(std::max(1, readers)), m_meta(std::make_unique<FileStream::CMetaData>()),
      m_stream(std::make_unique<FileStream::CBINFileInputStream>(path, m_meta.get(), true))
{
    if (!m_stream->IsOk())
        return;
    // Read once and checked in memory; a container that fails its check is not ok.
    m_payload = ReadFromFile();
    if (m_payload && check == CHECK_ON_OPENING && !CheckPayload(m_payload.get()))
        m_payload.reset();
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

bool CBinInputUlvoFile::CheckPayload(const uint8_t* payload)
{
    return m_stream->IsOk() && payload != nullptr && m_stream->VerifyPayload(payload, GetLength());
}

TLargeBlock CBinInputUlvoFile::ReadFromFile()
{
    const uint32_t length = GetLength();
    const int64_t payloadAt = length != 0 ? m_stream->Seek(0) : 0;
    if (payloadAt < 0)
        return nullptr;
    TLargeBlock payload = MakeLargeBlock(length);
    if (length == 0)
        return payload;
    wxFile file;
    {
        // A failure is the caller's to report.
        wxLogNull quiet;
        if (!file.Open(m_path))
            return nullptr;
    }
    const auto pieces = uint32_t(std::clamp<int64_t>(length / kMinPieceBytes, 1, m_readers));
    const uint32_t pieceBytes = length / pieces;
    // The first piece on this thread, each other one on a thread of its own; a piece whose
    // thread cannot start is read here too.
    std::vector<std::thread> readers;
    std::vector<char> whole(pieces, 0);
    const auto readPiece = [&](uint32_t piece) {
        const uint32_t from = piece * pieceBytes;
        const uint32_t bytes = piece + 1 == pieces ? length - from : pieceBytes;
        whole[piece] = ReadAt(file.fd(), payloadAt + from, payload.get() + from, bytes);
    };
    readers.reserve(pieces - 1);
    for (uint32_t piece = 1; piece < pieces; ++piece) {
        try {
            readers.emplace_back(readPiece, piece);
        } catch (const std::system_error&) {
            readPiece(piece);
        }
    }
    readPiece(0);
    for (std::thread& reader : readers)
        reader.join();
    if (std::find(whole.begin(), whole.end(), 0) != whole.end())
        return nullptr;
    return payload;
}

} // namespace Orsk::Codec::Util
