#pragma once

#include <map>
#include <string>
#include <vector>

#include "sim/blocktransfer.h"
#include "sim/changenotices.h"
#include "sim/fileplacement.h"
#include "sim/filerequestguard.h"
#include "sim/instrumentcontent.h"
#include "sim/partitioneraser.h"
#include "sim/statusfaults.h"
#include "sim/stretchedreplies.h"

namespace Sim {

// The instrument's side of the file-transfer protocol, in the version of its profile. Its
// guard takes only requests of that version that can be read; it checks every request (its
// length, the order of requests, the ranges of its fields) and answers a violation with the
// status a real instrument gives; it never reads past what the wire format says. Changes go
// to the content, whose reports become change notices for the partitions whose notices are
// on, sent after the reply that caused them.
class CFileServer : public CFileRequestGuard {
public:
    CFileServer(Tavik::Port::CPortBase* port, int32_t version, CInstrumentContent& content, uint32_t maxMessageSize,
                std::vector<std::string>& violations);
    ~CFileServer() override;

    // Test controls.
    // The nth request of the code from now is answered with the status and has no effect.
    void AnswerStatus(int32_t code, int32_t status, int nth = 1) { m_statusFaults.Add(code, status, nth); }
    // Drops the statuses not answered yet.
    void ForgetStatuses() { m_statusFaults = CStatusFaults(); }
    // Whether a status asked for is not answered yet: the run never sent its request.
    bool StatusesPending() const { return m_statusFaults.Pending(); }
    // The next reply that carries names (file information, partition or bank list) sends
    // every name with this many bytes.
    void StretchNextNames(uint32_t length) { m_stretched.StretchNextNames(length); }
    // The next partition list, bank list or dependency reply claims this many records and
    // carries them all.
    void OverstateNextCount(uint32_t count) { m_stretched.OverstateNextCount(count); }
    // The next read acknowledgement carries this many bytes more (or fewer) than asked.
    void MisstateNextReadLength(int32_t delta) { m_blocks.MisstateNextReadLength(delta); }
    // The acknowledgement of the next file whose last block arrives is not sent.
    void WithholdFinalWriteAck() { m_blocks.WithholdFinalWriteAck(); }
    // The next file created goes to this location, wherever the request asked.
    void PlaceNextCreateAt(SFileKey key) { m_placement.PlaceNextCreateAt(key); }
    // Blocks an erase advances per status poll; 0: a quarter of the erase at a time.
    void SetEraseStep(uint32_t blocks) { m_eraser.SetStep(blocks); }
    // The next clean erases this many deleted blocks more than asked (as far as there are),
    // and says so in its last status: as an instrument does that erases whole sectors.
    void EraseMoreNextTime(uint32_t blocks) { m_eraser.EraseMoreNextTime(blocks); }

    bool IsNoticeEnabled(int32_t partition) const { return m_notices.IsEnabled(partition); }
    int32_t OpenPartition() const { return m_partition; }
    // The link went down: the open file is closed as it is and the partition ended. A
    // running erase goes on, as the instrument's own work.
    void LinkLost();
    bool IsErasing() const { return m_eraser.IsRunning(); }
    // Sends the change notices gathered since the last reply.
    void FlushNotices();

    void OnMessage(Tavik::Protocol::FileTransfer::CQryContentVersion& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileConvert& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileSetDependency& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileSetCategory& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CQryFileGetFocus& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileSetFocus& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CQryFileGetDependency& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqInvalidateEnable& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqReset& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqEraseCancel& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CQryEraseStatus& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqEraseAll& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqEraseBlock& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CQryFileInfo& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CQryFileIterate& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileRename& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileSwap& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileMove& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileCopy& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileDelete& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileRead& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileWrite& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileClose& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileOpen& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileCreate& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CQryPartState& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqEnd& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CReqBegin& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CQryBankList& request) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CQryPartList& request) override;

private:
    // What every request must pass before it is carried out: an injected status, no bytes
    // after its fields, then by its kind: no erase running (session requests), and a
    // partition opened by Begin (partition requests); the requests that run or stop an
    // erase pass at any time. 0 when it may go ahead, else the status to answer.
    enum EGate { GATE_SESSION, GATE_PARTITION, GATE_ANY_TIME };
    int32_t Gate(const Tavik::Protocol::FileTransfer::CFileTransferMsg& request, EGate gate);
    void Serve(Tavik::CBitStreamI& stream, const Tavik::Port::SMsgHeader& header) override;

    int32_t Iterate(SFileKey after, SFileKey& next) const;
    void FillFileInfo(Tavik::Protocol::FileTransfer::CRpyFileInfo& reply, const SStoredFile& file) const;

    CInstrumentContent& m_content;
    int32_t m_partition = -1;
    CBlockTransfer m_blocks;
    CFilePlacement m_placement;
    CPartitionEraser m_eraser;
    CStretchedReplies m_stretched;
    CChangeNotices m_notices;
    std::map<int32_t, SFileKey> m_focus;

    CStatusFaults m_statusFaults;
    // The request at hand got its status from the script: a scripted success has no effect
    // either, as an instrument that acknowledges what it did not do.
    bool m_scripted = false;
};

} // namespace Sim
