/*
 * Presents one entry of a shared zip writer as a file with a position of its own. Reads and writes
 * pass that position to the writer and advance it by what was really transferred. Commit ends the
 * entry with the time set before it; an entry never committed is dropped on destruction.
 */
#include "orsk/filemanager/feature/backup/archiveentryfile.h"

namespace Orsk::FileManager::Feature {

CArchiveEntryFile::CArchiveEntryFile(std::shared_ptr<Zip::CZipWriter> writer, const wxString& name)
    : m_writer(std::move(writer)), m_entry(m_writer->BeginEntry(name))
{
}

CArchiveEntryFile::~CArchiveEntryFile() { Discard(); }

bool CArchiveEntryFile::IsOk() const { return m_writer->IsOpen(m_entry); }

size_t CArchiveEntryFile::Write(const void* buffer, size_t n)
{
    const size_t written = m_writer->WriteAt(m_entry, m_position, buffer, n);
    m_position += written;
    return written;
}

size_t CArchiveEntryFile::Read(void* buffer, size_t n)
{
    const size_t read = m_writer->ReadAt(m_entry, m_position, buffer, n);
    m_position += read;
    return read;
}

int64_t CArchiveEntryFile::Seek(int64_t position)
{
    if (!IsOk() || position < 0)
        return -1;
    m_position = static_cast<uint64_t>(position);
    return position;
}

// On a closed entry the length is -1, which Seek refuses, so the failure comes back as -1.
int64_t CArchiveEntryFile::SeekEnd() { return Seek(GetLength()); }

int64_t CArchiveEntryFile::Tell() const { return IsOk() ? static_cast<int64_t>(m_position) : -1; }

int64_t CArchiveEntryFile::GetLength() const
{
    return IsOk() ? static_cast<int64_t>(m_writer->GetEntryLength(m_entry)) : -1;
}

bool CArchiveEntryFile::SetTimes(std::chrono::system_clock::time_point time)
{
    // floor rounds towards the past even before 1970: half a millisecond before the epoch gives
    // -1, not 0.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
    m_time = wxDateTime(wxLongLong(ms));
    return IsOk();
}

FileStream::EResult CArchiveEntryFile::Commit()
{
    const bool ended = m_writer->EndEntry(m_entry, m_time);
    // The entry is forgotten even when ending it failed, so the destructor's Discard cannot drop
    // it afterwards.
    m_entry = Zip::CZipWriter::kNoEntry;
    return ended ? FileStream::FS_SUCCESS : FileStream::FS_STREAM_WRITE_ERROR;
}

void CArchiveEntryFile::Discard()
{
    m_writer->DropEntry(m_entry);
    m_entry = Zip::CZipWriter::kNoEntry;
}

} // namespace Orsk::FileManager::Feature
