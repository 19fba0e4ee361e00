/*
 * Turns the instrument's replies into calls on the listener or on the run that asked for them. A
 * single-step acknowledgement must first pass the host's Expect, then leaves the host idle or
 * failed, and the listener is told last because it may delete this object inside that call.
 * Replies that belong to a run are passed on, either unchecked for the run to test or, where two
 * runs share a reply type, after Expect here and by the host's state. Change notices skip the
 * host, since they answer no request.
 */
#include "orsk/protocol/filetransfer/clientreplies.h"

#include "orsk/protocol/filetransfer/downloadrun.h"
#include "orsk/protocol/filetransfer/eraserun.h"
#include "orsk/protocol/filetransfer/filetransfertexts.h"
#include "orsk/protocol/filetransfer/listing.h"
#include "orsk/protocol/filetransfer/partitiontable.h"
#include "orsk/protocol/filetransfer/uploadrun.h"
#include "tavik/protocol/filetransfer/sessionmessages.h"

namespace Orsk::Protocol::FileTransfer {

using namespace Tavik::Protocol::FileTransfer;
using enum IFileTransfer::EStatus;
using enum IRequestHost::EState;

namespace {

// A single-step acknowledgement ends done or failed, never cancelled.
IFileTransfer::EStatus Ended(bool done) { return done ? STATUS_DONE : STATUS_FAILED; }

} // namespace

// The state is set before the result goes back, so the request is already over when the caller
// tells the listener.
CClientReplies::SEnded CClientReplies::Conclude(int32_t status, const char* failure)
{
    if (status == STATUS_SUCCESS) {
        m_host.SetState(STATE_IDLE);
        return {STATUS_DONE, kSuccess};
    }
    // The text joins the failure and the status words: a missing file on a move reads "The
    // instrument could not move the file: File not found".
    m_host.SetState(STATE_FAILED);
    return {STATUS_FAILED, StatusFailure(failure, status)};
}

// Expect stops the reply timer and clears the owed reply, so it may be asked only once per reply;
// a second call would refuse it. An empty result means the listener must hear nothing.
template <class TReply>
std::optional<CClientReplies::SEnded> CClientReplies::ConcludeExpected(const TReply& reply, const char* failure)
{
    if (!m_host.Expect(reply))
        return std::nullopt;
    return Conclude(reply.m_status, failure);
}

// A notice can arrive while a request is outstanding, so it leaves the state, the timer and the
// owed reply alone.
void CClientReplies::OnMessage(CInvalidateFile& notice)
{
    m_listener.OnInvalidateFile(notice.m_partition, notice.m_bank, notice.m_location);
}

void CClientReplies::OnMessage(CInvalidateBank& notice) { m_listener.OnInvalidateBank(notice.m_partition, notice.m_bank); }

void CClientReplies::OnMessage(CInvalidatePart& notice) { m_listener.OnInvalidatePartition(notice.m_partition); }

void CClientReplies::OnMessage(CAckReset& reply)
{
    if (!m_host.Expect(reply))
        return;
    const bool done = reply.m_status == STATUS_SUCCESS;
    m_host.SetState(done ? STATE_IDLE : STATE_FAILED);
    m_listener.OnResetSent(Ended(done), kSuccess);
}

void CClientReplies::OnMessage(CRpyContentVersion& reply)
{
    if (!m_host.Expect(reply))
        return;
    // No status is tested here: a version reply that was expected always ends the request as done.
    m_host.SetState(STATE_IDLE);
    m_listener.OnContentVersion(reply.m_contentVersion);
}

// The cast to unsigned lets one comparison reject both ends of the range: 32 is too large, and -1
// becomes 4294967295.
void CClientReplies::OnMessage(CAckBegin& reply)
{
    if (!m_host.Expect(reply))
        return;
    // A partition outside the 32 the client keeps records for cannot be opened.
    const bool done = reply.m_status == STATUS_SUCCESS && static_cast<uint32_t>(reply.m_partition) < CPartitionTable::kCount;
    m_host.SetState(done ? STATE_IDLE : STATE_FAILED);
    // Later replies carry only bank and location, so the open partition is recorded here, before
    // the listener hears of it; a failed begin leaves none open.
    m_host.Partitions().SetCurrent(done ? reply.m_partition : -1);
    m_listener.OnBeginSent(Ended(done), reply.m_partition, kSuccess);
}

void CClientReplies::OnMessage(CAckEnd& reply)
{
    if (!m_host.Expect(reply))
        return;
    const bool done = reply.m_status == STATUS_SUCCESS;
    // Read before SetCurrent(-1) clears it, or the listener would be told -1 instead of the
    // partition that was closed. It is cleared even when the instrument refuses the end.
    const int partition = m_host.Partitions().Current();
    m_host.SetState(done ? STATE_IDLE : STATE_FAILED);
    m_host.Partitions().SetCurrent(-1);
    m_listener.OnEndSent(Ended(done), partition, kSuccess);
}

// A refusal does not fail the client: the notices of that partition just stay off.
void CClientReplies::OnMessage(CAckInvalidateEnable& reply)
{
    if (!m_host.Expect(reply))
        return;
    m_host.SetState(STATE_IDLE);
    m_listener.OnInvalidateEnable(Ended(reply.m_status == STATUS_SUCCESS), reply.m_partition);
}

// The runs take their replies themselves, each checking that it answers the request
// outstanding; the replies several runs await are taken here and handed on by state.

void CClientReplies::OnMessage(CRpyPartList& reply) { m_runs.listing->OnReply(reply); }

void CClientReplies::OnMessage(CRpyBankList& reply) { m_runs.listing->OnReply(reply); }

void CClientReplies::OnMessage(CRpyPartState& reply) { m_runs.listing->OnReply(reply); }

void CClientReplies::OnMessage(CRpyFileIterate& reply) { m_runs.listing->OnReply(reply); }

void CClientReplies::OnMessage(CRpyFileGetDependency& reply) { m_runs.listing->OnReply(reply); }

// Expect leaves the state as it was, so the state still names the request that asked. The run gets
// a reply already accepted and must not call Expect again.
void CClientReplies::OnMessage(CRpyFileInfo& reply)
{
    if (!m_host.Expect(reply))
        return;
    if (m_host.GetState() == STATE_UPLOAD_INFO)
        m_runs.upload->OnInfo(reply);
    else
        m_runs.listing->OnFileInfo(reply);
}

// Create and write acknowledgements are each awaited in one state only, both of a download, so no
// choice by state is needed.
void CClientReplies::OnMessage(CAckFileCreate& reply) { m_runs.download->OnReply(reply); }

void CClientReplies::OnMessage(CAckFileWrite& reply) { m_runs.download->OnReply(reply); }

void CClientReplies::OnMessage(CAckFileOpen& reply) { m_runs.upload->OnReply(reply); }

void CClientReplies::OnMessage(CAckFileRead& reply) { m_runs.upload->OnReply(reply); }

void CClientReplies::OnMessage(CAckFileClose& reply)
{
    if (!m_host.Expect(reply))
        return;
    // Closes are shared by both transfers: these two states are the upload's, and the other three
    // that await a close are the download's.
    if (m_host.GetState() == STATE_UPLOAD_CLOSE || m_host.GetState() == STATE_UPLOAD_CANCEL_CLOSE)
        m_runs.upload->OnClosed(reply);
    else
        m_runs.download->OnClosed(reply);
}

void CClientReplies::OnMessage(CAckEraseBlock& reply) { m_runs.erase->OnReply(reply); }

void CClientReplies::OnMessage(CAckEraseAll& reply) { m_runs.erase->OnReply(reply); }

// Block and full erases both poll with this message, and the erase run serves both.
void CClientReplies::OnMessage(CRpyEraseStatus& reply) { m_runs.erase->OnReply(reply); }

void CClientReplies::OnMessage(CAckEraseCancel& reply) { m_runs.erase->OnReply(reply); }

void CClientReplies::OnMessage(CAckFileDelete& reply)
{
    if (!m_host.Expect(reply))
        return;
    // Besides a delete the user asked for, this reply is awaited after a cancelled or failed
    // download, whose run then finishes its own clean-up.
    if (m_host.GetState() != STATE_DELETE) {
        m_runs.download->OnDeleted(reply);
        return;
    }
    const SEnded ended = Conclude(reply.m_status, "The instrument could not delete the file");
    m_listener.OnDeleteCompleted(ended.status, ended.text);
}

void CClientReplies::OnMessage(CAckFileCopy& reply)
{
    if (const auto ended = ConcludeExpected(reply, "The instrument could not duplicate the file")) {
        // The location is worked out before the listener is called, as the host may be gone
        // afterwards. The status and text sit in a local, so they outlast the client too.
        const SFileLocation copy = m_host.Partitions().InOpen(reply.m_targetBank, reply.m_targetLocation);
        m_listener.OnCopyCompleted(ended->status, copy, ended->text);
    }
}

void CClientReplies::OnMessage(CAckFileMove& reply)
{
    // The target comes from the reply itself, not from a record of the request, and is passed on
    // after a failure as well.
    if (const auto ended = ConcludeExpected(reply, "The instrument could not move the file")) {
        const SFileLocation target = m_host.Partitions().InOpen(reply.m_targetBank, reply.m_targetLocation);
        m_listener.OnMoveCompleted(ended->status, target, ended->text);
    }
}

void CClientReplies::OnMessage(CAckFileSwap& reply)
{
    if (const auto ended = ConcludeExpected(reply, "The instrument could not swap the files"))
        m_listener.OnSwapCompleted(ended->status, ended->text);
}

void CClientReplies::OnMessage(CAckFileRename& reply)
{
    if (const auto ended = ConcludeExpected(reply, "The instrument could not rename the file")) {
        const SFileLocation file = m_host.Partitions().InOpen(reply.m_bank, reply.m_location);
        m_listener.OnRenameCompleted(ended->status, file, ended->text);
    }
}

void CClientReplies::OnMessage(CAckFileConvert& reply)
{
    if (const auto ended = ConcludeExpected(reply, "The instrument could not convert the file")) {
        const SFileLocation file = m_host.Partitions().InOpen(reply.m_bank, reply.m_location);
        m_listener.OnConvertCompleted(ended->status, file, ended->text);
    }
}

void CClientReplies::OnMessage(CAckFileSetDependency& reply)
{
    if (const auto ended = ConcludeExpected(reply, "The instrument could not relink the file")) {
        const SFileLocation file = m_host.Partitions().InOpen(reply.m_bank, reply.m_location);
        m_listener.OnSetDependency(ended->status, file, ended->text);
    }
}

void CClientReplies::OnMessage(CAckFileSetFocus& reply)
{
    if (const auto ended = ConcludeExpected(reply, "The instrument could not select the file"))
        m_listener.OnSetFocusCompleted(ended->status, ended->text);
}

void CClientReplies::OnMessage(CRpyFileGetFocus& reply)
{
    if (const auto ended = ConcludeExpected(reply, "The instrument could not tell which file is selected")) {
        // The location is filled in even when the status is a failure, so the listener has to look
        // at the status first.
        const SFileLocation file = m_host.Partitions().InOpen(reply.m_bank, reply.m_location);
        m_listener.OnGetFocusCompleted(ended->status, file, ended->text);
    }
}

void CClientReplies::OnMessage(CAckFileSetCategory& reply)
{
    // A refusal leaves the host failed, unlike a refused notice switch, so ResetState is needed
    // before it goes on.
    if (const auto ended = ConcludeExpected(reply, "The instrument could not change the category of the file"))
        m_listener.OnSetCategoryCompleted(ended->status, ended->text);
}

} // namespace Orsk::Protocol::FileTransfer
