#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/irequesthost.h"
#include "tavik/protocol/filetransfer/filemessages.h"
#include "tavik/protocol/filetransfer/partitionmessages.h"

namespace Orsk::Protocol::FileTransfer {

// The listings: the partition list with the banks of each partition, a partition's state
// with or without its files, and the information and dependencies of one file. Each runs
// as one request for the caller, however many messages it takes, and ends in one
// completion callback.
class CListing {
public:
    using ERequestResult = IFileTransferClient::ERequestResult;

    CListing(IRequestHost& endpoint, IFileTransfer& listener) : m_endpoint(endpoint), m_listener(listener) {}

    // The requests, once admitted.
    ERequestResult QueryPartitionList();
    ERequestResult QueryPartitionState(int partition, bool withFiles);
    ERequestResult GetFileInfo(const SFileLocation& location);
    ERequestResult GetDependency(const SFileLocation& location);

    void OnReply(Tavik::Protocol::FileTransfer::CRpyPartList& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CRpyBankList& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CRpyPartState& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CRpyFileIterate& reply);
    void OnReply(Tavik::Protocol::FileTransfer::CRpyFileGetDependency& reply);
    // A file-information reply already taken by the endpoint.
    void OnFileInfo(const Tavik::Protocol::FileTransfer::CRpyFileInfo& reply);
    // Drops what an interrupted listing collected.
    void Forget();

private:
    void ApplyPartitionRecord(size_t index, const Tavik::Protocol::FileTransfer::SPartitionRecord& record);
    void QueryBankList(int32_t partition);
    void FinishPartitionList(IFileTransfer::EStatus status, const wxString& text);
    void SendIterate(int32_t bank, int32_t location);
    void SendListFileInfo(int32_t bank, int32_t location);
    void SendDependencyQuery(int32_t bank, int32_t location, IRequestHost::EState state);
    void NextAfterListedFile();
    void FinishFileList(IFileTransfer::EStatus status, const wxString& text);
    void FinishFileInfo(IFileTransfer::EFileInfo result, const wxString& text);
    // The record a file-info reply describes, or a placeholder named "(Unknown name)".
    std::unique_ptr<CFile> MakeFileRecord(const Tavik::Protocol::FileTransfer::CRpyFileInfo& reply, bool found) const;

    IRequestHost& m_endpoint;
    IFileTransfer& m_listener;
    uint32_t m_partitionCount = 0;
    int32_t m_bankListPartition = -1;
    std::unique_ptr<CFile> m_fileRecord;
    IFileTransfer::EFileInfo m_fileInfoResult = IFileTransfer::FILE_INFO_FAILED;
    CFileMap m_files;
    // Where the file list stands: the bank searched and the last file found in it.
    int32_t m_iterateBank = -1;
    int32_t m_iterateLocation = -1;
};

} // namespace Orsk::Protocol::FileTransfer
