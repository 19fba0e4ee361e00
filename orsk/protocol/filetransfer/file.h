#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/filestream/metadata.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::Protocol::FileTransfer {

using Tavik::Protocol::FileTransfer::SDepSpec;

// One file stored on the instrument: its metadata (bank and location live there), its
// partition, what the instrument says of it, the state of a running transfer and its
// dependencies. The file views derive their rows from it.
class CFile : public FileStream::CMetaData {
public:
    // The instrument's verdict on a file.
    enum EFileStatus : int32_t {
        FILE_OK = 0,
        FILE_STATUS_UNKNOWN = 1,
        FILE_BROKEN = 2,  // invalid checksum
        FILE_UNSUPPORTED_VERSION = 3,
        FILE_UNSUPPORTED_TYPE = 4,
        FILE_UNSUPPORTED_FORMAT = 5,
        FILE_NAME_ERROR = 6,
        FILE_MEMORY_POOL_EXHAUSTED = 7,
    };

    enum ETransferFlag : int32_t {
        TRANSFER_NONE = 0,
        TRANSFER_QUEUED = 1,
        TRANSFER_CLEANING = 2,
        TRANSFER_DOWNLOADING = 3,
        TRANSFER_COMPLETED = 4,
    };

    enum EDependencyStatus : int32_t {
        DEPENDENCIES_VALID = 0,
        DEPENDENCIES_NOT_FETCHED = 1,
        DEPENDENCIES_FAILED = 2,
    };

    CFile() = default;
    // An empty record at a location (time the epoch, see CMetaData::Clear).
    explicit CFile(const SFileLocation& where);
    // A file as a file-info reply describes it.
    CFile(const SFileLocation& where, const wxString& name, int32_t crc, int32_t size,
          const FileStream::STypeCode& type, const wxDateTime& time, int32_t version,
          int32_t category, int32_t locationCount, int32_t fileStatus);
    // A file on the computer: its metadata with no place on the instrument.
    explicit CFile(const FileStream::CMetaData& local);
    CFile(const CFile&) = default;
    CFile& operator=(const CFile&) = default;
    virtual ~CFile() = default;

    SFileLocation GetFileLocation() const { return {m_partition, GetBank(), GetLocation()}; }
    void SetFileLocation(const SFileLocation& where);

    int32_t GetPartition() const { return m_partition; }
    void SetPartition(int32_t partition) { m_partition = partition; }
    // Consecutive locations the file occupies as the instrument reports it; 0 when unknown.
    int32_t GetLocationCount() const { return m_locationCount; }
    void SetLocationCount(int32_t count) { m_locationCount = count; }
    int32_t GetFileStatus() const { return m_fileStatus; }
    void SetFileStatus(int32_t status) { m_fileStatus = status; }
    int32_t GetTransferFlag() const { return m_transferFlag; }
    void SetTransferFlag(int32_t flag) { m_transferFlag = flag; }
    int32_t GetProgress() const { return m_progress; }
    void SetProgress(int32_t percent) { m_progress = percent; }
    int32_t GetDependencyStatus() const { return m_dependencyStatus; }
    void SetDependencyStatus(int32_t status) { m_dependencyStatus = status; }

    std::vector<SDepSpec>& GetDependencies() { return m_dependencies; }
    const std::vector<SDepSpec>& GetDependencies() const { return m_dependencies; }
    void SetDependencies(const std::vector<SDepSpec>& dependencies) { m_dependencies = dependencies; }

    // False for the place of a listed file the instrument would not describe: its name,
    // kind and size are not known.
    bool IsDescribed() const { return m_described; }
    void SetDescribed(bool described) { m_described = described; }

    // The text of a transfer flag; the downloading text shows this record's progress.
    wxString TransferFlagText(int32_t flag) const;

private:
    int32_t m_partition = -1;
    int32_t m_locationCount = 0;
    int32_t m_fileStatus = FILE_OK;
    int32_t m_transferFlag = TRANSFER_NONE;
    int32_t m_progress = 0;
    int32_t m_dependencyStatus = DEPENDENCIES_NOT_FETCHED;
    bool m_described = true;
    std::vector<SDepSpec> m_dependencies;
};

} // namespace Orsk::Protocol::FileTransfer
