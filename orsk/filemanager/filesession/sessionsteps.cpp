/*
 * Sends the session's requests that belong to no plan, in one of two ways. The reset and the
 * content version query set the runner's state, call the client directly and leave the answer to
 * the reply handlers, which drop a reply that does not match that state. The change notices and
 * the file re-read build a list of queue entries and hand it to StartDirect, which they do only
 * from the idle state. Where the protocol is too old for a direct request, the reply handler is
 * called from here in place of the instrument.
 */
#include "orsk/filemanager/filesession/sessionsteps.h"

#include <memory>
#include <vector>

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/state.h"
#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/filesession/refusalreason.h"
#include "orsk/filemanager/filesession/stepreplies.h"
#include "orsk/filemanager/filesession/steprunner.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::IFileTransferClient;
using Protocol::FileTransfer::SFileLocation;
using enum Queue::EState;

CSessionSteps::CSessionSteps(CLivePartitions& partitions, CStepRunner& runner, CStepReplies& replies)
    : m_partitions(partitions), m_runner(runner), m_replies(replies)
{
}

ICommand::EResult CSessionSteps::ResetSession()
{
    // Running work is given up before the partitions it refers to are reset, the same order
    // OnDisconnected keeps.
    m_runner.Abandon();
    m_partitions.Reset();
    m_runner.GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_CONNECTED,
                                          wxS("Instrument connected."));
    // Has to be set before the request goes out or is faked: OnResetSent returns at once in any
    // other state, and the partition list would then never be asked for.
    m_runner.Await(STATE_RESET);
    if (m_runner.GetClient().GetProtocolVersion() < 5) {
        m_replies.OnResetSent(Protocol::FileTransfer::IFileTransfer::STATUS_DONE,
                              wxS("Faking OnResetSent since not supported"));
        return ICommand::RESULT_SUCCESS;
    }
    const IFileTransferClient::ERequestResult result = m_runner.GetClient().Reset();
    if (result != IFileTransferClient::RESULT_SENT) {
        // Nothing waits for a reply: the manager stays usable for another reset.
        m_runner.Await(STATE_IDLE);
        const wxString text = wxString::Format(wxS("Unable to execute SendResetAsync: %s"),
                                               RefusalReason(result));
        m_runner.ProtocolError(text, text);
        return ICommand::RESULT_GENERIC_ERROR;
    }
    return ICommand::RESULT_SUCCESS;
}

ICommand::EResult CSessionSteps::QueryContentVersion()
{
    // Kept because a refused request must put back the state it found, which may be either of the
    // two allowed here.
    const Queue::EState before = m_runner.GetState();
    if (before != STATE_IDLE && before != STATE_NOT_READY)
        return ICommand::RESULT_NOT_READY;
    m_runner.Await(STATE_CONTENT_VERSION);
    if (m_runner.GetClient().GetProtocolVersion() < 8) {
        // The handler runs inside this call: it makes the runner idle and passes version 0 to the
        // hook before the caller sees the return value.
        m_replies.OnContentVersion(0);
        return ICommand::RESULT_NOT_IMPLEMENTED;
    }
    const IFileTransferClient::ERequestResult result = m_runner.GetClient().QueryContentVersion();
    if (result != IFileTransferClient::RESULT_SENT) {
        m_runner.Await(before);
        const wxString text = wxString::Format(wxS("Unable to execute GetContentVersionAsync: %s"),
                                               RefusalReason(result));
        m_runner.ProtocolError(text, text);
        return ICommand::RESULT_GENERIC_ERROR;
    }
    return ICommand::RESULT_SUCCESS;
}

ICommand::EResult CSessionSteps::EnableInvalidation()
{
    if (m_runner.GetState() != STATE_IDLE)
        return ICommand::RESULT_NOT_READY;
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    // Bank and location -1 address the partition as a whole. With listeners on partitions 0 and 2
    // of three, two entries are made; with no listener the list handed over is empty.
    for (int index = 0; index < m_partitions.GetCount(); ++index)
        if (m_partitions.Get(index)->HasListener())
            entries.push_back(std::make_unique<Queue::CInvalidateEnable>(SFileLocation{index, -1, -1}, true));
    m_runner.StartDirect(std::move(entries));
    return ICommand::RESULT_SUCCESS;
}

ICommand::EResult CSessionSteps::DisableInvalidation()
{
    if (m_runner.GetState() != STATE_IDLE)
        return ICommand::RESULT_NOT_READY;
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    // Chosen by the listeners attached now, not by what was switched on earlier, so this has to
    // run while they are still attached; a partition that lost its listener gets no entry.
    for (int index = 0; index < m_partitions.GetCount(); ++index)
        if (m_partitions.Get(index)->HasListener())
            entries.push_back(std::make_unique<Queue::CInvalidateEnable>(SFileLocation{index, -1, -1}, false));
    m_runner.StartDirect(std::move(entries));
    return ICommand::RESULT_SUCCESS;
}

ICommand::EResult CSessionSteps::GetFileInfo(const ICommand::Locations& locations)
{
    if (m_runner.GetState() != STATE_IDLE)
        return ICommand::RESULT_NOT_READY;
    if (locations.empty())
        return ICommand::RESULT_ARGUMENT_ERROR;
    // Checked for the whole list before an entry is built, so one unknown partition rejects the
    // request and nothing is sent.
    for (const SFileLocation& location : locations)
        if (!m_partitions.Get(location.partition))
            return ICommand::RESULT_ARGUMENT_ERROR;
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    entries.push_back(std::make_unique<Queue::CBegin>(locations.front()));
    for (size_t i = 0; i < locations.size(); ++i) {
        // Only neighbours are compared. Partitions 0, 0, 1, 0 give three brackets, the last one
        // for partition 0 again, so a list grouped by partition needs the fewest.
        if (i > 0 && locations[i].partition != locations[i - 1].partition) {
            entries.push_back(std::make_unique<Queue::CPartState>(locations[i - 1]));
            entries.push_back(std::make_unique<Queue::CEnd>(locations[i - 1]));
            entries.push_back(std::make_unique<Queue::CBegin>(locations[i]));
        }
        entries.push_back(std::make_unique<Queue::CFileInfo>(locations[i]));
    }
    // Closes the bracket still open after the loop, with the state read inside it. The test for an
    // empty list above is what makes front and back valid.
    entries.push_back(std::make_unique<Queue::CPartState>(locations.back()));
    entries.push_back(std::make_unique<Queue::CEnd>(locations.back()));
    m_runner.StartDirect(std::move(entries));
    return ICommand::RESULT_SUCCESS;
}

} // namespace Orsk::FileManager
