/*
 * Brings uploaded files to disk or into a sink, such as an archive. An upload to a temporary file
 * first tries the file cache and falls back to the cable; an upload to a sink goes over the cable.
 * Both cable paths give the entry a fresh file record and an open stream before StartUpload sends
 * the request. Cable and cache uploads end in OnUploadCompleted, which closes the stream where
 * there is one, gives a temporary file its final name and completes the step. The state tells the
 * two sources apart, and m_cacheCopy holds what a background copy needs until then.
 */
#include "orsk/filesession/filemanager.h"

#include <set>

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "orsk/filecache/filecache.h"
#include "orsk/filecache/filecacheresult.h"
#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filequeue/entries.h"
#include "orsk/filequeue/progress.h"
#include "orsk/transfercheck/localfilehelpers.h"
#include "orsk/filenames/namechecks.h"
#include "orsk/filestream/binfileoutputstream.h"
#include "orsk/filestream/iofilestream.h"
#include "orsk/filestream/result.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"

// Uploads into local files: their completion, their final names, and uploads served from
// the file cache.

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFileTransfer;

namespace {

// Passed with progress and completion of cache copies, which have no cable rate to report.
constexpr double kUnknownRate = Queue::CProgress::kUnknownRate;

// A time the container can carry: set, after 1970 and within 31 bits of seconds.
bool HasUsableTime(const wxDateTime& time)
{
    if (!time.IsValid())
        return false;
    // GetValue counts milliseconds. A time of 500 ms after the epoch becomes 0 seconds and is
    // refused, like anything beyond 2147483646.
    const wxLongLong seconds = time.GetValue() / 1000;
    return seconds > 0 && seconds <= 2147483646;
}

} // namespace

// The instrument names the file; whatever it sends, the name stays inside the upload's folder.
wxString CFileManager::GetUploadFileName(int partition, const CFile& file) const
{
    const wxString base = Util::LocalFileName(file.GetName());
    const wxString extension = ModelPartition(partition).GetExtensionForFile(file);
    // A file type without an extension gets the bare name, with no trailing dot.
    return extension.empty() ? base : base + wxS(".") + extension;
}

Queue::SStarted CFileManager::StartUploadTempFile(Queue::CUploadTempFile& upload)
{
    // The empty result says that no request went to the client: the cache copy is already running
    // and will report by itself.
    if (StartCacheCopy(upload))
        return {};
    const wxString path = upload.GetLocalFile()->GetFullPath();
    // The stream and the client's upload share this record, so it is made anew for each start and
    // exists before either of them.
    upload.SetFile(std::make_unique<CFile>(upload.GetLocation()));
    // The temporary's name is this upload's own: whatever is found there is replaced.
    auto stream = std::make_unique<FileStream::CBINFileOutputStream>(
        path, upload.GetFile(), 1, FileSystem::CAtomicFileOutputStream::REPLACE_ENTRY,
        upload.IsWorkFile() ? FileStream::CIOFileStream::NOT_DURABLE : FileStream::CIOFileStream::DURABLE);
    if (!stream->IsOk()) {
        OnProtocolError(wxS("Upload failed: Unable to open file ") + path,
                        wxS("Unable to open file ") + path + wxS(": ") +
                            FileStream::GetResultText(stream->GetResult()));
        return {};
    }
    upload.SetStream(std::move(stream));
    return StartUpload(upload);
}

Queue::SStarted CFileManager::StartUploadToSink(Queue::CUploadToSink& upload)
{
    upload.SetStream(nullptr);  // what a previous start wrote of the file goes first
    upload.SetFile(std::make_unique<CFile>(upload.GetLocation()));
    std::unique_ptr<Stream::IOutput> stream = upload.GetSink().OpenUpload(upload.GetLocation(), upload.GetFile());
    // A sink may refuse by returning no stream or one that is already in error, and both end the
    // same way.
    if (!stream || !stream->IsOk()) {
        OnProtocolError(wxS("Upload failed: Unable to open the file's place in the archive"),
                        wxS("Unable to write the file into the archive being made."));
        return {};
    }
    upload.SetStream(std::move(stream));
    return StartUpload(upload);
}

Queue::SStarted CFileManager::StartUpload(Queue::CUploadBase& entry)
{
    // The state is set before the request, so a callback arriving during the call already matches.
    // File and stream are dereferenced below, so the caller must have set both.
    m_state = STATE_UPLOAD;
    return {m_client->Upload(entry.GetLocation(), *entry.GetFile(), *entry.GetStream()),
            "Unable to execute Upload: %s"};
}

// A file the cache holds under the same name and CRC is copied from disk rather than read
// over the cable.
bool CFileManager::StartCacheCopy(Queue::CUploadTempFile& upload)
{
    const SFileLocation where = upload.GetLocation();
    const CPartition* live = GetPartition(where.partition);
    CFile* file = nullptr;
    // The key is name plus CRC, so it identifies a file only where names are unique and the CRCs
    // are valid. If any of this is missing, the upload goes over the cable.
    if (!m_cacheEnabled || !m_cache || !live || !live->HasUniqueNames() ||
        !live->GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID) ||
        live->FindFileByLocation(where, file) != CPartition::PARTITION_DONE)
        return false;
    // The key uses the name the file will have on disk, with its extension, and not the
    // instrument's raw name.
    const SCacheKey key{GetUploadFileName(where.partition, *file), file->GetCRC()};
    bool cached = false;
    if (m_cache->IsCached(key, &cached) != CACHE_OK || !cached)
        return false;
    Listener().OnOperationStarted(where.partition, OPERATION_UPLOAD_CACHED,
                                  wxS("Found ") + file->GetName() + wxS(" in cache..."));
    // OnUploadProgress ignores calls in other states, so the state changes first.
    m_state = STATE_CACHE_COPY;
    OnUploadProgress(0, kUnknownRate);
    // Only the pointer is compared, since the upload may already be gone. True keeps the caller
    // from starting a cable upload for it.
    if (m_current.get() != &upload)
        return true;  // the listener ended the session meanwhile
    // Filled before CopyAsync, because OnCacheCopyFinished recognises its copy by these fields.
    // The file record is a copy of its own, so changes to the live partition during the copy don't
    // affect it.
    m_cacheCopy.file = upload.GetLocalFile();
    m_cacheCopy.bank = where.bank;
    m_cacheCopy.location = where.location;
    m_cacheCopy.entry = &upload;
    m_cacheCopy.record = std::make_unique<CFile>(*file);
    if (m_cache->CopyAsync(key, upload.GetLocalFile(), this) == CACHE_OK)
        return true;
    // The copy could not start. Returning false sends the caller on to the cable upload, which
    // sets its own state.
    m_cacheCopy = SCacheCopy();
    return false;
}

void CFileManager::OnCacheCopyFinished(bool success)
{
    Queue::CEntry* entry = Awaiting(STATE_CACHE_COPY);
    // A copy that finishes after its entry has been replaced by another is ignored.
    if (!entry || entry != m_cacheCopy.entry)
        return;
    // A local copy, because OnUploadCompleted clears m_cacheCopy.
    const SFileLocation where{entry->GetPartition(), m_cacheCopy.bank, m_cacheCopy.location};
    const wxString cancelled = wxS("File cache copy cancelled!");
    // The listener is asked before the outcome is checked, so a cancel is reported as a cancel
    // even if the copy failed as well.
    if (OnUploadProgress(50, kUnknownRate) == PROGRESS_CANCEL) {
        OnUploadCompleted(STATUS_CANCELLED, where, kUnknownRate, cancelled);
        return;
    }
    if (!success) {
        OnUploadCompleted(STATUS_FAILED, where, kUnknownRate, wxS("File cache copy error!"));
        return;
    }
    // The cache may hold the file from another place: it takes the place it is uploaded from.
    if (Util::RewriteMetaData(m_cacheCopy.file, where.bank, where.location, 0) != 0) {
        OnUploadCompleted(STATUS_FAILED, where, kUnknownRate, wxS("File cache meta data update error!"));
        return;
    }
    m_cacheCopy.file->CloseStream();
    if (OnUploadProgress(100, kUnknownRate) == PROGRESS_CANCEL) {
        OnUploadCompleted(STATUS_CANCELLED, where, kUnknownRate, cancelled);
        return;
    }
    // FinishUploadFile takes the final name from the entry's file record, which a cache copy has
    // not set until now.
    m_cacheCopy.entry->SetFile(std::make_unique<CFile>(*m_cacheCopy.record));
    OnUploadCompleted(STATUS_DONE, where, kUnknownRate, wxS("File found in cache!"));
}

bool CFileManager::FinishUploadFile(Queue::CUploadBase& entry, wxString& finalPath)
{
    // The cast holds because OnUploadCompleted calls this for temporary-file uploads only.
    auto& upload = static_cast<Queue::CUploadTempFile&>(entry);
    const CLocalFilePtr temporary = upload.GetLocalFile();
    const int partition = entry.GetPartition();
    const CPartition* live = GetPartition(partition);
    const wxString folder = wxFileName(temporary->GetFullPath()).GetPath();
    finalPath = wxFileName(folder, GetUploadFileName(partition, *entry.GetFile())).GetFullPath();
    // A file found at the name is replaced only when it was there before this command: two
    // files of one command whose names clean to the same text both stay.
    std::set<wxString>& taken = upload.GetTakenPaths();
    // If two files of one command both clean to "A.x", the first takes that path and the second
    // gets a unique one. An "A.x" left by an earlier command is overwritten by the rename, unless
    // the partition allows duplicate names.
    if (((live && !live->HasUniqueNames()) || taken.count(finalPath) != 0) && FileSystem::FileExists(finalPath))
        finalPath = Util::UniqueLocalPath(finalPath);
    temporary->Reset();
    if (!wxRenameFile(temporary->GetFullPath(), finalPath, true))
        return false;
    // Recorded only after the rename worked, so a failed file does not reserve its name.
    taken.insert(finalPath);
    if (m_cacheEnabled && m_cache && live && live->HasUniqueNames() &&
        live->GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID))
        m_cache->Add(CLocalFile::Create(finalPath));
    return true;
}

void CFileManager::OnUploadCompleted(EStatus status, const SFileLocation& location, double, const wxString& text)
{
    if (m_state != STATE_UPLOAD && m_state != STATE_CACHE_COPY)
        return;
    Queue::CEntry* current = m_current.get();
    if (!current || (current->GetType() != Queue::TYPE_UPLOAD_TEMP_FILE &&
                     current->GetType() != Queue::TYPE_UPLOAD_STREAM))
        return;
    auto& entry = static_cast<Queue::CUploadBase&>(*current);
    // Read while the state still tells the two sources apart.
    const bool fromCache = m_state == STATE_CACHE_COPY;
    m_cacheCopy = SCacheCopy();
    EStatus finalStatus = status;
    wxString finalText = text;
    if (!fromCache && ResultKindOfStatus(status) == RESULT_KIND_SUCCESS && entry.GetFile() && entry.GetStream()) {
        CFile& record = *entry.GetFile();
        // The time must be corrected before Close, since the header written there carries it. A
        // cached file skips this block, as it arrives with its header in place.
        if (!HasUsableTime(record.GetTime()))
            record.SetTime(wxDateTime(static_cast<time_t>(wxDateTime::Now().GetTicks())));
        // Closing writes the container header; a stream that fails here has not got the file.
        if (!entry.GetStream()->Close()) {
            finalStatus = STATUS_FAILED;
            finalText = ResultText(RESULT_LOCAL_FILE_ERROR);
        }
    }
    wxString detail;
    // An upload to a sink has no temporary file to rename and goes straight to CompleteStep.
    if (ResultKindOfStatus(finalStatus) == RESULT_KIND_SUCCESS && entry.GetType() == Queue::TYPE_UPLOAD_TEMP_FILE &&
        entry.GetFile() && !FinishUploadFile(entry, detail)) {
        finalStatus = STATUS_FAILED;
        finalText = ResultText(RESULT_LOCAL_FILE_ERROR);
        // The path was filled in before the rename failed, so it is cleared to avoid reporting a
        // file that is not there.
        detail.clear();
    }
    CompleteStep(OPERATION_UPLOAD, finalStatus, location, finalText, detail, false);
}

} // namespace Orsk::FileManager
