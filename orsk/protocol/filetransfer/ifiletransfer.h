#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/progress/progressanswer.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::Protocol::FileTransfer {

class CFile;
class CFileMap;
struct SFileLocation;
struct SPartitionInfo;

// What the file-transfer client reports, on the GUI thread. Every request ends in one
// completion callback with its status (cancelled only where the request can be cancelled),
// and "Success" or a failure text naming the request and the instrument's status. A rate is
// in KiB per second, the largest double while not yet known; a percentage runs from 0 to 100.
//
// Records passed by pointer or reference belong to the client and are valid only during the
// call: copy what you keep. The listener may delete the client inside any callback.
// The text OnProtocolError carries when a request found no reply in time.
inline const char* const kNoReplyText = "Timeout: No reply from synth";

class IFileTransfer {
public:
    // How a request ended. The numbers stay as they are: logs show them.
    enum EStatus : int {
        STATUS_DONE = 0,
        STATUS_FAILED = 1,
        STATUS_CANCELLED = 2,
    };
    // What a file-information request found; a file not found still gets a placeholder
    // record, so it ends as done.
    enum EFileInfo : int {
        FILE_INFO_FOUND = 0,
        FILE_INFO_FAILED = 1,
        FILE_INFO_NOT_FOUND = 5,
    };
    // A progress callback's answer.
    using EProgressAnswer = Progress::EProgressAnswer;
    using enum Progress::EProgressAnswer;

    // The one text of each value, for messages and test output.
    static const char* StatusText(EStatus status);
    static const char* FileInfoText(EFileInfo result);

    virtual void OnDownloadStarted() = 0;
    virtual EProgressAnswer OnDownloadProgress(double percent, double rate) = 0;
    // The instrument created the file at another bank or location than asked.
    virtual void OnFileCreated(const SFileLocation& requested, const SFileLocation& actual) = 0;
    virtual void OnDownloadCompleted(EStatus status, const SFileLocation& location, double rate,
                                     const wxString& text) = 0;
    virtual void OnUploadStarted() = 0;
    virtual EProgressAnswer OnUploadProgress(double percent, double rate) = 0;
    virtual void OnUploadCompleted(EStatus status, const SFileLocation& location, double rate,
                                   const wxString& text) = 0;
    virtual void OnDeleteStarted() = 0;
    virtual void OnDeleteCompleted(EStatus status, const wxString& text) = 0;
    virtual void OnConvertStarted() = 0;
    virtual void OnConvertCompleted(EStatus status, const SFileLocation& location, const wxString& text) = 0;
    virtual void OnEraseStarted() = 0;
    virtual EProgressAnswer OnEraseProgress(double percent, double rate) = 0;
    virtual void OnEraseCompleted(EStatus status, uint32_t total, uint32_t done, double rate, const wxString& text) = 0;
    virtual void OnResetSent(EStatus status, const wxString& text) = 0;
    virtual void OnContentVersion(uint32_t version) = 0;
    virtual void OnBeginSent(EStatus status, int partition, const wxString& text) = 0;
    virtual void OnEndSent(EStatus status, int partition, const wxString& text) = 0;
    virtual void OnMoveCompleted(EStatus status, const SFileLocation& destination, const wxString& text) = 0;
    virtual void OnRenameCompleted(EStatus status, const SFileLocation& location, const wxString& text) = 0;
    virtual void OnSwapCompleted(EStatus status, const wxString& text) = 0;
    virtual void OnCopyCompleted(EStatus status, const SFileLocation& destination, const wxString& text) = 0;
    // partitions: the client's 32 partition records, of which count were listed.
    virtual void OnPartitionListCompleted(EStatus status, const SPartitionInfo* partitions, uint32_t count,
                                          const wxString& text) = 0;
    // The state of the current partition with its files.
    virtual void OnPartitionState(EStatus status, const CFileMap& files, const SPartitionInfo& partition,
                                  const wxString& text) = 0;
    virtual void OnPartitionState(EStatus status, const SPartitionInfo& partition, const wxString& text) = 0;
    virtual void OnFileInfoCompleted(EFileInfo result, const CFile& file, const wxString& text) = 0;
    virtual void OnGetDependency(EStatus status, const SFileLocation& location,
                                 const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies,
                                 const wxString& text) = 0;
    virtual void OnSetDependency(EStatus status, const SFileLocation& location, const wxString& text) = 0;
    // A time-out (with the text of a broken frame that came instead of the reply, if one
    // did), a malformed reply, or a failure of the link while a request was outstanding;
    // text and detail are the same. The client then refuses requests until
    // ResetState.
    virtual void OnProtocolError(const wxString& text, const wxString& detail) = 0;
    // The port reported the instrument gone while a request was outstanding: that request
    // gets no completion, and the client refuses every request until the next connection.
    // The port's disconnection follows later.
    virtual void OnDeviceGone() = 0;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
    // Failed when the instrument refused.
    virtual void OnInvalidateEnable(EStatus status, int partition) = 0;
    // The instrument's change notices, passed on in any state.
    virtual void OnInvalidatePartition(int partition) = 0;
    virtual void OnInvalidateBank(int partition, int bank) = 0;
    virtual void OnInvalidateFile(int partition, int bank, int location) = 0;
    virtual void OnSetFocusCompleted(EStatus status, const wxString& text) = 0;
    virtual void OnSetCategoryCompleted(EStatus status, const wxString& text) = 0;
    virtual void OnGetFocusCompleted(EStatus status, const SFileLocation& location, const wxString& text) = 0;
    virtual ~IFileTransfer() = default;
};

} // namespace Orsk::Protocol::FileTransfer
