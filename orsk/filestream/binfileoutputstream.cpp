/*
 * Adapts the container writer to the stream interface and the metadata record. Calls are passed on
 * to m_writer, whose result is copied into this stream after construction, after each write and
 * after the first Close. The record is not read before Close, so its fields may still change while
 * the payload is being written.
 */
#include "orsk/filestream/binfileoutputstream.h"

#include <algorithm>

#include "orsk/filestream/metadata.h"

namespace Orsk::FileStream {

CBINFileOutputStream::CBINFileOutputStream(const wxString& path, CMetaData* meta, int headerVersion,
                                           EReplace replace, EDurability durability)
    : CBINFileOutputStream(std::make_unique<CIOFileStream>(std::string(path.fn_str()), replace, durability), path,
                           meta, headerVersion)
{
}

CBINFileOutputStream::CBINFileOutputStream(std::unique_ptr<IContainerFile> file, const wxString& path,
                                           CMetaData* meta, int headerVersion)
    : CUlvoFileStreamBase(path), m_writer(std::move(file), headerVersion), m_meta(meta)
{
    SetResult(m_writer.GetResult());
}

CBINFileOutputStream::~CBINFileOutputStream() = default;

bool CBINFileOutputStream::IsOk() const { return m_writer.IsOk(); }

Stream::IOutput& CBINFileOutputStream::Write(const void* buffer, size_t n)
{
    m_lastWrite = m_writer.Write(buffer, n);
    SetResult(m_writer.GetResult());
    return *this;
}

Stream::IOutput& CBINFileOutputStream::WriteChecked(const void* buffer, size_t n, uint32_t crc)
{
    // Passing the address tells the writer that a CRC is supplied; the plain Write passes none.
    m_lastWrite = m_writer.Write(buffer, n, &crc);
    SetResult(m_writer.GetResult());
    return *this;
}

int64_t CBINFileOutputStream::Seek(int64_t position) { return m_writer.Seek(position); }

int64_t CBINFileOutputStream::Tell() const { return m_writer.Tell(); }

int64_t CBINFileOutputStream::GetLength() const { return m_writer.GetLength(); }

bool CBINFileOutputStream::Close()
{
    // The metadata may be gone once the first Close has returned.
    if (m_writer.IsClosed())
        return m_writer.GetResult() == FS_SUCCESS;
    SMBINHeader fields;
    const auto& type = m_meta->GetType();
    // The code is exactly four characters, copied without a terminator.
    std::copy(type.code, type.code + 4, fields.type.begin());
    fields.version = m_meta->GetVersion();
    // The cast turns a bank of -1 into 0xFFFF, which the input stream reads back as -1.
    fields.bank = static_cast<uint16_t>(m_meta->GetBank());
    fields.location = static_cast<int16_t>(m_meta->GetLocation());
    fields.category = m_meta->GetCategory();
    // Stays empty for an invalid date, so the writer is handed no time at all.
    std::optional<std::chrono::system_clock::time_point> time;
    if (const wxDateTime when = m_meta->GetTime(); when.IsValid())
        time = std::chrono::system_clock::time_point(std::chrono::milliseconds(when.GetValue().GetValue()));
    const bool closed = m_writer.Close(fields, time);
    SetResult(m_writer.GetResult());
    return closed;
}

} // namespace Orsk::FileStream
