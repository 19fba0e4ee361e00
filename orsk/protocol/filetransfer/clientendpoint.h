#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "orsk/port/timeouthandlerex.h"
#include "orsk/protocol/filetransfer/clientreplies.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"
#include "orsk/protocol/filetransfer/irequesthost.h"
#include "orsk/protocol/filetransfer/partitiontable.h"
#include "orsk/protocol/filetransfer/runs.h"
#include "tavik/protocol/filetransfer/filetransferbase.h"

namespace Orsk::Protocol::FileTransfer {

// The client's end of the link. It keeps the state of the one request outstanding: a
// request moves it from idle into the request's state, the matching reply is taken only in
// that state, and a 60 s reply timer guards the wait. A reply it does not await is dropped;
// its replies part (CClientReplies) hands one it takes to the run of its request, or
// answers it when it is a single-step acknowledgement. After a failure (a failure status, a
// malformed reply, a time-out) the state stays failed until ResetState.
//
// The listener may delete the client inside any completion, error or connection callback:
// nothing here touches the endpoint after calling the listener.
class CClientEndpoint : public Tavik::Protocol::FileTransfer::CFileTransferBase,
                        public Port::CTimeoutHandlerEx,
                        public IRequestHost {
public:
    // Milliseconds from a steady clock; the rates are computed from it.
    using CClock = std::function<int64_t()>;

    // A write block leaves room for the header, the trailer and the request's own fields.
    static constexpr uint32_t kBlockOverhead = 24;
    static constexpr uint32_t kMaxBlockSize = 0x100000;

    CClientEndpoint(Tavik::Port::CPortBase* port, IFileTransfer* listener);
    ~CClientEndpoint() override;

    void Attach(const SRuns& runs)
    {
        m_runs = runs;
        m_replies.Attach(runs);
    }

    Tavik::Port::CProtocolBase* GetEndpoint() override { return this; }
    ERequestResult SendRequest(Tavik::Protocol::FileTransfer::CFileTransferMsg& request, EState state) override;
    bool SendNext(Tavik::Protocol::FileTransfer::CFileTransferMsg& request, EState state) override;
    int32_t SendFrame(Tavik::Protocol::FileTransfer::CFileTransferMsg& message) override;
    bool Expect(const Tavik::Protocol::FileTransfer::CFileTransferMsg& reply, bool answersThisRequest = true) override;
    void AwaitReply() override { m_replyOwed = true; }

    EState GetState() const override { return m_state; }
    // A device that has gone stays gone until the next connection, whatever a run sets.
    void SetState(EState state) override
    {
        if (m_state != STATE_DISCONNECTED)
            m_state = state;
    }
    // Accepts requests again after a failure, dropping what an interrupted request left;
    // a disconnected endpoint stays disconnected.
    void ResetState();
    // Whether a frame failed its checks while a reply was owed, and the endpoint now waits
    // for that reply or its time-out.
    bool HasBrokenFrame() const { return m_frameError.has_value(); }
    uint32_t GetMaxBlockSize() const { return m_maxBlockSize; }
    CPartitionTable& Partitions() override { return m_partitions; }
    const CPartitionTable& Partitions() const { return m_partitions; }
    int64_t Now() const override { return m_clock(); }
    void StartReplyTimer() override { StartTimeout(kReplyTimeoutMs); }
    bool StartPollTimer() override { return StartSecondTimer(kPollIntervalMs); }
    void StopPollTimer() override { StopSecondTimer(); }
    void SetClock(CClock clock) { m_clock = std::move(clock); }

    void OnSendComplete(uint32_t sequence) override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnPortError(const Tavik::Port::SPortError& error) override;
    void OnMalformedMessage(int32_t code) override;

protected:
    Tavik::Protocol::FileTransfer::CReplyHandler& Replies() override { return m_replies; }
    void OnTimeout() override;
    void OnSecondTimer() override;

private:
    void ForgetOwedReply();
    void Fail(const wxString& text);
    void LoseDevice();
    // What a request given up, a reconnection or a disconnection leaves behind: the owed
    // reply, the timers, the runs' records and the file list.
    void DropRequest();

    EState m_state = STATE_DISCONNECTED;
    IFileTransfer* m_listener;
    SRuns m_runs;
    CClientReplies m_replies;
    std::vector<uint8_t> m_transmit;
    uint32_t m_maxBlockSize = 0;
    CPartitionTable m_partitions;
    CClock m_clock;
    // Whether the instrument owes the reply of the request outstanding.
    bool m_replyOwed = false;
    // The text of a frame that failed its checks while a reply was owed; reported when the
    // reply timer runs out without the reply.
    std::optional<wxString> m_frameError;
};

} // namespace Orsk::Protocol::FileTransfer
