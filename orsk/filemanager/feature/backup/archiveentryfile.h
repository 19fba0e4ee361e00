#pragma once

#include <chrono>
#include <memory>

#include <wx/datetime.h>

#include "orsk/filestream/mbin/icontainerfile.h"
#include "orsk/zip/zipwriter.h"

namespace Orsk::FileManager::Feature {

// A container written straight into an entry of an archive being written: the entry is begun
// here and ends with Commit, with the time given by SetTimes. Dropped (nothing of it left in
// the archive) when discarded or deleted uncommitted.
class CArchiveEntryFile : public FileStream::IContainerFile {
public:
    CArchiveEntryFile(std::shared_ptr<Zip::CZipWriter> writer, const wxString& name);
    ~CArchiveEntryFile() override;

    bool IsOk() const override;
    size_t Write(const void* buffer, size_t n) override;
    size_t Read(void* buffer, size_t n) override;
    int64_t Seek(int64_t position) override;
    int64_t SeekEnd() override;
    int64_t Tell() const override;
    int64_t GetLength() const override;
    bool SetTimes(std::chrono::system_clock::time_point time) override;
    FileStream::EResult Commit() override;
    void Discard() override;

private:
    std::shared_ptr<Zip::CZipWriter> m_writer;
    Zip::CZipWriter::EntryId m_entry;
    uint64_t m_position = 0;
    wxDateTime m_time;
};

} // namespace Orsk::FileManager::Feature
