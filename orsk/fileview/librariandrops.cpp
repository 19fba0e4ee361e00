// What a librarian pane does with a drop on its list: files of the computer go to its drop
// (CPaneDrop); instrument files of the partition are copied, moved or swapped on it, after
// every dragged location was checked against the partition.
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filelistmodel/dropplan.h"
#include "orsk/fileview/filelistctrl.h"
#include "orsk/fileview/idlistdataobject.h"
#include "orsk/fileview/librarianctrl.h"
#include "orsk/fileview/librarianevents.h"

namespace Orsk::FileManager::View {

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

    SDropPlan::SInput input;
    input.sources = ids.GetLocations();
    input.target = target;
    for (size_t bank = 0; bank < m_info.RealBankCount(); ++bank)
        input.bankSizes.push_back(static_cast<uint32_t>(std::max(m_info.banks[bank].size, 0)));
    input.allBanksShown = IsAllBanksShown();
    input.copy = suggested == wxDragCopy;
    input.multiLocation = m_list->HasMultiLocationFiles();
    input.files = &m_files;
    input.rowAt = [this](const SFileLocation& where) {
        if (m_list->IsMultiLocationHeadAt(where))
            return SDropPlan::ROW_HEAD;
        return m_list->IsContinuationAt(where) ? SDropPlan::ROW_CONTINUATION : SDropPlan::ROW_PLAIN;
    };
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

    ICommand::EResult result = ICommand::RESULT_SUCCESS;
    wxString failure;
    wxString title;
    switch (plan.kind) {
    case SDropPlan::DROP_SWAP:
        result = m_services.command->Swap(plan.sources, plan.destinations);
        failure = "Swap failed: %s";
        title = "Swap Failed";
        break;
    case SDropPlan::DROP_MOVE:
        result = m_services.command->Move(plan.sources, plan.destinations);
        failure = "Move failed: %s";
        title = "Move Failed";
        break;
    default:
        result = m_services.command->Copy(plan.sources, plan.destinations);
        failure = "Duplicate failed: %s";
        title = "Duplicate Failed";
        break;
    }
    if (result != ICommand::RESULT_SUCCESS) {
        const wxString reason = m_services.command->GetResultText(result);
        m_services.SetStatus(wxString::Format(failure, reason));
        m_services.ShowError(ICommand::BoxText(m_services.command->GetErrorDetail(), reason), title);
        return plan.kind == SDropPlan::DROP_SWAP ? wxDragNone : suggested;
    }
    if (plan.kind == SDropPlan::DROP_MOVE)
        for (const SFileLocation& where : plan.unmoved)
            QueueSelection(where);
    if (m_list->IsQueueMode())
        SelectLocations(plan.kind == SDropPlan::DROP_COPY ? std::vector<SFileLocation>() : plan.destinations);
    return suggested;
}

} // namespace Orsk::FileManager::View
