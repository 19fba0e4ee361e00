#include "sim/fileserver.h"

#include <algorithm>
#include <cstring>

#include "sim/dependencystatus.h"
#include "tavik/bitstreami.h"
#include "tavik/port/msgheader.h"
#include "tavik/port/portbase.h"

namespace Sim {

using namespace Tavik::Protocol::FileTransfer;

namespace {

template <class TRequest, class TReply>
void Echo(TReply& reply, const TRequest& request)
{
    reply.m_bank = request.m_bank;
    reply.m_location = request.m_location;
}

void CopyText(char (&target)[kTextSize], const std::string& text)
{
    const size_t n = std::min(text.size(), kTextSize - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

} // namespace

CFileServer::CFileServer(Tavik::Port::CPortBase* port, int32_t version, CInstrumentContent& content,
                         uint32_t maxMessageSize, std::vector<std::string>& violations)
    : CFileRequestGuard(port, version, maxMessageSize, violations), m_content(content),
      m_blocks(content, maxMessageSize), m_placement(content, m_blocks), m_eraser(content),
      m_stretched(*this, maxMessageSize)
{
    m_content.AddListener([this](const CInstrumentContent::SChange& change) { m_notices.Note(change); });
    port->RegisterProtocol(this);
}

CFileServer::~CFileServer() { GetPort()->UnregisterProtocol(this); }

void CFileServer::Serve(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header)
{
    // A dependency list holds eight entries; the reader would drop the rest unseen.
    if (header.messageCode == CODE_REQ_FILE_SET_DEPENDENCY && stream.GetLength() >= stream.GetBitPos() + 96 &&
        stream.PeekBits(stream.GetBitPos() + 64, 32) > kMaxDependencies) {
        CAckFileSetDependency reply(this);
        reply.m_bank = static_cast<int32_t>(stream.PeekBits(stream.GetBitPos(), 32));
        reply.m_location = static_cast<int32_t>(stream.PeekBits(stream.GetBitPos() + 32, 32));
        reply.m_status = STATUS_TOO_MANY_DEPENDENCIES;
        Reply(reply);
    } else {
        CFileTransferBase::Dispatch(stream, header);
    }
    FlushNotices();
}

int32_t CFileServer::Gate(const CFileTransferMsg& request, EGate gate)
{
    m_scripted = false;
    if (const auto status = m_statusFaults.Take(request.GetCode())) {
        m_scripted = true;
        return *status;
    }
    if (HasBytesAfterFields(request))
        return STATUS_USB_SIZE_ERROR;
    if (m_eraser.IsRunning() && gate != GATE_ANY_TIME)
        return STATUS_FFS_ERASE_IN_PROGRESS;
    if (gate == GATE_PARTITION && m_partition < 0)
        return STATUS_PARTITION_ERROR;
    return STATUS_SUCCESS;
}

void CFileServer::FlushNotices()
{
    for (const auto& change : m_notices.Take()) {
        if (change.bank < 0) {
            CInvalidatePart notice(this);
            notice.m_partition = change.partition;
            Reply(notice);
        } else if (change.location < 0) {
            CInvalidateBank notice(this);
            notice.m_partition = change.partition;
            notice.m_bank = change.bank;
            Reply(notice);
        } else {
            CInvalidateFile notice(this);
            notice.m_partition = change.partition;
            notice.m_bank = change.bank;
            notice.m_location = change.location;
            Reply(notice);
        }
    }
}

void CFileServer::OnMessage(CReqReset& request)
{
    CAckReset reply(this);
    reply.m_status = Gate(request, GATE_ANY_TIME);
    if (reply.m_status == STATUS_SUCCESS) {
        // A reset ends whatever the last session left: the open file, the open partition,
        // a running erase and the change notices.
        m_blocks.Leave();
        m_partition = -1;
        m_eraser.Abandon();
        m_notices.DisableAll();
    }
    Reply(reply);
}

void CFileServer::LinkLost()
{
    m_blocks.Leave();
    m_partition = -1;
}

void CFileServer::OnMessage(CQryContentVersion& request)
{
    CRpyContentVersion reply(this);
    Gate(request, GATE_ANY_TIME);  // the reply has no status: a refusal cannot be told
    reply.m_contentVersion = m_content.ContentVersion();
    Reply(reply);
}

void CFileServer::OnMessage(CQryPartList& request)
{
    CRpyPartList reply(this);
    reply.m_status = Gate(request, GATE_SESSION);
    if (reply.m_status == STATUS_SUCCESS) {
        reply.m_count = static_cast<uint32_t>(m_content.PartitionCount());
        for (int32_t p = 0; p < m_content.PartitionCount(); ++p) {
            const SPartitionProfile& layout = m_content.Layout(p);
            SPartitionRecord& record = reply.m_records[p];
            CopyText(record.name, layout.name);
            record.eraseBlockSize = layout.eraseBlockSize;
            record.secondProperty = layout.fileOverhead;
            record.transferUnit = layout.transferUnit;
            record.maxNameLength = layout.maxNameLength;
            std::copy(layout.flags.begin(), layout.flags.end(), record.flags.begin());
        }
    }
    if (!m_stretched.Send(reply))
        Reply(reply);
}

void CFileServer::OnMessage(CQryBankList& request)
{
    CRpyBankList reply(this);
    reply.m_partition = request.m_partition;
    reply.m_status = Gate(request, GATE_SESSION);
    if (reply.m_status == STATUS_SUCCESS && !m_content.IsPartition(request.m_partition))
        reply.m_status = STATUS_PARTITION_ERROR;
    if (reply.m_status == STATUS_SUCCESS) {
        const auto& banks = m_content.Layout(request.m_partition).banks;
        reply.m_count = static_cast<uint32_t>(banks.size());
        for (size_t b = 0; b < banks.size(); ++b) {
            CopyText(reply.m_records[b].name, banks[b].name);
            reply.m_records[b].size = banks[b].size;
        }
    }
    if (!m_stretched.Send(reply))
        Reply(reply);
}

void CFileServer::OnMessage(CReqBegin& request)
{
    CAckBegin reply(this);
    reply.m_partition = request.m_partition;
    reply.m_status = Gate(request, GATE_SESSION);
    if (reply.m_status == STATUS_SUCCESS && !m_content.IsPartition(request.m_partition))
        reply.m_status = STATUS_PARTITION_ERROR;
    if (reply.m_status == STATUS_SUCCESS && m_blocks.IsOpen())
        reply.m_status = STATUS_FFS_FILE_IS_ALREADY_OPEN;
    if (reply.m_status == STATUS_SUCCESS) {
        // The open partition should have been ended first; the instrument switches anyway.
        if (m_partition >= 0)
            Violation("Begin of partition " + std::to_string(request.m_partition) + " while partition " +
                      std::to_string(m_partition) + " is open");
        m_partition = request.m_partition;
    }
    Reply(reply);
}

void CFileServer::OnMessage(CReqEnd& request)
{
    CAckEnd reply(this);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS) {
        // The open file should have been closed first. The instrument closes it as it is
        // (a file being written stays incomplete) and ends the partition all the same.
        if (m_blocks.IsOpen())
            Violation("End while file " + std::to_string(m_blocks.OpenKey().bank) + "/" +
                      std::to_string(m_blocks.OpenKey().location) + " is open");
        m_blocks.Leave();
        m_partition = -1;
    }
    Reply(reply);
}

void CFileServer::OnMessage(CQryPartState& request)
{
    CRpyPartState reply(this);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS && request.m_partition != m_partition)
        reply.m_status = STATUS_PARTITION_ERROR;
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_usage = m_content.Usage(m_partition);
    Reply(reply);
}

void CFileServer::OnMessage(CReqInvalidateEnable& request)
{
    CAckInvalidateEnable reply(this);
    reply.m_partition = request.m_partition;
    reply.m_status = Gate(request, GATE_SESSION);
    if (reply.m_status == STATUS_SUCCESS && !m_content.IsPartition(request.m_partition))
        reply.m_status = STATUS_PARTITION_ERROR;
    if (reply.m_status == STATUS_SUCCESS)
        m_notices.Enable(request.m_partition, request.m_enable);
    Reply(reply);
}

void CFileServer::OnMessage(CQryFileIterate& request)
{
    CRpyFileIterate reply(this);
    Echo(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS && request.m_reserved != 0)
        reply.m_status = STATUS_ITERATE_ERROR;
    SFileKey next;
    if (reply.m_status == STATUS_SUCCESS)
        reply.m_status = Iterate({request.m_bank, request.m_location}, next);
    if (reply.m_status == STATUS_SUCCESS) {
        reply.m_bank = next.bank;
        reply.m_location = next.location;
    }
    Reply(reply);
}

int32_t CFileServer::Iterate(SFileKey after, SFileKey& next) const
{
    const auto& banks = m_content.Layout(m_partition).banks;
    if (after.bank < 0 || after.bank >= static_cast<int32_t>(banks.size()) || after.location < -1 ||
        (after.location >= 0 && static_cast<uint32_t>(after.location) >= banks[after.bank].size))
        return STATUS_ITERATE_ERROR;
    const auto& files = m_content.Files(m_partition);
    const auto found = files.upper_bound(after);
    if (found == files.end() || found->first.bank != after.bank)
        return STATUS_NOT_FOUND;
    next = found->first;
    return STATUS_SUCCESS;
}

void CFileServer::OnMessage(CQryFileInfo& request)
{
    CRpyFileInfo reply(this);
    Echo(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SStoredFile* file = nullptr;
    if (reply.m_status == STATUS_SUCCESS) {
        file = m_content.Find(m_partition, {request.m_bank, request.m_location});
        if (!file)
            reply.m_status = STATUS_NOT_FOUND;
    }
    if (file)
        FillFileInfo(reply, *file);
    if (!m_stretched.Send(reply))
        Reply(reply);
}

void CFileServer::FillFileInfo(CRpyFileInfo& reply, const SStoredFile& file) const
{
    reply.m_typeCode = file.typeCode;
    reply.m_size = file.size;
    reply.m_fileVersion = file.fileVersion;
    reply.m_time = file.time;
    reply.m_category = file.category;
    CopyText(reply.m_name, file.name);
    reply.m_locationCount = file.locationCount;
    // A file still being written, or left incomplete, is broken until it is whole.
    reply.m_fileStatus = file.IsComplete() ? file.fileStatus : 2;
    if (m_content.Layout(m_partition).Flag(SPartitionProfile::FLAG_CRC_VALID))
        reply.m_crc = file.Crc();
}

void CFileServer::OnMessage(CQryFileGetDependency& request)
{
    CRpyFileGetDependency reply(this);
    Echo(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    const SStoredFile* file = nullptr;
    if (reply.m_status == STATUS_SUCCESS && !m_content.Layout(m_partition).Flag(SPartitionProfile::FLAG_DEPENDENCIES))
        reply.m_status = STATUS_NOT_SUPPORTED;
    if (reply.m_status == STATUS_SUCCESS) {
        file = m_content.Find(m_partition, {request.m_bank, request.m_location});
        if (!file)
            reply.m_status = STATUS_NOT_FOUND;
    }
    const std::vector<SDepSpec> dependencies = file ? ReportedDependencies(m_content, file->dependencies)
                                                    : std::vector<SDepSpec>{};
    if (file)
        reply.SetDependencies(dependencies);
    if (!m_stretched.Send(reply, dependencies))
        Reply(reply);
}

void CFileServer::OnMessage(CQryFileGetFocus& request)
{
    CRpyFileGetFocus reply(this);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS) {
        const auto found = m_focus.find(m_partition);
        if (found == m_focus.end() || !m_content.Find(m_partition, found->second)) {
            reply.m_status = STATUS_NOT_FOUND;
        } else {
            reply.m_bank = found->second.bank;
            reply.m_location = found->second.location;
        }
    }
    Reply(reply);
}

void CFileServer::OnMessage(CReqFileSetFocus& request)
{
    CAckFileSetFocus reply(this);
    Echo(reply, request);
    reply.m_status = Gate(request, GATE_PARTITION);
    if (reply.m_status == STATUS_SUCCESS && !m_content.Find(m_partition, {request.m_bank, request.m_location}))
        reply.m_status = STATUS_NOT_FOUND;
    if (reply.m_status == STATUS_SUCCESS)
        m_focus[m_partition] = {request.m_bank, request.m_location};
    Reply(reply);
}

} // namespace Sim
