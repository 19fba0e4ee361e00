/*
 * Lets a test state which file-transfer callbacks it expects and with which arguments, and choose
 * the answer of those that return a value. Expectations are set before the client runs; gmock
 * checks them at each call and once more when the mock is destroyed. A callback for which the test
 * set no expectation fails the test under the strict wrapper and passes silently under the nice
 * one.
 */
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
using EStatus = IFileTransfer::EStatus;
using EFileInfo = IFileTransfer::EFileInfo;
using EProgressAnswer = IFileTransfer::EProgressAnswer;
using Tavik::Protocol::FileTransfer::SDepSpec;

// Every callback of the file-transfer client, as a mock. Its constructor and destructor,
// and the strict and nice variants, are compiled once in filetransferlistener.cpp: a test
// file then only instantiates the expectations it sets, not the whole mock.
class CFileTransferListener : public IFileTransfer {
public:
    // Declared here without a body, because a body in the class would make each including file
    // build the mock's members, one for every callback.
    CFileTransferListener();
    ~CFileTransferListener() override;

    MOCK_METHOD(void, OnDownloadStarted, (), (override));
    // The progress callbacks return a value the caller receives. Without an action set by the
    // test, gmock returns a value-initialised EProgressAnswer, the enumerator equal to zero, so a
    // test that depends on the answer must set it.
    MOCK_METHOD(EProgressAnswer, OnDownloadProgress, (double, double), (override));
    MOCK_METHOD(void, OnFileCreated, (const SFileLocation&, const SFileLocation&), (override));
    MOCK_METHOD(void, OnDownloadCompleted, (EStatus, const SFileLocation&, double, const wxString&), (override));
    MOCK_METHOD(void, OnUploadStarted, (), (override));
    MOCK_METHOD(EProgressAnswer, OnUploadProgress, (double, double), (override));
    MOCK_METHOD(void, OnUploadCompleted, (EStatus, const SFileLocation&, double, const wxString&), (override));
    MOCK_METHOD(void, OnDeleteStarted, (), (override));
    MOCK_METHOD(void, OnDeleteCompleted, (EStatus, const wxString&), (override));
    MOCK_METHOD(void, OnConvertStarted, (), (override));
    MOCK_METHOD(void, OnConvertCompleted, (EStatus, const SFileLocation&, const wxString&), (override));
    MOCK_METHOD(void, OnEraseStarted, (), (override));
    MOCK_METHOD(EProgressAnswer, OnEraseProgress, (double, double), (override));
    MOCK_METHOD(void, OnEraseCompleted, (EStatus, uint32_t, uint32_t, double, const wxString&), (override));
    MOCK_METHOD(void, OnResetSent, (EStatus, const wxString&), (override));
    MOCK_METHOD(void, OnContentVersion, (uint32_t), (override));
    MOCK_METHOD(void, OnBeginSent, (EStatus, int, const wxString&), (override));
    MOCK_METHOD(void, OnEndSent, (EStatus, int, const wxString&), (override));
    MOCK_METHOD(void, OnMoveCompleted, (EStatus, const SFileLocation&, const wxString&), (override));
    MOCK_METHOD(void, OnRenameCompleted, (EStatus, const SFileLocation&, const wxString&), (override));
    MOCK_METHOD(void, OnSwapCompleted, (EStatus, const wxString&), (override));
    MOCK_METHOD(void, OnCopyCompleted, (EStatus, const SFileLocation&, const wxString&), (override));
    // The list arrives as a pointer and a count. A plain matcher on the pointer compares
    // addresses, not entries; to check the entries, match both arguments together or read them in
    // an action.
    MOCK_METHOD(void, OnPartitionListCompleted, (EStatus, const SPartitionInfo*, uint32_t, const wxString&), (override));
    // Two overloads share this name, so an expectation must give its argument matchers: four
    // select this one, three the next. The bare name alone would be ambiguous.
    MOCK_METHOD(void, OnPartitionState, (EStatus, const CFileMap&, const SPartitionInfo&, const wxString&), (override));
    MOCK_METHOD(void, OnPartitionState, (EStatus, const SPartitionInfo&, const wxString&), (override));
    MOCK_METHOD(void, OnFileInfoCompleted, (EFileInfo, const CFile&, const wxString&), (override));
    MOCK_METHOD(void, OnGetDependency, (EStatus, const SFileLocation&, const std::vector<SDepSpec>&, const wxString&), (override));
    MOCK_METHOD(void, OnSetDependency, (EStatus, const SFileLocation&, const wxString&), (override));
    MOCK_METHOD(void, OnProtocolError, (const wxString&, const wxString&), (override));
    MOCK_METHOD(void, OnDeviceGone, (), (override));
    MOCK_METHOD(void, OnConnected, (), (override));
    MOCK_METHOD(void, OnDisconnected, (), (override));
    MOCK_METHOD(void, OnInvalidateEnable, (EStatus, int), (override));
    MOCK_METHOD(void, OnInvalidatePartition, (int), (override));
    MOCK_METHOD(void, OnInvalidateBank, (int, int), (override));
    MOCK_METHOD(void, OnInvalidateFile, (int, int, int), (override));
    MOCK_METHOD(void, OnSetFocusCompleted, (EStatus, const wxString&), (override));
    MOCK_METHOD(void, OnSetCategoryCompleted, (EStatus, const wxString&), (override));
    MOCK_METHOD(void, OnGetFocusCompleted, (EStatus, const SFileLocation&, const wxString&), (override));
};

} // namespace Sorvel::Test

// These match the explicit instantiations in the source file and keep including files from
// instantiating the wrappers again. A program that uses either wrapper must therefore link that
// source file.
extern template class testing::StrictMock<Sorvel::Test::CFileTransferListener>;
extern template class testing::NiceMock<Sorvel::Test::CFileTransferListener>;
