#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::Protocol::FileTransfer {

class CFile;
class CFileMap;
struct SFileLocation;
struct SPartitionInfo;

// What the file-transfer client reports, on the GUI thread. Every request ends in one
// completion callback whose status is 0 (done), 1 (failed) or 2 (cancelled, where the
// request can be cancelled), with "Success" or a failure text naming the request and the
// instrument's status. A rate is in KiB per second, the largest double while not yet known;
// a percentage runs from 0 to 100. A progress callback answers 1 to cancel, else 0.
//
// Records passed by pointer or reference belong to the client and are valid only during the
// call: copy what you keep. The listener may delete the client inside any callback.
class IFileTransfer {
public:
    virtual void OnDownloadStarted() = 0;
    virtual int OnDownloadProgress(double percent, double rate) = 0;
    // The instrument created the file at another bank or location than asked.
    virtual void OnFileCreated(const SFileLocation& requested, const SFileLocation& actual) = 0;
    virtual void OnDownloadCompleted(int status, const SFileLocation& location, double rate, const wxString& text) = 0;
    virtual void OnUploadStarted() = 0;
    virtual int OnUploadProgress(double percent, double rate) = 0;
    virtual void OnUploadCompleted(int status, const SFileLocation& location, double rate, const wxString& text) = 0;
    virtual void OnDeleteStarted() = 0;
    virtual void OnDeleteCompleted(int status, const wxString& text) = 0;
    virtual void OnConvertStarted() = 0;
    virtual void OnConvertCompleted(int status, const SFileLocation& location, const wxString& text) = 0;
    virtual void OnEraseStarted() = 0;
    virtual int OnEraseProgress(double percent, double rate) = 0;
    virtual void OnEraseCompleted(int status, uint32_t total, uint32_t done, double rate, const wxString& text) = 0;
    virtual void OnResetSent(int status, const wxString& text) = 0;
    virtual void OnContentVersion(uint32_t version) = 0;
    virtual void OnBeginSent(int status, int partition, const wxString& text) = 0;
    virtual void OnEndSent(int status, int partition, const wxString& text) = 0;
    virtual void OnMoveCompleted(int status, const SFileLocation& destination, const wxString& text) = 0;
    virtual void OnRenameCompleted(int status, const SFileLocation& location, const wxString& text) = 0;
    virtual void OnSwapCompleted(int status, const wxString& text) = 0;
    virtual void OnCopyCompleted(int status, const SFileLocation& destination, const wxString& text) = 0;
    // partitions: the client's 32 partition records, of which count were listed.
    virtual void OnPartitionListCompleted(int status, const SPartitionInfo* partitions, uint32_t count,
                                          const wxString& text) = 0;
    // The state of the current partition with its files.
    virtual void OnPartitionState(int status, const CFileMap& files, const SPartitionInfo& partition,
                                  const wxString& text) = 0;
    virtual void OnPartitionState(int status, const SPartitionInfo& partition, const wxString& text) = 0;
    // result: 0 found, 5 not found (a placeholder record), 1 failed.
    virtual void OnFileInfoCompleted(int result, const CFile& file, const wxString& text) = 0;
    virtual void OnGetDependency(int status, const SFileLocation& location,
                                 const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies,
                                 const wxString& text) = 0;
    virtual void OnSetDependency(int status, const SFileLocation& location, const wxString& text) = 0;
    // A time-out (with the text of a broken frame that came instead of the reply, if one
    // did), a malformed reply, or a failure of the link while a request was outstanding;
    // text and detail are the same. The client then refuses requests until
    // ResetState.
    virtual void OnProtocolError(const wxString& text, const wxString& detail) = 0;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
    // failed: 1 when the instrument refused, else 0.
    virtual void OnInvalidateEnable(int failed, int partition) = 0;
    // The instrument's change notices, passed on in any state.
    virtual void OnInvalidatePartition(int partition) = 0;
    virtual void OnInvalidateBank(int partition, int bank) = 0;
    virtual void OnInvalidateFile(int partition, int bank, int location) = 0;
    virtual void OnSetFocusCompleted(int status, const wxString& text) = 0;
    virtual void OnSetCategoryCompleted(int status, const wxString& text) = 0;
    virtual void OnGetFocusCompleted(int status, const SFileLocation& location, const wxString& text) = 0;
    virtual ~IFileTransfer() = default;
};

} // namespace Orsk::Protocol::FileTransfer
