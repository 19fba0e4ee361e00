#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/iuploadsink.h"
#include "orsk/filemanager/knowncontent.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/queue/entry.h"
#include "orsk/filemanager/queue/ientrycontext.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/stream/ioutput.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::FileManager::Queue {

using Tavik::Protocol::FileTransfer::SDepSpec;

// Opens a begin/end bracket on the partition.
class CBegin : public CEntry {
public:
    explicit CBegin(const SFileLocation& location) : CEntry(TYPE_BEGIN, location) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
};

class CEnd : public CEntry {
public:
    explicit CEnd(const SFileLocation& location) : CEntry(TYPE_END, location) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
};

// Reads the partition's state, with its file list when the partition asks for it.
class CPartState : public CEntry {
public:
    explicit CPartState(const SFileLocation& location) : CEntry(TYPE_PART_STATE, location) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
};

class CPartStateAndFileList : public CEntry {
public:
    explicit CPartStateAndFileList(const SFileLocation& location) : CEntry(TYPE_PART_STATE_AND_FILE_LIST, location) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
};

// Copies a local file into the instrument at the entry's location.
class CDownload : public CBlockBase {
public:
    CDownload(const SFileLocation& location, const CLocalFilePtr& file, int32_t blocks)
        : CBlockBase(TYPE_DOWNLOAD, location, blocks), m_file(file)
    {
    }
    // The local file's stream stays with the file; only its operating-system file closes.
    ~CDownload() override;

    const CLocalFilePtr& GetLocalFile() const { return m_file; }
    // Where the instrument reported the file; {-1, -1, -1} until it did.
    const SFileLocation& GetReportedLocation() const { return m_reported; }
    void SetReportedLocation(const SFileLocation& location) { m_reported = location; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    void ApplyResult(IEntryContext& context, CPartition& live) override;
    bool ApplyPlannedEffect(CPartition& live) const override;
    wxString GetStartedText() const override;
    std::optional<SFileLocation> GetFilledLocation() const override { return GetLocation(); }

private:
    CLocalFilePtr m_file;
    SFileLocation m_reported;
};

// Copies an instrument file into a temporary file on disk. A temporary file still on disk
// when the entry goes (the upload failed or was cancelled) is deleted with it. A work file
// (see ICommand::UploadWorkFiles) is put in place without waiting for the disk.
class CUploadTempFile : public CUploadBase {
public:
    // The final paths the files of one upload command have taken so far, shared by its
    // entries: no file of a command replaces another file of the same command.
    using TakenPaths = std::shared_ptr<std::set<wxString>>;

    CUploadTempFile(const SFileLocation& location, const CLocalFilePtr& file, int32_t blocks,
                    TakenPaths taken = std::make_shared<std::set<wxString>>(), bool workFile = false)
        : CUploadBase(TYPE_UPLOAD_TEMP_FILE, location, blocks), m_file(file), m_taken(std::move(taken)),
          m_workFile(workFile)
    {
    }
    ~CUploadTempFile() override;

    const CLocalFilePtr& GetLocalFile() const { return m_file; }
    std::set<wxString>& GetTakenPaths() { return *m_taken; }
    bool IsWorkFile() const { return m_workFile; }
    Stream::IOutput* GetStream() override { return m_stream.get(); }
    void SetStream(std::unique_ptr<Stream::IOutput> stream);

    SStarted Start(IEntryContext& context, CPartition& live) override;

private:
    CLocalFilePtr m_file;
    std::unique_ptr<Stream::IOutput> m_stream;
    TakenPaths m_taken;
    bool m_workFile;
};

// Copies an instrument file into a stream a sink opens for it when the entry starts (each
// start, a retry too, opens it anew); the stream goes with the entry.
class CUploadToSink : public CUploadBase {
public:
    CUploadToSink(const SFileLocation& location, IUploadSink* sink, int32_t blocks)
        : CUploadBase(TYPE_UPLOAD_STREAM, location, blocks), m_sink(sink)
    {
    }

    IUploadSink& GetSink() const { return *m_sink; }
    Stream::IOutput* GetStream() override { return m_stream.get(); }
    void SetStream(std::unique_ptr<Stream::IOutput> stream) { m_stream = std::move(stream); }

    SStarted Start(IEntryContext& context, CPartition& live) override;

private:
    IUploadSink* m_sink;
    std::unique_ptr<Stream::IOutput> m_stream;
};

// Copies an instrument file into a stream of the caller's, who keeps owning it.
class CUploadStream : public CUploadBase {
public:
    CUploadStream(const SFileLocation& location, Stream::IOutput* stream, int32_t blocks)
        : CUploadBase(TYPE_UPLOAD_STREAM, location, blocks), m_stream(stream)
    {
    }

    Stream::IOutput* GetStream() override { return m_stream; }

    SStarted Start(IEntryContext& context, CPartition& live) override;

private:
    Stream::IOutput* m_stream;
};

class CDelete : public CBlockBase {
public:
    CDelete(const SFileLocation& location, int32_t blocks) : CBlockBase(TYPE_DELETE, location, blocks) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
    bool ApplyPlannedEffect(CPartition& live) const override;
    wxString GetStartedText() const override;
};

class CConvert : public CEntry {
public:
    explicit CConvert(const SFileLocation& location) : CEntry(TYPE_CONVERT, location) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
    void ApplyResult(IEntryContext& context, CPartition& live) override;
    wxString GetStartedText() const override;
};

// Erases blocks of the partition's deleted space (a clean).
class CErase : public CBlockBase {
public:
    CErase(const SFileLocation& location, int32_t blocks) : CBlockBase(TYPE_ERASE, location, blocks) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
    bool ApplyPlannedEffect(CPartition& live) const override;
    wxString GetStartedText() const override;
};

// Waits out an erase the instrument may still run after the step that asked for it failed:
// the instrument refuses everything else until it has ended. It erases nothing of its own.
class CAwaitErase : public CBlockBase {
public:
    explicit CAwaitErase(int partition) : CBlockBase(TYPE_ERASE, SFileLocation(partition, -1, -1), 0) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
    wxString GetStartedText() const override;
};

class CFormat : public CBlockBase {
public:
    CFormat(const SFileLocation& location, int32_t blocks) : CBlockBase(TYPE_FORMAT, location, blocks) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
    void ApplyResult(IEntryContext& context, CPartition& live) override;
    wxString GetStartedText() const override;
};

class CSwap : public CEntry {
public:
    CSwap(const SFileLocation& location, const SFileLocation& second) : CEntry(TYPE_SWAP, location), m_second(second) {}

    const SFileLocation& GetSecond() const { return m_second; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    bool ApplyPlannedEffect(CPartition& live) const override;

private:
    SFileLocation m_second;
};

class CMove : public CEntry {
public:
    CMove(const SFileLocation& location, const SFileLocation& destination)
        : CEntry(TYPE_MOVE, location), m_destination(destination)
    {
    }

    const SFileLocation& GetDestination() const { return m_destination; }
    void SetDestination(const SFileLocation& destination) { m_destination = destination; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    bool ApplyPlannedEffect(CPartition& live) const override;
    std::optional<SFileLocation> GetFilledLocation() const override { return m_destination; }

private:
    SFileLocation m_destination;
};

class CRename : public CEntry {
public:
    CRename(const SFileLocation& location, const wxString& name) : CEntry(TYPE_RENAME, location), m_name(name) {}

    const wxString& GetName() const { return m_name; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    bool ApplyPlannedEffect(CPartition& live) const override;

private:
    wxString m_name;
};

// Reads a file's dependencies into the entry.
class CGetDependency : public CEntry {
public:
    explicit CGetDependency(const SFileLocation& location) : CEntry(TYPE_GET_DEPENDENCY, location) {}

    const std::vector<SDepSpec>& GetDependencies() const { return m_dependencies; }
    void SetDependencies(const std::vector<SDepSpec>& dependencies) { m_dependencies = dependencies; }
    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    void ApplyResult(IEntryContext& context, CPartition& live) override;

private:
    std::vector<SDepSpec> m_dependencies;
    int32_t m_status = 0;
};

class CSetDependency : public CEntry {
public:
    // following: the list follows a sound the same plan moves, swaps or renames, so that the
    // program goes on playing it.
    CSetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies, bool following = false)
        : CEntry(TYPE_SET_DEPENDENCY, location), m_dependencies(dependencies), m_following(following)
    {
    }

    const std::vector<SDepSpec>& GetDependencies() const { return m_dependencies; }
    bool IsFollowing() const { return m_following; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    void ApplyResult(IEntryContext& context, CPartition& live) override;

private:
    std::vector<SDepSpec> m_dependencies;
    bool m_following;
};

// Switches the instrument's change notices for the partition on or off.
class CInvalidateEnable : public CEntry {
public:
    CInvalidateEnable(const SFileLocation& location, bool on) : CEntry(TYPE_INVALIDATE_ENABLE, location), m_on(on) {}

    bool IsOn() const { return m_on != 0; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    void ApplyResult(IEntryContext& context, CPartition& live) override;

private:
    int32_t m_on;
};

// Selects the file on the instrument.
class CSetFocus : public CEntry {
public:
    explicit CSetFocus(const SFileLocation& location) : CEntry(TYPE_SET_FOCUS, location) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
};

// Asks which file of the partition is selected.
class CGetFocus : public CEntry {
public:
    explicit CGetFocus(const SFileLocation& location) : CEntry(TYPE_GET_FOCUS, location) {}

    SStarted Start(IEntryContext& context, CPartition& live) override;
    void ApplyResult(IEntryContext& context, CPartition& live) override;
};

class CSetCategory : public CEntry {
public:
    CSetCategory(const SFileLocation& location, int32_t category)
        : CEntry(TYPE_SET_CATEGORY, location), m_category(category)
    {
    }

    int32_t GetCategory() const { return m_category; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    bool ApplyPlannedEffect(CPartition& live) const override;

private:
    int32_t m_category;
};

// Reads one file's information into the entry's record.
class CFileInfo : public CEntry {
public:
    // newFile: the location holds a file the instrument has just created, which on some
    // models replaced a file of the same name elsewhere; any other read leaves the partition's
    // other files as they are.
    explicit CFileInfo(const SFileLocation& location, bool newFile = false) : CEntry(TYPE_FILE_INFO, location), m_newFile(newFile) {}

    // What this program has just written there, which the file read holds; none: the bytes
    // there changed in a way nobody knows (a conversion), so nothing is known of them.
    // Without either, what was known stays as long as the file read is described as before.
    void SetWritten(std::optional<CKnownContent::SContent> known)
    {
        m_known = std::move(known);
        m_written = true;
    }

    const Protocol::FileTransfer::CFile& GetFile() const { return m_file; }
    void SetFile(const Protocol::FileTransfer::CFile& file) { m_file = file; }
    bool IsPresent() const { return m_present != 0; }
    void SetPresent(bool present) { m_present = present ? 1 : 0; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    void ApplyResult(IEntryContext& context, CPartition& live) override;

private:
    Protocol::FileTransfer::CFile m_file;
    int32_t m_present = 0;
    bool m_newFile;
    bool m_written = false;
    std::optional<CKnownContent::SContent> m_known;
};

// Duplicates a file on the instrument.
class CCopy : public CEntry {
public:
    CCopy(const SFileLocation& location, const SFileLocation& destination)
        : CEntry(TYPE_COPY, location), m_destination(destination)
    {
    }

    const SFileLocation& GetDestination() const { return m_destination; }

    SStarted Start(IEntryContext& context, CPartition& live) override;
    void ApplyResult(IEntryContext& context, CPartition& live) override;
    std::optional<SFileLocation> GetFilledLocation() const override { return m_destination; }

private:
    SFileLocation m_destination;
};

} // namespace Orsk::FileManager::Queue
