#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Sorvel::Test {

using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::IFileTransfer;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Tavik::Protocol::FileTransfer::SDepSpec;

// Every callback of the file-transfer client, as a mock. Its constructor and destructor,
// and the strict and nice variants, are compiled once in filetransferlistener.cpp: a test
// file then only instantiates the expectations it sets, not the whole mock.
class CFileTransferListener : public IFileTransfer {
public:
    CFileTransferListener();
    ~CFileTransferListener() override;

    MOCK_METHOD(void, OnDownloadStarted, (), (override));
    MOCK_METHOD(int, OnDownloadProgress, (double, double), (override));
    MOCK_METHOD(void, OnFileCreated, (const SFileLocation&, const SFileLocation&), (override));
    MOCK_METHOD(void, OnDownloadCompleted, (int, const SFileLocation&, double, const wxString&), (override));
    MOCK_METHOD(void, OnUploadStarted, (), (override));
    MOCK_METHOD(int, OnUploadProgress, (double, double), (override));
    MOCK_METHOD(void, OnUploadCompleted, (int, const SFileLocation&, double, const wxString&), (override));
    MOCK_METHOD(void, OnDeleteStarted, (), (override));
    MOCK_METHOD(void, OnDeleteCompleted, (int, const wxString&), (override));
    MOCK_METHOD(void, OnConvertStarted, (), (override));
    MOCK_METHOD(void, OnConvertCompleted, (int, const SFileLocation&, const wxString&), (override));
    MOCK_METHOD(void, OnEraseStarted, (), (override));
    MOCK_METHOD(int, OnEraseProgress, (double, double), (override));
    MOCK_METHOD(void, OnEraseCompleted, (int, uint32_t, uint32_t, double, const wxString&), (override));
    MOCK_METHOD(void, OnResetSent, (int, const wxString&), (override));
    MOCK_METHOD(void, OnContentVersion, (uint32_t), (override));
    MOCK_METHOD(void, OnBeginSent, (int, int, const wxString&), (override));
    MOCK_METHOD(void, OnEndSent, (int, int, const wxString&), (override));
    MOCK_METHOD(void, OnMoveCompleted, (int, const SFileLocation&, const wxString&), (override));
    MOCK_METHOD(void, OnRenameCompleted, (int, const SFileLocation&, const wxString&), (override));
    MOCK_METHOD(void, OnSwapCompleted, (int, const wxString&), (override));
    MOCK_METHOD(void, OnCopyCompleted, (int, const SFileLocation&, const wxString&), (override));
    MOCK_METHOD(void, OnPartitionListCompleted, (int, const SPartitionInfo*, uint32_t, const wxString&), (override));
    MOCK_METHOD(void, OnPartitionState, (int, const CFileMap&, const SPartitionInfo&, const wxString&), (override));
    MOCK_METHOD(void, OnPartitionState, (int, const SPartitionInfo&, const wxString&), (override));
    MOCK_METHOD(void, OnFileInfoCompleted, (int, const CFile&, const wxString&), (override));
    MOCK_METHOD(void, OnGetDependency, (int, const SFileLocation&, const std::vector<SDepSpec>&, const wxString&), (override));
    MOCK_METHOD(void, OnSetDependency, (int, const SFileLocation&, const wxString&), (override));
    MOCK_METHOD(void, OnProtocolError, (const wxString&, const wxString&), (override));
    MOCK_METHOD(void, OnConnected, (), (override));
    MOCK_METHOD(void, OnDisconnected, (), (override));
    MOCK_METHOD(void, OnInvalidateEnable, (int, int), (override));
    MOCK_METHOD(void, OnInvalidatePartition, (int), (override));
    MOCK_METHOD(void, OnInvalidateBank, (int, int), (override));
    MOCK_METHOD(void, OnInvalidateFile, (int, int, int), (override));
    MOCK_METHOD(void, OnSetFocusCompleted, (int, const wxString&), (override));
    MOCK_METHOD(void, OnSetCategoryCompleted, (int, const wxString&), (override));
    MOCK_METHOD(void, OnGetFocusCompleted, (int, const SFileLocation&, const wxString&), (override));
};

} // namespace Sorvel::Test

extern template class testing::StrictMock<Sorvel::Test::CFileTransferListener>;
extern template class testing::NiceMock<Sorvel::Test::CFileTransferListener>;
