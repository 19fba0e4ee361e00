// The partition list with its bank lists, the partition state with or without the file
// list, and the information and dependencies of one file.
#include <utility>

#include "orsk/protocol/filetransfer/listing.h"

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/fileinforeply.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/partitiontable.h"
#include "tavik/port/portbase.h"
#include "tavik/port/protocolbase.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum IFileTransfer::EStatus;
using enum IFileTransfer::EFileInfo;
using enum IRequestHost::EState;

namespace {

// The one instrument whose older protocol misreports, for its program partition, whether
// deleted space awaits a clean.
const char* const kDeletedSpaceProduct = "Ulvo Dremo";
const char* const kDeletedSpacePartition = "Program";
// The name given to a placeholder record by MakeFileRecord.
const char* const kUnknownName = "(Unknown name)";

// Flags passed on as they arrive: partition information index, wire record index.
constexpr std::pair<size_t, size_t> kPassedFlags[] = {
    {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6},
    {SPartitionInfo::FLAG_DUPLICATE_NAMES, SPartitionRecord::FLAG_DUPLICATE_NAMES},
    {SPartitionInfo::FLAG_TIME_COMPARE, 8},
    {SPartitionInfo::FLAG_LOCATION_COUNTED, SPartitionRecord::FLAG_BASIC_10},
    {SPartitionInfo::FLAG_CRC_VALID, SPartitionRecord::FLAG_CRC_VALID},
};

} // namespace

// Starts a chain: the reply leads to one bank query per partition, from 0 upwards and one at a
// time, and FinishPartitionList ends it with a single callback.
CListing::ERequestResult CListing::QueryPartitionList()
{
    CQryPartList request(m_endpoint.GetEndpoint());
    return m_endpoint.SendRequest(request, STATE_PARTITION_LIST);
}

void CListing::OnReply(CRpyPartList& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        // Without this the failure would be reported with the count of an earlier listing.
        m_partitionCount = 0;
        FinishPartitionList(STATUS_FAILED, StatusFailure("The instrument could not list its partitions", reply.m_status));
        return;
    }
    // The reader refuses more records than there is room for.
    m_partitionCount = reply.m_count;
    // All partition records are stored before the first bank query; the bank replies then add
    // their part to the same entries.
    for (size_t i = 0; i < m_partitionCount; ++i)
        ApplyPartitionRecord(i, reply.m_records[i]);
    // An empty list must end here, as QueryBankList(0) would ask about a partition that was not
    // listed.
    if (m_partitionCount == 0)
        FinishPartitionList(STATUS_DONE, kSuccess);
    else
        QueryBankList(0);
}

void CListing::ApplyPartitionRecord(size_t index, const SPartitionRecord& record)
{
    SPartitionInfo& info = m_endpoint.Partitions().At(index);
    // The index is the record's position in the reply; the record is not asked for one.
    info.index = static_cast<int32_t>(index);
    info.eraseBlockSize = record.eraseBlockSize;
    info.secondProperty = record.secondProperty;
    info.transferUnit = record.transferUnit;
    info.maxNameLength = record.maxNameLength;
    info.name = FromNameField(record.name);
    // The two sides number some flags differently, hence the pairs: record flag 8, for example,
    // lands in FLAG_TIME_COMPARE.
    for (const auto& [to, from] : kPassedFlags)
        info.flags[to] = record.flags[from];

    const int32_t version = m_endpoint.GetEndpoint()->GetVersion();
    bool deletedAwaitsClean = record.flags[SPartitionRecord::FLAG_DELETED_AWAITS_CLEAN];
    // Below this version the record's own flag is set aside and the answer derived: true when
    // FLAG_BASIC_10 is clear, or for the one product and partition named above even when it is
    // set. The name comparison needs info.name, which is therefore assigned earlier.
    if (version < kVersionPartitionFlags) {
        deletedAwaitsClean = !record.flags[SPartitionRecord::FLAG_BASIC_10] ||
                             (m_endpoint.GetEndpoint()->GetPort()->GetDeviceProduct() == kDeletedSpaceProduct && info.name == kDeletedSpacePartition);
    }
    info.flags[SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN] = deletedAwaitsClean;
    // Version 5 sends the dependency flag but cannot serve dependency queries.
    info.flags[SPartitionInfo::FLAG_DEPENDENCIES] = version >= kVersionDependencies && record.flags[SPartitionRecord::FLAG_DEPENDENCIES];
}

void CListing::QueryBankList(int32_t partition)
{
    // Remembered for the reply, which is checked against it both for duplicates and for naming the
    // wrong partition.
    m_bankListPartition = partition;
    CQryBankList request(m_endpoint.GetEndpoint());
    request.m_partition = partition;
    // When the device has gone, SendNext has already told the listener. Finishing here as well
    // would report twice and replace STATE_DISCONNECTED with STATE_FAILED.
    if (!m_endpoint.SendNext(request, STATE_BANK_LIST) && !m_endpoint.IsGone())
        FinishPartitionList(STATUS_FAILED, kSendFailed);
}

void CListing::OnReply(CRpyBankList& reply)
{
    // The banks of a partition already listed came again: a duplicate of an answer taken.
    const bool listed = reply.m_status == STATUS_SUCCESS && reply.m_partition >= 0 &&
                        reply.m_partition < m_bankListPartition;
    // While partition 2 is awaited, a successful answer for 1 is dropped and the wait goes on,
    // whereas one for 3 is taken and ends the list as failed below. A reply with a failure status
    // never counts as a duplicate.
    if (!m_endpoint.Expect(reply, !listed))
        return;
    if (reply.m_status != STATUS_SUCCESS) {
        FinishPartitionList(STATUS_FAILED, StatusFailure("The instrument could not list the banks of the partition", reply.m_status));
        return;
    }
    // The list moves on from the partition asked for; an answer about another one would
    // store out of place or never end.
    if (reply.m_partition != m_bankListPartition) {
        FinishPartitionList(STATUS_FAILED, wxString::Format("The instrument listed the banks of partition %d instead of %d", reply.m_partition,
                                                m_bankListPartition));
        return;
    }
    SPartitionInfo& info = m_endpoint.Partitions().At(static_cast<size_t>(m_bankListPartition));
    // Only the first m_count banks are written. Entries beyond them keep what they held, so
    // bankCount has to be read along with the banks.
    info.bankCount = reply.m_count;
    for (size_t j = 0; j < reply.m_count; ++j) {
        info.banks[j].size = static_cast<int32_t>(reply.m_records[j].size);
        info.banks[j].SetName(FromNameField(reply.m_records[j].name));
    }
    // With three partitions the queries go to 0, 1 and 2; next is then 3 and the list is complete.
    const int32_t next = m_bankListPartition + 1;
    if (static_cast<uint32_t>(next) < m_partitionCount)
        QueryBankList(next);
    else
        FinishPartitionList(STATUS_DONE, kSuccess);
}

void CListing::FinishPartitionList(IFileTransfer::EStatus status, const wxString& text)
{
    // The 0 is STATUS_DONE. The state is settled before the callback, so the listener meets an
    // idle or failed client and may delete it. After a failure among the bank queries the full
    // partition count is still passed, although later partitions have no fresh banks.
    m_endpoint.SetState(status == 0 ? STATE_IDLE : STATE_FAILED);
    m_listener.OnPartitionListCompleted(status, m_endpoint.Partitions().Data(), m_partitionCount, text);
}

CListing::ERequestResult CListing::QueryPartitionState(int partition, bool withFiles)
{
    CQryPartState request(m_endpoint.GetEndpoint());
    request.m_partition = partition;
    // Both variants send the same query; the state alone carries withFiles through to the reply
    // handler.
    return m_endpoint.SendRequest(request, withFiles ? STATE_PARTITION_STATE_AND_FILES : STATE_PARTITION_STATE);
}

void CListing::OnReply(CRpyPartState& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    // Has to be read before the state changes, as it is the only record of which variant was asked
    // for.
    const bool withFiles = m_endpoint.GetState() == STATE_PARTITION_STATE_AND_FILES;
    SPartitionInfo& info = m_endpoint.Partitions().Open();
    if (reply.m_status != STATUS_SUCCESS) {
        m_endpoint.SetState(STATE_FAILED);
        const wxString text = StatusFailure("The instrument could not tell the state of the partition", reply.m_status);
        // The file list passed here is the one from before, because m_files is cleared only after
        // a successful state reply.
        if (withFiles)
            m_listener.OnPartitionState(STATUS_FAILED, m_files, info, text);
        else
            m_listener.OnPartitionState(STATUS_FAILED, info, text);
        return;
    }
    for (size_t i = 0; i < info.usage.size(); ++i)
        info.usage[i] = static_cast<int32_t>(reply.m_usage[i]);
    if (!withFiles) {
        m_endpoint.SetState(STATE_IDLE);
        m_listener.OnPartitionState(STATUS_DONE, info, kSuccess);
        return;
    }
    m_fileRecord.reset();
    // Emptied before the first iterate query so that files of an earlier listing do not mix with
    // the new ones.
    m_files.Clear();
    // Location -1 stands before the first one: a file must have a higher location than the last,
    // and so 0 is accepted.
    SendIterate(0, -1);
}

// Asks for the next file of the bank after the given location. The position is kept because the
// reply is checked against it and the listing later resumes from it.
void CListing::SendIterate(int32_t bank, int32_t location)
{
    m_iterateBank = bank;
    m_iterateLocation = location;
    CQryFileIterate request(m_endpoint.GetEndpoint());
    request.m_bank = bank;
    request.m_location = location;
    if (!m_endpoint.SendNext(request, STATE_FILE_ITERATE) && !m_endpoint.IsGone())
        FinishFileList(STATUS_FAILED, kSendFailed);
}

void CListing::OnReply(CRpyFileIterate& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    // Success names the next file, STATUS_NOT_FOUND means the bank has no more, and any other
    // status ends the list as failed. After bank 0 location 5, location 7 is accepted, while
    // location 5 again or any file of bank 1 is an error.
    if (reply.m_status == STATUS_SUCCESS) {
        // Each answer must name a later file of the bank asked for, or the list would
        // never end.
        if (reply.m_bank != m_iterateBank || reply.m_location <= m_iterateLocation) {
            FinishFileList(STATUS_FAILED, wxString::Format("The instrument listed bank %d location %d, which does not follow bank %d "
                                               "location %d",
                                               reply.m_bank, reply.m_location, m_iterateBank, m_iterateLocation));
            return;
        }
        // Moved on before the file is described, because NextAfterListedFile continues from here
        // once its information, and perhaps its dependencies, are in.
        m_iterateLocation = reply.m_location;
        SendListFileInfo(reply.m_bank, reply.m_location);
    } else if (reply.m_status == STATUS_NOT_FOUND) {
        // The next bank starts again from -1. With two real banks, the end of bank 0 leads to bank
        // 1, and the end of bank 1 gives next as 2 and completes the list. An empty bank is passed
        // over in the same way.
        const int32_t next = m_iterateBank + 1;
        if (static_cast<size_t>(next) < m_endpoint.Partitions().Open().RealBankCount())
            SendIterate(next, -1);
        else
            FinishFileList(STATUS_DONE, kSuccess);
    } else {
        FinishFileList(STATUS_FAILED, StatusFailure("The instrument could not list the files of the partition", reply.m_status));
    }
}

// The answer arrives in OnFileInfo, which knows by STATE_LIST_FILE_INFO that it belongs to a
// listing.
void CListing::SendListFileInfo(int32_t bank, int32_t location)
{
    CQryFileInfo request(m_endpoint.GetEndpoint());
    request.m_bank = bank;
    request.m_location = location;
    if (!m_endpoint.SendNext(request, STATE_LIST_FILE_INFO) && !m_endpoint.IsGone())
        FinishFileList(STATUS_FAILED, kSendFailed);
}

// Serves both the listing and the single-file request. The state tells the reply handler which of
// them to continue, and here selects the matching finish when the port did not take the query.
void CListing::SendDependencyQuery(int32_t bank, int32_t location, IRequestHost::EState state)
{
    CQryFileGetDependency request(m_endpoint.GetEndpoint());
    request.m_bank = bank;
    request.m_location = location;
    if (m_endpoint.SendNext(request, state) || m_endpoint.IsGone())
        return;
    if (state == STATE_LIST_FILE_DEPENDENCY)
        FinishFileList(STATUS_FAILED, kSendFailed);
    else
        FinishFileInfo(FILE_INFO_FAILED, kSendFailed);
}

// The list goes on after the last file found, whatever the file-info reply named.
void CListing::NextAfterListedFile() { SendIterate(m_iterateBank, m_iterateLocation); }

void CListing::FinishFileList(IFileTransfer::EStatus status, const wxString& text)
{
    // On failure the files gathered so far are still handed over, with the failure status beside
    // them.
    m_endpoint.SetState(status == 0 ? STATE_IDLE : STATE_FAILED);
    m_listener.OnPartitionState(status, m_files, m_endpoint.Partitions().Open(), text);
}

CListing::ERequestResult CListing::GetFileInfo(const SFileLocation& location)
{
    // Starts with no record and a failed result, so nothing left by an earlier request can be
    // handed out.
    m_fileRecord.reset();
    m_fileInfoResult = FILE_INFO_FAILED;
    CQryFileInfo request(m_endpoint.GetEndpoint());
    request.m_bank = location.bank;
    request.m_location = location.location;
    return m_endpoint.SendRequest(request, STATE_FILE_INFO);
}

// A request of its own, outside the file-information chain: the reply goes straight to
// OnGetDependency and touches no file record.
CListing::ERequestResult CListing::GetDependency(const SFileLocation& location)
{
    CQryFileGetDependency request(m_endpoint.GetEndpoint());
    request.m_bank = location.bank;
    request.m_location = location.location;
    return m_endpoint.SendRequest(request, STATE_GET_DEPENDENCY);
}

void CListing::OnFileInfo(const CRpyFileInfo& reply)
{
    const bool found = reply.m_status == STATUS_SUCCESS;
    const bool notFound = reply.m_status == STATUS_NOT_FOUND;
    const bool dependencies = m_endpoint.Partitions().Open().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES);
    // The same reply type serves two flows. In a listing no status ends the run: the file is
    // inserted and the list goes on. For a single file the status decides how the request ends.
    if (m_endpoint.GetState() == STATE_LIST_FILE_INFO) {
        // A file the instrument cannot describe stays in the list as a broken placeholder.
        m_files.Insert(MakeFileRecord(reply, found));
        // The file is already in m_files, where the dependency reply will look it up. A file that
        // failed for another reason than not being found is still asked for its dependencies,
        // unlike in the single-file case below.
        if (dependencies && !notFound)
            SendDependencyQuery(reply.m_bank, reply.m_location, STATE_LIST_FILE_DEPENDENCY);
        else
            NextAfterListedFile();
        return;
    }
    if (!found && !notFound) {
        m_endpoint.SetState(STATE_FAILED);
        // The callback takes a reference, so a failure needs a record too; this one lasts only for
        // the call.
        const CFile empty;
        m_listener.OnFileInfoCompleted(FILE_INFO_FAILED, empty, StatusFailure("The instrument could not describe the file", reply.m_status));
        return;
    }
    // A file that was not found also gets a record, the placeholder, and ends with
    // FILE_INFO_NOT_FOUND and the success text.
    m_fileRecord = MakeFileRecord(reply, found);
    // Kept in a member because a dependency query may come between; its reply finishes the request
    // with this result.
    m_fileInfoResult = found ? FILE_INFO_FOUND : FILE_INFO_NOT_FOUND;
    if (dependencies && found)
        SendDependencyQuery(reply.m_bank, reply.m_location, STATE_FILE_INFO_DEPENDENCY);
    else
        FinishFileInfo(m_fileInfoResult, kSuccess);
}

std::unique_ptr<CFile> CListing::MakeFileRecord(const CRpyFileInfo& reply, bool found) const
{
    // The reply gives bank and location only; the open partition completes the file's place.
    auto file = std::make_unique<CFile>(m_endpoint.Partitions().InOpen(reply.m_bank, reply.m_location));
    // For a file not described, nothing but the bank and location is taken from the reply.
    if (!found) {
        file->SetName(kUnknownName);
        file->SetFileStatus(CFile::FILE_BROKEN);
        file->SetDescribed(false);
        return file;
    }
    FillFromFileInfo(*file, reply, m_endpoint.Partitions());
    file->SetLocationCount(static_cast<int32_t>(reply.m_locationCount));
    return file;
}

// One reply type ends three kinds of query, told apart by the state that was current when the
// reply was accepted.
void CListing::OnReply(CRpyFileGetDependency& reply)
{
    if (!m_endpoint.Expect(reply))
        return;
    const SFileLocation where = m_endpoint.Partitions().InOpen(reply.m_bank, reply.m_location);
    const bool done = reply.m_status == STATUS_SUCCESS;
    switch (m_endpoint.GetState()) {
    case STATE_GET_DEPENDENCY:
        // Idle even when the instrument refused: a failed dependency query does not oblige the
        // caller to use ResetState.
        m_endpoint.SetState(STATE_IDLE);
        if (done)
            m_listener.OnGetDependency(STATUS_DONE, where, reply.GetDependencies(), kSuccess);
        else
            m_listener.OnGetDependency(STATUS_FAILED, where, {}, StatusFailure("The instrument could not tell what the file uses", reply.m_status));
        return;
    case STATE_LIST_FILE_DEPENDENCY:
        // A list that cannot be fetched marks its file and does not end the list.
        if (CFile* file = m_files.Find(where)) {
            if (done)
                file->SetDependencies(reply.GetDependencies());
            file->SetDependencyStatus(done ? CFile::DEPENDENCIES_VALID : CFile::DEPENDENCIES_FAILED);
        }
        NextAfterListedFile();
        return;
    default:
        // The file information is already in hand, so a failed dependency answer does not spoil
        // it: the request ends with the stored result and the success text, and the record's
        // dependencies are left untouched.
        if (done && m_fileRecord) {
            m_fileRecord->SetDependencies(reply.GetDependencies());
            m_fileRecord->SetDependencyStatus(CFile::DEPENDENCIES_VALID);
        }
        FinishFileInfo(m_fileInfoResult, kSuccess);
        return;
    }
}

// The record is the caller's only during the call; it goes with this function's frame,
// so the listener may delete the client meanwhile.
void CListing::FinishFileInfo(IFileTransfer::EFileInfo result, const wxString& text)
{
    // FILE_INFO_NOT_FOUND leaves the client idle as well; only FILE_INFO_FAILED needs a ResetState
    // before the next request.
    m_endpoint.SetState(result == FILE_INFO_FAILED ? STATE_FAILED : STATE_IDLE);
    std::unique_ptr<CFile> record = std::move(m_fileRecord);
    // The callback takes a reference, so an empty record stands in when there is none.
    if (!record)
        record = std::make_unique<CFile>();
    m_listener.OnFileInfoCompleted(result, *record, text);
}

// Drops the file record and the file list; the partition count and the endpoint's partition table
// stay as they are.
void CListing::Forget()
{
    m_fileRecord.reset();
    m_files.Clear();
}

} // namespace Orsk::Protocol::FileTransfer
