#include "orsk/codec/util/bininputulvofile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "orsk/filestream/binfileinputstream.h"
#include "orsk/filestream/metadata.h"

namespace Orsk::Codec::Util {

CBinInputUlvoFile::CBinInputUlvoFile(const wxString& path, ECheck check)
    : m_meta(std::make_unique<FileStream::CMetaData>()),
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

int CBinInputUlvoFile::GetResult() const { return m_stream->GetResult(); }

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

std::unique_ptr<uint8_t[]> CBinInputUlvoFile::ReadPayload()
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

std::unique_ptr<uint8_t[]> CBinInputUlvoFile::ReadFromFile()
{
    const uint32_t length = GetLength();
    if (length != 0 && m_stream->Seek(0) < 0)
        return nullptr;
    auto payload = std::make_unique_for_overwrite<uint8_t[]>(length);
    uint32_t filled = 0;
    while (filled < length) {
        const auto got = uint32_t(m_stream->Read(payload.get() + filled, length - filled).LastRead());
        if (got == 0)
            return nullptr;
        filled += got;
    }
    return payload;
}

} // namespace Orsk::Codec::Util
