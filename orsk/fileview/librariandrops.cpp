// What a librarian pane does with a drop on its list: files of the computer go to its drop
// (CPaneDrop); instrument files of the partition are copied, moved or swapped on it, after
// every dragged location was checked against the partition.
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filelistmodel/dropplan.h"
#include "orsk/fileview/filelistctrl.h"
#include "orsk/fileview/idlistdataobject.h"
#include "orsk/fileview/librarianctrl.h"
#include "orsk/fileview/ipanecommand.h"
#include "orsk/fileview/librarianevents.h"

namespace Orsk::FileManager::View {

namespace {

// What the drop plan needs of the pane's partition and list.
SDropPlan::SInput IdDropInput(const Protocol::FileTransfer::SFileLocation& target, const IDListDataObject& ids,
                              const Protocol::FileTransfer::SPartitionInfo& info, const CFileListCtrl& list)
{
    SDropPlan::SInput input;
    input.sources = ids.GetLocations();
    input.target = target;
    for (size_t bank = 0; bank < info.RealBankCount(); ++bank)
        input.bankSizes.push_back(static_cast<uint32_t>(std::max(info.banks[bank].size, 0)));
    input.multiLocation = list.HasMultiLocationFiles();
    input.rowAt = [&list](const Protocol::FileTransfer::SFileLocation& where) {
        if (list.IsMultiLocationHeadAt(where))
            return SDropPlan::ROW_HEAD;
        return list.IsContinuationAt(where) ? SDropPlan::ROW_CONTINUATION : SDropPlan::ROW_PLAIN;
    };
    return input;
}

// Sends the planned copy, move or swap; on failure the status line and an error box say
// why, and false comes back.
bool SendDropPlan(const SDropPlan& plan, IPaneCommand& command, const SPaneServices& services)
{
    ICommand::EResult result = ICommand::RESULT_SUCCESS;
    wxString failure;
    wxString title;
    switch (plan.kind) {
    case SDropPlan::DROP_SWAP:
        result = command.Swap(plan.sources, plan.destinations);
        failure = "Swap failed: %s";
        title = "Swap Failed";
        break;
    case SDropPlan::DROP_MOVE:
        result = command.Move(plan.sources, plan.destinations);
        failure = "Move failed: %s";
        title = "Move Failed";
        break;
    default:
        result = command.Copy(plan.sources, plan.destinations);
        failure = "Duplicate failed: %s";
        title = "Duplicate Failed";
        break;
    }
    if (result == ICommand::RESULT_SUCCESS)
        return true;
    const wxString reason = command.GetResultText(result);
    services.SetStatus(wxString::Format(failure, reason));
    services.ShowError(ICommand::BoxText(command.GetErrorDetail(), reason), title);
    return false;
}

} // namespace

wxDragResult CLibrarianCtrl::OnFilesDropped(const SFileLocation& target, const wxArrayString& files,
                                            wxDragResult suggested)
{
    return m_drop.Drop(target, files, suggested);
}

wxDragResult CLibrarianCtrl::OnIdListDropped(const SFileLocation& target, const IDListDataObject& ids,
                                             wxDragResult suggested)
{
    if (!m_organize)
        return wxDragNone;
    SendUpward(EVT_LIBRARIAN_ACTIVATED, 0);
    if (ids.GetSourcePartition() != target.partition || target.partition != m_partition)
        return wxDragNone;
    // The data may come from another program: nothing that names a place the partition
    // lacks gets as far as a command.
    if (!ids.GetList().CheckAgainst(m_info))
        return wxDragNone;

    SDropPlan::SInput input = IdDropInput(target, ids, m_info, *m_list);
    input.allBanksShown = IsAllBanksShown();
    input.copy = suggested == wxDragCopy;
    input.files = &m_files;
    const SDropPlan plan = SDropPlan::Make(input);
    if (plan.kind == SDropPlan::DROP_NONE) {
        if (!plan.status.empty())
            m_services.SetStatus(plan.status);
        if (!plan.errorText.empty())
            m_services.ShowError(plan.errorText, plan.errorTitle);
        return wxDragNone;
    }
    if (m_services.command == nullptr)
        return wxDragNone;
    if (!SendDropPlan(plan, *m_services.command, m_services))
        return plan.kind == SDropPlan::DROP_SWAP ? wxDragNone : suggested;
    if (plan.kind == SDropPlan::DROP_MOVE)
        for (const SFileLocation& where : plan.unmoved)
            QueueSelection(where);
    if (m_list->IsQueueMode())
        SelectLocations(plan.kind == SDropPlan::DROP_COPY ? std::vector<SFileLocation>() : plan.destinations);
    return suggested;
}

} // namespace Orsk::FileManager::View
