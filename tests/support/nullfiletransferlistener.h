/*
 * Gives each file-transfer callback an empty body, so that a derived class writes only the ones it
 * cares about. The client reports through these methods and, apart from the progress callbacks,
 * expects nothing back. No state is kept, so a failed status or a protocol error passes without
 * trace unless the derived class overrides the callback that carries it.
 */
#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Sorvel::Test {

// Takes every callback of the file-transfer client and does nothing; a test or fuzz
// target derives from it and overrides what it watches.
class CNullFileTransferListener : public Orsk::Protocol::FileTransfer::IFileTransfer {
protected:
    using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;
    using SPartitionInfo = Orsk::Protocol::FileTransfer::SPartitionInfo;
    using CFileMap = Orsk::Protocol::FileTransfer::CFileMap;
    using CFile = Orsk::Protocol::FileTransfer::CFile;
    using SDepSpec = Tavik::Protocol::FileTransfer::SDepSpec;

public:
    // Each body is marked override, so a signature changed in the interface stops compilation here
    // instead of leaving a callback that is no longer called.
    void OnDownloadStarted() override {}
    // The answer decides whether the transfer goes on. A test of cancelling overrides this method
    // and returns another answer; the upload and erase callbacks work the same way.
    EProgressAnswer OnDownloadProgress(double, double) override { return PROGRESS_CONTINUE; }
    void OnFileCreated(const SFileLocation&, const SFileLocation&) override {}
    void OnDownloadCompleted(EStatus, const SFileLocation&, double, const wxString&) override {}
    void OnUploadStarted() override {}
    EProgressAnswer OnUploadProgress(double, double) override { return PROGRESS_CONTINUE; }
    void OnUploadCompleted(EStatus, const SFileLocation&, double, const wxString&) override {}
    void OnDeleteStarted() override {}
    void OnDeleteCompleted(EStatus, const wxString&) override {}
    void OnConvertStarted() override {}
    void OnConvertCompleted(EStatus, const SFileLocation&, const wxString&) override {}
    void OnEraseStarted() override {}
    EProgressAnswer OnEraseProgress(double, double) override { return PROGRESS_CONTINUE; }
    void OnEraseCompleted(EStatus, uint32_t, uint32_t, double, const wxString&) override {}
    void OnResetSent(EStatus, const wxString&) override {}
    void OnContentVersion(uint32_t) override {}
    void OnBeginSent(EStatus, int, const wxString&) override {}
    void OnEndSent(EStatus, int, const wxString&) override {}
    void OnMoveCompleted(EStatus, const SFileLocation&, const wxString&) override {}
    void OnRenameCompleted(EStatus, const SFileLocation&, const wxString&) override {}
    void OnSwapCompleted(EStatus, const wxString&) override {}
    void OnCopyCompleted(EStatus, const SFileLocation&, const wxString&) override {}
    void OnPartitionListCompleted(EStatus, const SPartitionInfo*, uint32_t, const wxString&) override {}
    // This name has two overloads, with and without the file map. Overriding one in a derived
    // class hides the other from calls made on that class, though calls through the interface
    // still reach both.
    void OnPartitionState(EStatus, const CFileMap&, const SPartitionInfo&, const wxString&) override {}
    void OnPartitionState(EStatus, const SPartitionInfo&, const wxString&) override {}
    void OnFileInfoCompleted(EFileInfo, const CFile&, const wxString&) override {}
    void OnGetDependency(EStatus, const SFileLocation&, const std::vector<SDepSpec>&, const wxString&) override {}
    void OnSetDependency(EStatus, const SFileLocation&, const wxString&) override {}
    // Takes texts but no status, so a test that must not miss such errors has to override it and
    // record them.
    void OnProtocolError(const wxString&, const wxString&) override {}
    void OnDeviceGone() override {}
    void OnConnected() override {}
    void OnDisconnected() override {}
    void OnInvalidateEnable(EStatus, int) override {}
    void OnInvalidatePartition(int) override {}
    void OnInvalidateBank(int, int) override {}
    void OnInvalidateFile(int, int, int) override {}
    void OnSetFocusCompleted(EStatus, const wxString&) override {}
    void OnSetCategoryCompleted(EStatus, const wxString&) override {}
    void OnGetFocusCompleted(EStatus, const SFileLocation&, const wxString&) override {}
};

} // namespace Sorvel::Test
