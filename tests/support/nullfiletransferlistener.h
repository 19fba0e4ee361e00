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

public:
    void OnDownloadStarted() override {}
    int OnDownloadProgress(double, double) override { return 0; }
    void OnFileCreated(const SFileLocation&, const SFileLocation&) override {}
    void OnDownloadCompleted(int, const SFileLocation&, double, const wxString&) override {}
    void OnUploadStarted() override {}
    int OnUploadProgress(double, double) override { return 0; }
    void OnUploadCompleted(int, const SFileLocation&, double, const wxString&) override {}
    void OnDeleteStarted() override {}
    void OnDeleteCompleted(int, const wxString&) override {}
    void OnConvertStarted() override {}
    void OnConvertCompleted(int, const SFileLocation&, const wxString&) override {}
    void OnEraseStarted() override {}
    int OnEraseProgress(double, double) override { return 0; }
    void OnEraseCompleted(int, uint32_t, uint32_t, double, const wxString&) override {}
    void OnResetSent(int, const wxString&) override {}
    void OnContentVersion(uint32_t) override {}
    void OnBeginSent(int, int, const wxString&) override {}
    void OnEndSent(int, int, const wxString&) override {}
    void OnMoveCompleted(int, const SFileLocation&, const wxString&) override {}
    void OnRenameCompleted(int, const SFileLocation&, const wxString&) override {}
    void OnSwapCompleted(int, const wxString&) override {}
    void OnCopyCompleted(int, const SFileLocation&, const wxString&) override {}
    void OnPartitionListCompleted(int, const SPartitionInfo*, uint32_t, const wxString&) override {}
    void OnPartitionState(int, const CFileMap&, const SPartitionInfo&, const wxString&) override {}
    void OnPartitionState(int, const SPartitionInfo&, const wxString&) override {}
    void OnFileInfoCompleted(int, const CFile&, const wxString&) override {}
    void OnGetDependency(int, const SFileLocation&, const std::vector<SDepSpec>&, const wxString&) override {}
    void OnSetDependency(int, const SFileLocation&, const wxString&) override {}
    void OnProtocolError(const wxString&, const wxString&) override {}
    void OnConnected() override {}
    void OnDisconnected() override {}
    void OnInvalidateEnable(int, int) override {}
    void OnInvalidatePartition(int) override {}
    void OnInvalidateBank(int, int) override {}
    void OnInvalidateFile(int, int, int) override {}
    void OnSetFocusCompleted(int, const wxString&) override {}
    void OnSetCategoryCompleted(int, const wxString&) override {}
    void OnGetFocusCompleted(int, const SFileLocation&, const wxString&) override {}
};

} // namespace Sorvel::Test
