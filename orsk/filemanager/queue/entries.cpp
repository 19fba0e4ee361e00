#include "orsk/filemanager/queue/entries.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"
#include "orsk/stream/ioutput.h"

// Each kind's request, its result on the live partition and its planned effect.

namespace Orsk::FileManager::Queue {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::IFileTransfer;
using Protocol::FileTransfer::IFileTransferClient;

namespace {

// Reads the file this program has just written (known: what it holds, none: not known).
void ReadWrittenFileNext(IEntryContext& context, const SFileLocation& location, bool newFile,
                         std::optional<CKnownContent::SContent> known)
{
    if (CEntryQueue* queue = context.GetQueue()) {
        auto info = std::make_unique<CFileInfo>(location, newFile);
        info->SetWritten(std::move(known));
        queue->PushFront(std::move(info));
    }
}

uint32_t BlocksOf(const CBlockBase& entry) { return static_cast<uint32_t>(std::max(entry.GetBlocks(), 0)); }

} // namespace

// The instrument counts the brackets open on a partition: a bracket already open (or already
// closed) is not opened (closed) again, and the step succeeds at once. A bracket left open,
// which no run holds, is closed.
SStarted CBegin::Start(IEntryContext& context, CPartition& live)
{
    context.Await(STATE_BEGIN);
    if (live.GetBracket().GetBeginCount() != 0) {
        context.GetReplies().OnBeginSent(IFileTransfer::STATUS_DONE, GetPartition(), wxEmptyString);
        return {};
    }
    return {context.GetClient().Begin(GetPartition()), "Unable to execute Begin: %s"};
}

SStarted CEnd::Start(IEntryContext& context, CPartition& live)
{
    context.Await(STATE_END);
    const bool last = live.GetBracket().GetBeginCount() == 1 || (live.GetBracket().GetBeginCount() == 0 && live.GetBracket().IsLeftOpen());
    if (!last) {
        context.GetReplies().OnEndSent(IFileTransfer::STATUS_DONE, GetPartition(), wxEmptyString);
        return {};
    }
    // An end the instrument refused leaves its bracket open there, while the client let go
    // of the partition at the refusal. The end names no partition on the wire: it is sent as
    // the end of what the client holds, which closes the instrument's bracket all the same.
    IFileTransferClient& client = context.GetClient();
    const int partition = client.GetCurrentPartition() < 0 ? -1 : GetPartition();
    return {client.End(partition), "Unable to execute End: %s"};
}

SStarted CPartState::Start(IEntryContext& context, CPartition& live)
{
    if (live.GetSync().NeedsFileList()) {
        context.Await(STATE_PARTITION_STATE_AND_FILES);
        return {context.GetClient().QueryPartitionStateAndFileList(GetPartition()),
                "Unable to execute PartStateAndFileList: %s"};
    }
    context.Await(STATE_PARTITION_STATE);
    return {context.GetClient().QueryPartitionState(GetPartition()), "Unable to execute PartStateOnly: %s"};
}

SStarted CPartStateAndFileList::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_PARTITION_STATE_AND_FILES);
    return {context.GetClient().QueryPartitionStateAndFileList(GetPartition()),
            "Unable to execute PartStateAndFileList: %s"};
}

CDownload::~CDownload() { m_file->CloseStream(); }

SStarted CDownload::Start(IEntryContext& context, CPartition&) { return context.StartDownload(*this); }

// Only the file written changed: it alone is read, where the instrument stored it, instead
// of the whole list (which costs a partition of many files seconds on a real link).
void CDownload::ApplyResult(IEntryContext& context, CPartition&)
{
    const SFileLocation where = GetLocation();
    // The file read next is the one just sent: what it holds is known from here on, also
    // where the instrument reports no checksum.
    CKnownContent::SContent sent;
    sent.crc = m_file->GetMetaData()->GetCRC();
    sent.source = m_file->GetFullPath();
    ReadWrittenFileNext(context, m_reported, true, sent);
    context.SetTransferFlag(where.partition, where, CFile::TRANSFER_COMPLETED, 100);
}

wxString CDownload::GetStartedText() const { return wxS("Downloading ") + m_file->GetShownName() + wxS("..."); }

// The record outlives the local file, so it keeps the CRC itself, not the file's way of
// computing it.
bool CDownload::ApplyPlannedEffect(CPartition& live) const
{
    CFile record(*m_file->GetMetaData());
    record.SetCRC(m_file->GetMetaData()->GetCRC());
    record.SetHook(nullptr);
    // The name the file will have on the instrument, which its local name spells ("Str%2FPad"
    // is "Str/Pad"): a later file of the plan must not take the spelling for a name in use.
    record.SetName(Util::DownloadName(m_file->GetName(), !live.HasUniqueNames()));
    record.SetFileLocation(GetLocation());
    record.SetTransferFlag(CFile::TRANSFER_QUEUED);
    live.AddFileUsage(record, static_cast<uint32_t>(GetBlocks()));
    return true;
}

// The stream goes first: it holds the temporary file open.
CUploadTempFile::~CUploadTempFile()
{
    m_stream.reset();
    if (m_file->Exists())
        m_file->Remove();
}

void CUploadTempFile::SetStream(std::unique_ptr<Stream::IOutput> stream) { m_stream = std::move(stream); }

SStarted CUploadTempFile::Start(IEntryContext& context, CPartition&) { return context.StartUploadTempFile(*this); }

SStarted CUploadToSink::Start(IEntryContext& context, CPartition&) { return context.StartUploadToSink(*this); }

SStarted CUploadStream::Start(IEntryContext& context, CPartition&) { return context.StartUpload(*this); }

SStarted CDelete::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_DELETE);
    return {context.GetClient().Delete(GetLocation()), "Unable to execute Delete: %s"};
}

bool CDelete::ApplyPlannedEffect(CPartition& live) const
{
    live.RemoveFileUsage(GetLocation(), static_cast<uint32_t>(GetBlocks()));
    return true;
}

wxString CDelete::GetStartedText() const { return wxS("Deleting..."); }

SStarted CConvert::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_CONVERT);
    return {context.GetClient().Convert(GetLocation()), "Unable to execute Convert: %s"};
}

// The converted file's bytes are the instrument's own.
void CConvert::ApplyResult(IEntryContext& context, CPartition&)
{
    ReadWrittenFileNext(context, GetLocation(), false, std::nullopt);
}

wxString CConvert::GetStartedText() const { return wxS("Converting..."); }

SStarted CErase::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_ERASE);
    return {context.GetClient().EraseBlock(GetPartition(), BlocksOf(*this)), "Unable to execute Erase: %s"};
}

bool CErase::ApplyPlannedEffect(CPartition& live) const
{
    live.EraseDone(static_cast<uint32_t>(GetBlocks()));
    return true;
}

wxString CErase::GetStartedText() const { return wxS("Cleaning..."); }

SStarted CAwaitErase::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_ERASE);
    return {context.GetClient().AwaitErase(GetPartition()), "Unable to execute Erase: %s"};
}

wxString CAwaitErase::GetStartedText() const { return wxS("Cleaning..."); }

SStarted CFormat::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_FORMAT);
    return {context.GetClient().EraseAll(GetPartition()), "Unable to execute Format: %s"};
}

void CFormat::ApplyResult(IEntryContext&, CPartition& live) { live.GetSync().MarkNeedsFileList(); }

wxString CFormat::GetStartedText() const { return wxS("Formatting..."); }

SStarted CSwap::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_SWAP);
    return {context.GetClient().Swap(GetLocation(), m_second), "Unable to execute Swap: %s"};
}

bool CSwap::ApplyPlannedEffect(CPartition& live) const
{
    live.SwapFiles(GetLocation(), m_second);
    return true;
}

SStarted CMove::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_MOVE);
    return {context.GetClient().Move(GetLocation(), m_destination), "Unable to execute Move: %s"};
}

bool CMove::ApplyPlannedEffect(CPartition& live) const
{
    live.MoveFile(GetLocation(), m_destination);
    return true;
}

SStarted CRename::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_RENAME);
    return {context.GetClient().Rename(GetLocation(), m_name), "Unable to execute Rename: %s"};
}

bool CRename::ApplyPlannedEffect(CPartition& live) const
{
    live.Rename(GetLocation(), m_name);
    return true;
}

SStarted CGetDependency::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_GET_DEPENDENCY);
    return {context.GetClient().GetDependency(GetLocation()), "Unable to execute GetDependency: %s"};
}

void CGetDependency::ApplyResult(IEntryContext&, CPartition& live)
{
    live.SetDependencies(GetLocation(), m_status, m_dependencies);
}

SStarted CSetDependency::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_SET_DEPENDENCY);
    return {context.GetClient().SetDependency(GetLocation(), m_dependencies), "Unable to execute SetDependency: %s"};
}

// A program this program sent stays known: its bytes are the ones sent with a new list.
void CSetDependency::ApplyResult(IEntryContext& context, CPartition& live)
{
    std::optional<CKnownContent::SContent> known;
    CFile* held = nullptr;
    if (live.FindFileByLocation(GetLocation(), held) == CPartition::PARTITION_DONE && held != nullptr)
        known = live.GetSync().GetKnownContent().Find(*held);
    if (known)
        known->relinkedTo = m_dependencies;
    live.SetDependencies(GetLocation(), 0, m_dependencies);
    ReadWrittenFileNext(context, GetLocation(), false, std::move(known));
}

SStarted CInvalidateEnable::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_INVALIDATE_ENABLE);
    return {context.GetClient().InvalidateEnable(GetPartition(), IsOn()), "Unable to execute InvalidateEnable: %s"};
}

void CInvalidateEnable::ApplyResult(IEntryContext&, CPartition& live) { live.SetChangeNotification(IsOn()); }

SStarted CSetFocus::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_SET_FOCUS);
    return {context.GetClient().SetFocus(GetLocation()), "Unable to execute SetFocus: %s"};
}

SStarted CGetFocus::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_GET_FOCUS);
    return {context.GetClient().GetFocus(GetPartition()), "Unable to execute GetFocus: %s"};
}

void CGetFocus::ApplyResult(IEntryContext&, CPartition& live) { live.GetSync().MarkNeedsFileList(); }

SStarted CSetCategory::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_SET_CATEGORY);
    return {context.GetClient().SetCategory(GetLocation(), m_category), "Unable to execute SetCategory: %s"};
}

bool CSetCategory::ApplyPlannedEffect(CPartition& live) const
{
    live.SetCategory(GetLocation(), m_category);
    return true;
}

SStarted CFileInfo::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_FILE_INFO);
    return {context.GetClient().GetFileInfo(GetLocation()), "Unable to execute GetFileInfo: %s"};
}

// The file read replaces the live one; a large one is shown at once.
void CFileInfo::ApplyResult(IEntryContext& context, CPartition& live)
{
    const SFileLocation where = GetLocation();
    live.RemoveFile(where);
    if (m_written)
        live.GetSync().GetKnownContent().Forget(where);
    if (IsPresent()) {
        CFile record = m_file;
        record.SetFileLocation(where);
        if (m_newFile)
            live.AddFile(record);
        else
            live.AddFileBesideSameNamed(record);
        if (m_known)
            live.GetSync().GetKnownContent().Record(record, *m_known);
    }
    live.GetSync().SetChanged(true);
    if (IsPresent() && m_file.GetSize() > kReportedFileSize) {
        live.GetSync().SetChanged(false);
        context.GetListener().OnPartitionUpdated(where.partition, RESULT_KIND_SUCCESS, live.GetInfo(), live.GetFiles(),
                                                 wxS("Partition cache update: Download"), true);
    }
}

SStarted CCopy::Start(IEntryContext& context, CPartition&)
{
    context.Await(STATE_COPY);
    return {context.GetClient().Copy(GetLocation(), m_destination), "Unable to execute Copy: %s"};
}

// The copy is read inside its bracket, before the partition's state.
void CCopy::ApplyResult(IEntryContext& context, CPartition& live)
{
    if (CEntryQueue* queue = context.GetQueue()) {
        auto info = std::make_unique<CFileInfo>(m_destination);
        // The copy holds the bytes of its source, as far as they are known.
        CFile* source = nullptr;
        std::optional<CKnownContent::SContent> known;
        if (live.FindFileByLocation(GetLocation(), source) == CPartition::PARTITION_DONE && source != nullptr)
            known = live.GetSync().GetKnownContent().Find(*source);
        info->SetWritten(std::move(known));
        if (!queue->InsertBeforeState(std::move(info)))
            queue->PushFront(std::move(info));
    }
}

} // namespace Orsk::FileManager::Queue
