/*
 * Answers the questions a pane's file list asks and carries out drops made on it. Plain facts are
 * passed on from the host, the services and the partition info, while the texts on dependencies
 * and users are worked out against the manager at each call, with a count as second result. A drop
 * of instrument files passes a row of checks, is turned into a plan by SDropPlan::Make(), goes out
 * as one command through SendDropPlan(), and may then change the selection. The object holds
 * references only, so the host, services, contents, drop and missing sounds have to outlive it.
 */
#include "orsk/filemanager/view/fileview/panelistowner.h"

#include <algorithm>

#include <wx/window.h>

#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/view/filelistmodel/dropplan.h"
#include "orsk/filemanager/view/filelistmodel/programselection.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/filemanager/view/fileview/ipanecommand.h"
#include "orsk/filemanager/view/fileview/ipanehost.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/filemanager/view/fileview/panecontents.h"
#include "orsk/filemanager/view/fileview/panedrop.h"
#include "orsk/filemanager/view/fileview/panemissingsounds.h"
#include "orsk/filemanager/view/fileview/spaneservices.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"

namespace Orsk::FileManager::View {

namespace {

// What the drop plan needs of the pane's partition and list.
SDropPlan::SInput IdDropInput(const Protocol::FileTransfer::SFileLocation& target, const IDListDataObject& ids,
                              const Protocol::FileTransfer::SPartitionInfo& info, const CFileListCtrl& list)
{
    SDropPlan::SInput input;
    input.sources = ids.GetLocations();
    input.target = target;
    // A bank with a negative size counts as 0; cast as it is, -1 would become 4294967295.
    for (size_t bank = 0; bank < info.RealBankCount(); ++bank)
        input.bankSizes.push_back(static_cast<uint32_t>(std::max(info.banks[bank].size, 0)));
    input.multiLocation = list.HasMultiLocationFiles();
    // The lambda holds the list by reference, so the input must not be used after the list is
    // gone. A location that is a head is reported as such before continuation is even asked about.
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
    // Every kind but swap and move ends up here as a copy, so a plan of kind DROP_NONE has to be
    // turned away before this call.
    default:
        result = command.Copy(plan.sources, plan.destinations);
        failure = "Duplicate failed: %s";
        title = "Duplicate Failed";
        break;
    }
    if (result == ICommand::RESULT_SUCCESS)
        return true;
    // The user is told twice, each time from the command's error detail: briefly in the status
    // line, and in full in the box.
    const wxString reason = command.GetResultText(result);
    services.SetStatus(wxString::Format(failure, ICommand::StatusReason(result, command.GetErrorDetail())));
    services.ShowError(ICommand::BoxText(command.GetErrorDetail(), reason), title);
    return false;
}

} // namespace

CPaneListOwner::CPaneListOwner(IPaneHost& host, const SPaneServices& services, CPaneContents& contents, CPaneDrop& drop,
                               const CPaneMissingSounds& missingSounds)
    : m_host(host), m_services(services), m_contents(contents), m_drop(drop), m_missingSounds(missingSounds)
{
}

int CPaneListOwner::GetPartitionIndex() const { return m_host.GetPartitionIndex(); }

wxString CPaneListOwner::GetPartitionName() const { return m_contents.GetInfo().name; }

int CPaneListOwner::GetCurrentBank() const { return m_host.GetCurrentBank(); }

bool CPaneListOwner::IsAllBanksShown() const { return m_host.IsAllBanksShown(); }

bool CPaneListOwner::IsSingleBank() const { return m_host.IsSingleBank(); }

void CPaneListOwner::ShowTip(const wxString& text) { m_services.SetStatus(text); }

ICommandEx* CPaneListOwner::GetManagerCommand() { return m_services.manager; }

// Gives an empty text for a bank outside the partition's real banks: with 4 of them, both -1 and 4
// do.
wxString CPaneListOwner::GetBankLabel(int bank) const
{
    if (bank < 0 || static_cast<size_t>(bank) >= m_contents.GetInfo().RealBankCount())
        return wxString();
    return m_contents.GetInfo().banks[static_cast<size_t>(bank)].GetLabel();
}

// Adds the partition's secondProperty to the size and rounds the sum up to whole erase blocks.
// With a block of 4096 and a secondProperty of 10, a size of 4090 gives 4100, which takes two
// blocks: 8192.
uint32_t CPaneListOwner::BlockAlignedSize(uint32_t size) const
{
    const Protocol::FileTransfer::SPartitionInfo& info = m_contents.GetInfo();
    const uint64_t block = info.eraseBlockSize;
    // A partition that states no block size leaves the size as it is, which also keeps the
    // division below from dividing by zero.
    if (block == 0)
        return size;
    // The sum is taken in 64 bits, since a size close to UINT32_MAX would wrap round in 32; a
    // result too large for the return type is capped, not cut off.
    const uint64_t aligned = (static_cast<uint64_t>(size) + info.secondProperty + block - 1) / block * block;
    return static_cast<uint32_t>(std::min<uint64_t>(aligned, UINT32_MAX));
}

// Names what the file lacks. Direct gaps come first; only a file without such gaps, in a list
// partition, has its resolved dependencies looked into for gaps of their own. The count is the
// number of entries named in the text.
wxString CPaneListOwner::GetDependencyText(const CFile& file, int& count) const
{
    count = 0;
    // A hidden pane asks the manager nothing and gets an empty text with a count of 0.
    if (!m_host.GetWindow().IsShown() || m_services.manager == nullptr)
        return wxString();
    // A failed fetch counts as one problem although no dependency can be named, whereas an error
    // of the split below leaves the count at 0.
    if (file.GetDependencyStatus() == CFile::DEPENDENCIES_FAILED) {
        count = 1;
        return "An error occurred while retrieving dependencies.";
    }
    std::vector<Protocol::FileTransfer::SDepSpec> resolved;
    std::vector<Protocol::FileTransfer::SDepSpec> missing;
    if (Util::SplitDependencies(*m_services.manager, file, resolved, missing) >= 2)
        return "An error occurred retrieving file info.";
    count = static_cast<int>(missing.size());
    wxString text;
    for (const auto& dependency : missing) {
        wxString partitionName;
        const wxString shown = m_missingSounds.MissingText(dependency, partitionName);
        // The lead is written before the first entry only, so two gaps read "Not found: A - x, B -
        // y".
        text += (text.empty() ? "Not found: " : ", ") + wxString::Format("%s - %s", partitionName, shown);
    }
    if (!missing.empty() || !m_host.GetFeatures().isListPartition)
        return text;
    for (const auto& dependency : resolved) {
        const Util::CDepInfo info(*m_services.manager, dependency, m_contents.GetInfo().name, wxString());
        // Passed over are dependencies whose partition is not listed and those resolved all the
        // way down; the rest are programs present on the instrument that themselves lack
        // something.
        if (!info.IsPartitionListed() || info.IsResolvedDeep())
            continue;
        text += (text.empty() ? "" : ", ") + ("Program " + info.GetText() + " is missing a piano/sample");
        // The count starts from 0 here, as this loop is reached only when nothing was missing
        // directly.
        ++count;
    }
    return text;
}

// A file with users gets an empty text and their number in count; only a file without users gets a
// word of its own. An error also leaves count at 0, so the text is what tells it from an unused
// file.
wxString CPaneListOwner::GetUsageText(const CFile& file, int& count) const
{
    count = 0;
    if (!m_host.GetWindow().IsShown() || m_services.manager == nullptr)
        return wxString();
    std::vector<SFileLocation> users;
    if (Util::FindReferencingFiles(*m_services.manager, file.GetFileLocation(), users) != Util::REFERENCES_DONE)
        return "An error occurred retrieving file info.";
    count = static_cast<int>(users.size());
    return count == 0 ? wxString("Unused") : wxString();
}

wxString CPaneListOwner::GetSelectionText(const CFile& file) const
{
    return CProgramSelection::Get().Names(file) ? wxString("Included in current Program/Preset selection") : wxString();
}

void CPaneListOwner::GetInstruments(std::vector<SoundLibrary::SBankCategory>& out) const
{
    m_host.GetBanks().GetInstruments(out);
}

wxDragResult CPaneListOwner::OnFilesDropped(const SFileLocation& target, const wxArrayString& files,
                                            wxDragResult suggested)
{
    return m_drop.Drop(target, files, suggested);
}

// Answers wxDragNone when the drop is refused or comes to nothing, so that the source of the drag
// learns that nothing was taken.
wxDragResult CPaneListOwner::OnIdListDropped(const SFileLocation& target, const IDListDataObject& ids,
                                             wxDragResult suggested)
{
    if (!m_host.IsOrganizeMode())
        return wxDragNone;
    // Sent before the remaining checks, so a drop that is then refused still makes this pane the
    // active one.
    m_host.SendUpward(EVT_LIBRARIAN_ACTIVATED, 0);
    // Locations are meaningful within one partition only: the dragged files, the drop target and
    // this pane must all agree on it.
    if (ids.GetSourcePartition() != target.partition || target.partition != m_host.GetPartitionIndex())
        return wxDragNone;
    // The data may come from another program: nothing that names a place the partition
    // lacks gets as far as a command.
    if (!ids.GetList().CheckAgainst(m_contents.GetInfo()))
        return wxDragNone;

    SDropPlan::SInput input = IdDropInput(target, ids, m_contents.GetInfo(), m_host.GetList());
    // What IdDropInput() leaves open is filled in here: the view, the user's choice between
    // copying and moving, and the files the pane lists now.
    input.allBanksShown = m_host.IsAllBanksShown();
    input.copy = suggested == wxDragCopy;
    input.files = &m_contents.GetFiles();
    const SDropPlan plan = SDropPlan::Make(input);
    // A plan with nothing to do may still carry a reason, for the status line, an error box or
    // both.
    if (plan.kind == SDropPlan::DROP_NONE) {
        if (!plan.status.empty())
            m_services.SetStatus(plan.status);
        if (!plan.errorText.empty())
            m_services.ShowError(plan.errorText, plan.errorTitle);
        return wxDragNone;
    }
    // Tested only after the plan, so a reason found by the plan is shown even when there is no
    // command to send.
    if (m_services.command == nullptr)
        return wxDragNone;
    if (!SendDropPlan(plan, *m_services.command, m_services))
        return plan.kind == SDropPlan::DROP_SWAP ? wxDragNone : suggested;
    // Files the plan could not move are queued for selection, so they can be picked out once the
    // move is through.
    if (plan.kind == SDropPlan::DROP_MOVE)
        for (const SFileLocation& where : plan.unmoved)
            m_contents.QueueSelection(where);
    // In queue mode the selection follows the files to where a move or swap puts them; a copy
    // passes an empty list instead.
    if (m_host.GetList().IsQueueMode())
        m_host.SelectLocations(plan.kind == SDropPlan::DROP_COPY ? std::vector<SFileLocation>() : plan.destinations);
    return suggested;
}

} // namespace Orsk::FileManager::View
