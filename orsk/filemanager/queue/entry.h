#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <wx/string.h>

#include "orsk/filemanager/queue/started.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class CPartition;
}
namespace Orsk::Protocol::FileTransfer {
class CFile;
struct SPartitionInfo;
}
namespace Orsk::Stream {
class IOutput;
}

namespace Orsk::FileManager::Queue {

using Protocol::FileTransfer::SFileLocation;

class IEntryContext;

// Files above this size are reported to the listener while they transfer or change.
constexpr int64_t kReportedFileSize = 131072;

// The kind of a step; it tells the executor which request the entry stands for.
enum EEntryType : int32_t {
    TYPE_BEGIN = 0,
    TYPE_END = 1,
    TYPE_PART_STATE = 2,
    TYPE_PART_STATE_AND_FILE_LIST = 3,
    TYPE_DOWNLOAD = 4,
    TYPE_UPLOAD_TEMP_FILE = 5,
    TYPE_UPLOAD_STREAM = 6,
    TYPE_DELETE = 7,
    TYPE_CONVERT = 8,
    TYPE_ERASE = 9,
    TYPE_FORMAT = 10,
    TYPE_SWAP = 11,
    TYPE_MOVE = 12,
    TYPE_RENAME = 13,
    TYPE_GET_DEPENDENCY = 14,
    TYPE_SET_DEPENDENCY = 15,
    TYPE_INVALIDATE_ENABLE = 16,
    TYPE_SET_FOCUS = 17,
    TYPE_GET_FOCUS = 18,
    TYPE_SET_CATEGORY = 19,
    TYPE_FILE_INFO = 20,
    TYPE_COPY = 21,
    TYPE_COUNT = 22,
    TYPE_NONE = 23,         // no entry taken yet
    TYPE_BETWEEN_STEPS = 24 // the progress estimate between steps, when no step runs
};

// Whether entries of a type carry blocks (CBlockBase) that weigh in the progress estimate.
constexpr bool IsBlockType(int32_t type)
{
    return type == TYPE_DOWNLOAD || type == TYPE_UPLOAD_TEMP_FILE || type == TYPE_UPLOAD_STREAM ||
           type == TYPE_ERASE || type == TYPE_FORMAT;
}

// One step of a plan: one request to the instrument. Entries of a whole partition use
// {partition, -1, -1}. Owned by the queue holding them, or by whoever took them out. Each
// kind sends its own request and applies its own result, so the manager running the queue
// never asks which kind it holds.
class CEntry {
public:
    CEntry(int32_t type, const SFileLocation& location) : m_type(type), m_location(location) {}
    CEntry(const CEntry&) = delete;
    CEntry& operator=(const CEntry&) = delete;
    virtual ~CEntry() = default;

    int32_t GetType() const { return m_type; }
    const SFileLocation& GetLocation() const { return m_location; }
    void SetLocation(const SFileLocation& location) { m_location = location; }
    int32_t GetPartition() const { return m_location.partition; }

    // Names the state the manager waits in, then sends the step's request; live is the
    // entry's partition.
    virtual SStarted Start(IEntryContext& context, CPartition& live) = 0;
    // What the step's success tells about the live partition beyond its planned effect.
    virtual void ApplyResult(IEntryContext& context, CPartition& live);
    // Writes the step's expected effect into the live partition when it is planned, so that
    // the views show the outcome at once; true when the partition changed.
    virtual bool ApplyPlannedEffect(CPartition& live) const;
    // What the listener is told when the instrument has taken the step's request.
    virtual wxString GetStartedText() const;
    // The location the step fills with a file once it has run; none for most kinds.
    virtual std::optional<SFileLocation> GetFilledLocation() const;
    // The files the step is about, in the user's words ("\"Grand Hall\""), for a failure to
    // name them; taken when the step is planned, before its planned effect moved or renamed
    // them in the live picture. Empty for steps of a whole partition.
    const wxString& GetSubject() const { return m_subject; }
    void SetSubject(const wxString& subject) { m_subject = subject; }

private:
    int32_t m_type;
    SFileLocation m_location;
    wxString m_subject;
};

// A step whose size in the partition's storage blocks is known: its weight in the progress
// estimate and, for erase and format, the count sent to the instrument.
class CBlockBase : public CEntry {
public:
    // The block size assumed where the instrument reported none (0).
    static constexpr uint32_t kDefaultBlockSize = 4096;

    CBlockBase(int32_t type, const SFileLocation& location, int32_t blocks)
        : CEntry(type, location), m_blocks(blocks)
    {
    }

    int32_t GetBlocks() const { return m_blocks; }
    void SetBlocks(int32_t blocks) { m_blocks = blocks; }

    // The blocks a file of size bytes takes: ceil((size + overhead) / block size), without
    // the sum wrapping; kDefaultBlockSize stands in for an unknown block size of 0.
    static int32_t CountBlocks(uint64_t size, uint32_t overhead, uint32_t blockSize);
    // The same with the partition's block size and per-file overhead.
    static int32_t CountBlocks(uint64_t size, const Protocol::FileTransfer::SPartitionInfo& partition);

private:
    int32_t m_blocks;
};

// An upload: the instrument file record (null until known, owned) and where its bytes go.
class CUploadBase : public CBlockBase {
public:
    using CFile = Protocol::FileTransfer::CFile;

    CUploadBase(int32_t type, const SFileLocation& location, int32_t blocks);
    ~CUploadBase() override;

    CFile* GetFile() const { return m_file.get(); }
    void SetFile(std::unique_ptr<CFile> file);
    virtual Stream::IOutput* GetStream() = 0;
    wxString GetStartedText() const override;

private:
    std::unique_ptr<CFile> m_file;
};

} // namespace Orsk::FileManager::Queue
