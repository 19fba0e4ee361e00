/*
 * Runs a partition page: two librarian panes side by side above a strip that shows usage and
 * notices. Settings from the window are handed on to both panes, while commands pass through one
 * shared wrapper, m_paneCommands. The file layer reports back through the On... methods, which
 * update the page's own state, the strip and the progress report, and forward the news to the
 * panes' contents. The partition info kept from the last successful update feeds the usage
 * figures, the format question and the location counting. A command has to be set before erase or
 * format can succeed, and a prompt before format can even ask.
 */
#include "orsk/fileview/autoselect.h"
#include "orsk/fileview/filelistselection.h"
#include "orsk/fileview/partitionctrl.h"

#include <wx/sizer.h>

#include "orsk/application/dpiscale.h"
#include "orsk/fileview/rowdrag.h"
#include "orsk/banklistview/banklistctrl.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/fileview/filelistctrl.h"
#include "orsk/fileview/filelistevents.h"
#include "orsk/fileview/librarianctrl.h"
#include "orsk/fileview/librarianevents.h"
#include "orsk/fileview/panebanks.h"
#include "orsk/fileview/panepair.h"
#include "orsk/fileview/pagecommands.h"
#include "orsk/fileview/pageprogress.h"
#include "orsk/fileview/partitionevents.h"
#include "orsk/fileview/partitionstrip.h"
#include "orsk/filelistmodel/partitionusage.h"
#include "orsk/filelistmodel/pendingselection.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/smessage.h"
#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::FileManager::View {

CPartitionCtrl::CPartitionCtrl(bool compact, wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel")
{
    // The panes and the strip are children of this window, which destroys them with itself, so the
    // plain pointers are never deleted here.
    m_left = new CLibrarianCtrl(this, kLeftId);
    m_right = new CLibrarianCtrl(this, kRightId);
    m_right->Hide();
    // The panes share the width evenly whatever their lists' columns ask for.
    m_left->SetMinSize(DpiScaleSize(200, -1));
    m_right->SetMinSize(DpiScaleSize(200, -1));
    m_left->GetList().SetParentDragDrop(this);
    m_right->GetList().SetParentDragDrop(this);
    m_strip = new CPartitionStrip(compact, this);
    Arrange();
    // The pair takes references to both panes and to the page's command and report members, so it
    // can be made only after the panes exist. As a member it goes before the base window destroys
    // its children, so it can still unbind while the panes are alive.
    m_panes = std::make_unique<CPanePair>(*this, *m_left, *m_right, m_paneCommands, m_report);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_panes->Post(EVT_PARTITION_BUTTON1); }, CPartitionStrip::kButton1Id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_panes->Post(EVT_PARTITION_BUTTON2); }, CPartitionStrip::kButton2Id);

    // The page starts disabled and stays so until a state notification or a caller picks another
    // mode. The call reaches the strip and both lists, so it has to follow their creation.
    SetViewMode(VIEW_NOT_AVAILABLE);
    m_strip->ResetUsage(m_partitionInfo, "No synth connected");
}

// Both panes have proportion 1 and split what the gap leaves: 620 pixels with a gap of 20 give 300
// each. A hidden right pane takes no part in the sizer, gap included, so the left one then fills
// the width. The strip has proportion 0 and keeps its own height while the panes take the rest.
void CPartitionCtrl::Arrange()
{
    auto* panes = new wxBoxSizer(wxHORIZONTAL);
    panes->Add(m_left, 1, wxEXPAND);
    panes->Add(m_right, 1, wxEXPAND | wxLEFT, DpiScale(20));
    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    strip->Add(m_strip, 1, wxEXPAND | wxRIGHT, DpiScale(20));
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(panes, 1, wxEXPAND);
    main->AddSpacer(DpiScale(10));
    main->Add(strip, 0, wxEXPAND);
    SetSizer(main);
}

// Defaulted here rather than in a header because destroying m_panes needs the full CPanePair type,
// which this file includes.
CPartitionCtrl::~CPartitionCtrl() = default;

// The panes receive the wrapper and not the command itself, so they hold the same pointer
// whichever command is behind it, even a null one. Registering the page as callback is what brings
// the partition's notifications here.
void CPartitionCtrl::SetCommand(ICommand* command, int partition)
{
    m_paneCommands.SetCommand(command);
    m_partition = partition;
    if (command != nullptr)
        command->AddCallback(partition, this);
    for (CLibrarianCtrl* pane : {m_left, m_right}) {
        pane->SetPartitionIndex(partition);
        pane->SetCommand(&m_paneCommands);
    }
}

void CPartitionCtrl::SetManagerCommand(ICommandEx* command)
{
    m_left->SetManagerCommand(command);
    m_right->SetManagerCommand(command);
}

void CPartitionCtrl::SetProgress(Progress::IProgress* progress)
{
    m_report.SetProgress(progress);
    m_left->SetProgress(progress);
    m_right->SetProgress(progress);
}

void CPartitionCtrl::SetPrompt(Prompt::IPrompt* prompt)
{
    m_prompt = prompt;
    m_left->SetPrompt(prompt);
    m_right->SetPrompt(prompt);
}

void CPartitionCtrl::SetLauncher(Prompt::ILauncher* launcher)
{
    m_left->SetLauncher(launcher);
    m_right->SetLauncher(launcher);
}

void CPartitionCtrl::SetFeatures(const SPartitionFeatures& features)
{
    m_features = features;
    m_left->SetFeatures(features);
    m_right->SetFeatures(features);
}

bool CPartitionCtrl::SetDualView(bool on)
{
    m_dualView = on;
    m_right->Show(on);
    // Showing or hiding a pane does not resize its neighbour; the sizer has to run again to share
    // out the width.
    Layout();
    return m_dualView;
}

void CPartitionCtrl::SetOrganizeMode(bool on)
{
    m_left->SetOrganizeMode(on);
    m_right->SetOrganizeMode(on);
}

void CPartitionCtrl::SetPartitionState(const SPartitionState& state)
{
    m_strip->ShowNotice(state);
    Layout();
    Refresh();
    if (state.kind != SPartitionState::NOTICE_NONE && state.sortByStatus) {
        m_left->GetList().SortByStatus();
        m_right->GetList().SortByStatus();
    }
}

void CPartitionCtrl::SetViewMode(int mode)
{
    // An unknown mode leaves everything as it was.
    if (mode != VIEW_READY && mode != VIEW_NOT_AVAILABLE && mode != VIEW_TRANSFER)
        return;
    // A transfer keeps the page enabled, unlike the unavailable mode, and differs from ready in
    // that both lists are in queue mode. Either of the other two modes switches queue mode off
    // again.
    const bool enable = mode != VIEW_NOT_AVAILABLE;
    m_strip->EnableContents(enable);
    m_left->Enable(enable);
    m_right->Enable(enable);
    m_left->GetList().SetQueueMode(mode == VIEW_TRANSFER);
    m_right->GetList().SetQueueMode(mode == VIEW_TRANSFER);
}

bool CPartitionCtrl::Clean()
{
    // True means that the erase command was accepted, not that the erase has finished. A missing
    // command and a refused one end in the same status text.
    ICommand* command = m_paneCommands.GetCommand();
    if (command != nullptr && command->Erase(m_partition) == ICommand::RESULT_SUCCESS)
        return true;
    m_report.SetStatus("Unable to issue erase command.");
    return false;
}

bool CPartitionCtrl::IsInUse() const { return m_inUse > 0 || m_left->IsInUse() || m_right->IsInUse(); }

bool CPartitionCtrl::Format()
{
    if (m_prompt == nullptr)
        return false;
    // Held until the method returns, so it spans the question and the command after it. m_inUse is
    // the counter that IsInUse tests, together with the panes' own answers.
    const CInUse use(m_inUse);
    Prompt::SMessage question;
    question.text = wxString::Format("Are you sure you want to format the %s partition? All files will be lost.",
                                     m_partitionInfo.name);
    question.caption = "Format";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.noDefault = true;
    question.icon = Prompt::ICON_QUESTION;
    // Closing the box without an explicit yes counts as a refusal, and nothing is sent.
    if (m_prompt->ShowMessage(question) != Prompt::ANSWER_YES) {
        m_report.SetStatus("Format cancelled.");
        return false;
    }
    // Fetched after the question, since events handled while the box was open may have changed the
    // command.
    ICommand* command = m_paneCommands.GetCommand();
    if (command != nullptr && command->Format(m_partition) == ICommand::RESULT_SUCCESS)
        return true;
    m_report.SetStatus("Unable to issue format command.");
    return false;
}

void CPartitionCtrl::AttachBankSelector()
{
    if (m_bankList == nullptr)
        return;
    // Clearing first keeps a repeated call from registering the same panes twice, and drops
    // whoever listened to the list before.
    m_bankList->ClearCallbacks();
    m_bankList->AddCallback(&m_left->GetBanks());
    if (m_features.dualViewAllowed)
        m_bankList->AddCallback(&m_right->GetBanks());
    const Protocol::FileTransfer::SPartitionInfo& info = m_left->GetPartitionInfo();
    const size_t banks = info.RealBankCount();
    // The callbacks stay attached even when the list is not filled, either for want of banks or
    // because the partition holds neither pianos nor samples.
    if (banks == 0 || !(m_features.isPiano || m_features.isSampleLibrary))
        return;
    // The list's last row stands for every bank.
    const int current = m_left->IsAllBanksShown() ? static_cast<int>(banks) : m_left->GetCurrentBank();
    // With 4 banks, rows 0 to 3 are the banks and row 4 is the one for all, so a left pane showing
    // all banks gives 4 as current. The right pane has no say in the row chosen.
    m_bankList->Fill(info, m_left->GetFiles(), current);
}

void CPartitionCtrl::SetAutoSelect(bool on)
{
    m_left->GetList().GetAutoSelect().SetOn(on);
    m_right->GetList().GetAutoSelect().SetOn(on);
}

void CPartitionCtrl::SetLocationMap(const uint32_t* banks, int count)
{
    m_left->GetList().SetBankOrder(banks, count);
    m_right->GetList().SetBankOrder(banks, count);
}

bool CPartitionCtrl::CountsLocations() const
{
    return m_partitionInfo.HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_LOCATION_COUNTED);
}

uint64_t CPartitionCtrl::GetFreeBytes() const
{
    return SPartitionUsage::FreeBytes(m_partitionInfo);
}

// --- The file layer's notifications -------------------------------------------------------

void CPartitionCtrl::OnStateChanged(int partition, EState state, const wxString& text)
{
    m_partitionState = state;
    switch (state) {
    case STATE_READY:
        m_report.OnReady(CountsLocations());
        SetViewMode(VIEW_READY);
        // Settled before the panes hear of the ready state at the end of this method, so a
        // selection dropped here is already gone when they react.
        ArbitratePendingSelections();
        break;
    case STATE_BUSY:
        SetViewMode(VIEW_NOT_AVAILABLE);
        break;
    case STATE_BUSY_DOWNLOAD:
        SetViewMode(VIEW_TRANSFER);
        m_panes->Post(EVT_PARTITION_TRANSFER_MODE);
        break;
    case STATE_DISCONNECTED:
        m_report.OnDisconnected();
        m_canRename = false;
        m_strip->ResetUsage(m_partitionInfo, "No synth connected");
        SetPartitionState(SPartitionState());
        SetViewMode(VIEW_NOT_AVAILABLE);
        break;
    case STATE_FAILED:
        SetViewMode(VIEW_NOT_AVAILABLE);
        m_report.OnFailed(CountsLocations());
        break;
    default:
        break;
    }
    // Both panes are told of every state, including those the switch ignores, and after the page
    // has set its own mode.
    m_left->GetContents().OnStateChanged(partition, state, text);
    m_right->GetContents().OnStateChanged(partition, state, text);
}

void CPartitionCtrl::ArbitratePendingSelections()
{
    // The panes overlap when either shows all banks or both show the same one: banks 2 and 2
    // overlap, 1 and 3 do not. The active pane goes into the decision as well.
    const bool sameFiles = m_left->IsAllBanksShown() || m_right->IsAllBanksShown() ||
                           m_left->GetCurrentBank() == m_right->GetCurrentBank();
    const SPendingSelection keep = SPendingSelection::Arbitrate(m_dualView, sameFiles, m_panes->GetActivePane(),
                                                                m_left->GetContents().HasPendingSelection(),
                                                                m_right->GetContents().HasPendingSelection());
    if (keep.dropLeft)
        m_left->GetContents().ClearPendingSelection();
    if (keep.dropRight)
        m_right->GetContents().ClearPendingSelection();
}

void CPartitionCtrl::OnOperationStarted(int partition, EFileOperation operation, const wxString& text)
{
    // The range test relies on the order of EFileOperation: whatever is declared from
    // OPERATION_DOWNLOAD to OPERATION_DELETE counts as a transfer, so a value inserted between
    // them joins in.
    const bool transfer = operation >= OPERATION_DOWNLOAD && operation <= OPERATION_DELETE;
    const bool erase = (operation == OPERATION_CLEAN || operation == OPERATION_FORMAT) && m_features.protocolAbove4;
    if (transfer || erase)
        m_report.OnTransferStarted(CountsLocations());
    m_left->GetContents().OnOperationStarted(partition, operation, text);
    m_right->GetContents().OnOperationStarted(partition, operation, text);
    m_report.SetStatus(text);
}

int CPartitionCtrl::OnProgress(int partition, EFileOperation operation, const SQueueProgress& progress)
{
    m_left->GetContents().OnProgress(partition, operation, progress);
    m_right->GetContents().OnProgress(partition, operation, progress);
    return 0;
}

void CPartitionCtrl::OnOperationDone(const SProgressInfo& info)
{
    if (info.operation >= OPERATION_DOWNLOAD && info.operation <= OPERATION_DELETE)
        m_report.OnTransferEnded(CountsLocations());
    // The panes take in the result between the two reports: the transfer is ended first, and the
    // outcome of the operation is reported last.
    m_left->GetContents().OnOperationDone(info);
    m_right->GetContents().OnOperationDone(info);
    m_report.OnOperationDone(info, CountsLocations());
}

void CPartitionCtrl::OnPartitionUpdated(int partition, int resultKind,
                                        const Protocol::FileTransfer::SPartitionInfo& info,
                                        const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                                        bool localUpdate)
{
    // A result other than 0 means the update failed: the info of the last good one is kept, but
    // cleaning and renaming are ruled out until the next success.
    if (resultKind != 0) {
        m_strip->ResetUsage(m_partitionInfo, wxString());
        m_canClean = false;
        m_canRename = false;
    } else {
        m_partitionInfo = info;
        m_canRename = true;
        m_right->Show(m_dualView);
        Layout();
        m_strip->ShowUsage(info, files.Size());
        // Cleaning has something to reclaim only if deleted blocks remain: 0 gives false, 12 gives
        // true.
        m_canClean = info.usage[Protocol::FileTransfer::SPartitionInfo::USAGE_DELETED_BLOCKS] != 0;
    }
    // Failures are passed on too, so the panes must look at resultKind themselves. The right pane
    // gets files only where the features allow a dual view.
    m_left->GetContents().OnPartitionUpdated(partition, resultKind, info, files, text, localUpdate);
    if (m_features.dualViewAllowed)
        m_right->GetContents().OnPartitionUpdated(partition, resultKind, info, files, text, localUpdate);
}

void CPartitionCtrl::OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file)
{
    m_left->GetContents().OnFileChanged(partition, file);
    if (m_features.dualViewAllowed)
        m_right->GetContents().OnFileChanged(partition, file);
}

bool CPartitionCtrl::IsDragging() const
{
    return m_left->GetList().GetRowDrag().IsDragging() || m_right->GetList().GetRowDrag().IsDragging();
}

int CPartitionCtrl::GetDragCount() const
{
    const CRowDrag& left = m_left->GetList().GetRowDrag();
    // When the left list is not dragging, the right list's count is returned whether or not a drag
    // runs there, so IsDragging is what tells if the number applies.
    return left.IsDragging() ? left.GetDragCount() : m_right->GetList().GetRowDrag().GetDragCount();
}

} // namespace Orsk::FileManager::View
