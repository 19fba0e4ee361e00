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
    BindEvents();

    SetViewMode(VIEW_NOT_AVAILABLE);
    m_strip->ResetUsage(m_partitionInfo, "No synth connected");
}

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

void CPartitionCtrl::BindEvents()
{
    Bind(EVT_FILE_LIST_SELECTED, &CPartitionCtrl::OnListSelected, this);
    Bind(EVT_FILE_LIST_DESELECTED, [this](wxCommandEvent&) { NotifyActivePane(); });
    Bind(EVT_FILE_LIST_REFRESH, &CPartitionCtrl::OnListRefresh, this);
    Bind(EVT_LIBRARIAN_ACTIVATED, &CPartitionCtrl::OnLibrarianActivated, this);
    Bind(EVT_LIBRARIAN_UPDATED, [this](wxCommandEvent&) { NotifyActivePane(); });
    Bind(EVT_LIBRARIAN_SUBSTITUTE, &CPartitionCtrl::OnLibrarianRelay, this);
    Bind(EVT_LIBRARIAN_RELINK, &CPartitionCtrl::OnLibrarianRelay, this);
    Bind(EVT_LIBRARIAN_RELINK_DEPENDENCY, &CPartitionCtrl::OnLibrarianRelay, this);
    Bind(EVT_LIBRARIAN_REPLACE_WITH_FILE, [this](wxCommandEvent& event) {
        auto* replace = new wxCommandEvent(EVT_PARTITION_REPLACE_WITH_FILE, 0);
        replace->SetString(event.GetString());
        replace->SetEventObject(this);
        GetEventHandler()->QueueEvent(replace);
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Post(EVT_PARTITION_BUTTON1); }, CPartitionStrip::kButton1Id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Post(EVT_PARTITION_BUTTON2); }, CPartitionStrip::kButton2Id);
}

CPartitionCtrl::~CPartitionCtrl() = default;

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
    if (mode != VIEW_READY && mode != VIEW_NOT_AVAILABLE && mode != VIEW_TRANSFER)
        return;
    const bool enable = mode != VIEW_NOT_AVAILABLE;
    m_strip->EnableContents(enable);
    m_left->Enable(enable);
    m_right->Enable(enable);
    m_left->GetList().SetQueueMode(mode == VIEW_TRANSFER);
    m_right->GetList().SetQueueMode(mode == VIEW_TRANSFER);
}

bool CPartitionCtrl::Clean()
{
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
    const CInUse use(m_inUse);
    Prompt::SMessage question;
    question.text = wxString::Format("Are you sure you want to format the %s partition? All files will be lost.",
                                     m_partitionInfo.name);
    question.caption = "Format";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.noDefault = true;
    question.icon = Prompt::ICON_QUESTION;
    if (m_prompt->ShowMessage(question) != Prompt::ANSWER_YES) {
        m_report.SetStatus("Format cancelled.");
        return false;
    }
    ICommand* command = m_paneCommands.GetCommand();
    if (command != nullptr && command->Format(m_partition) == ICommand::RESULT_SUCCESS)
        return true;
    m_report.SetStatus("Unable to issue format command.");
    return false;
}

void CPartitionCtrl::Repair()
{
    // The same request as the list's own Restore command, so that the pane restores in
    // one place.
    wxCommandEvent restore(EVT_FILE_LIST_RESTORE, GetActiveLibrarian().GetId());
    restore.SetEventObject(&GetActiveLibrarian().GetList());
    GetActiveLibrarian().GetEventHandler()->ProcessEvent(restore);
}

void CPartitionCtrl::SelectBank(int bank)
{
    CLibrarianCtrl& pane = GetActiveLibrarian();
    pane.GetBanks().SelectBank(bank < 0 ? pane.GetCurrentBank() : bank);
}

void CPartitionCtrl::ActivateSoundLibrary()
{
    m_activePane = 2;
    NotifyActivePane();
}

void CPartitionCtrl::UpdateActiveHighlight()
{
    if (m_activePane == 2)
        return;
    m_left->GetList().GetSelection().SetKeepSelection(m_activePane == 0);
    m_right->GetList().GetSelection().SetKeepSelection(m_activePane == 1);
}

void CPartitionCtrl::AttachBankSelector()
{
    if (m_bankList == nullptr)
        return;
    m_bankList->ClearCallbacks();
    m_bankList->AddCallback(&m_left->GetBanks());
    if (m_features.dualViewAllowed)
        m_bankList->AddCallback(&m_right->GetBanks());
    const Protocol::FileTransfer::SPartitionInfo& info = m_left->GetPartitionInfo();
    const size_t banks = info.RealBankCount();
    if (banks == 0 || !(m_features.isPiano || m_features.isSampleLibrary))
        return;
    // The list's last row stands for every bank.
    const int current = m_left->IsAllBanksShown() ? static_cast<int>(banks) : m_left->GetCurrentBank();
    m_bankList->Fill(info, m_left->GetFiles(), current);
}

void CPartitionCtrl::SelectAll(bool all)
{
    CFileListSelection& chosen = (m_activePane == 1 ? m_right : m_left)->GetList().GetSelection();
    CFileListSelection& other = (m_activePane == 1 ? m_left : m_right)->GetList().GetSelection();
    if (all)
        chosen.SelectAll();
    else
        chosen.DeselectAll();
    other.DeselectAll();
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

void CPartitionCtrl::Post(wxEventType type, int value)
{
    auto* event = new wxCommandEvent(type, 0);
    event->SetInt(value);
    event->SetEventObject(this);
    GetEventHandler()->QueueEvent(event);
}

void CPartitionCtrl::NotifyActivePane()
{
    Post(EVT_PARTITION_ACTIVE_PANE);
}

// --- The file layer's notifications -------------------------------------------------------

void CPartitionCtrl::OnStateChanged(int partition, EState state, const wxString& text)
{
    m_partitionState = state;
    switch (state) {
    case STATE_READY:
        m_report.OnReady(CountsLocations());
        SetViewMode(VIEW_READY);
        ArbitratePendingSelections();
        break;
    case STATE_BUSY:
        SetViewMode(VIEW_NOT_AVAILABLE);
        break;
    case STATE_BUSY_DOWNLOAD:
        SetViewMode(VIEW_TRANSFER);
        Post(EVT_PARTITION_TRANSFER_MODE);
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
    m_left->OnStateChanged(partition, state, text);
    m_right->OnStateChanged(partition, state, text);
}

void CPartitionCtrl::ArbitratePendingSelections()
{
    const bool sameFiles = m_left->IsAllBanksShown() || m_right->IsAllBanksShown() ||
                           m_left->GetCurrentBank() == m_right->GetCurrentBank();
    const SPendingSelection keep = SPendingSelection::Arbitrate(m_dualView, sameFiles, m_activePane,
                                                                m_left->HasPendingSelection(),
                                                                m_right->HasPendingSelection());
    if (keep.dropLeft)
        m_left->ClearPendingSelection();
    if (keep.dropRight)
        m_right->ClearPendingSelection();
}

void CPartitionCtrl::OnOperationStarted(int partition, EFileOperation operation, const wxString& text)
{
    const bool transfer = operation >= OPERATION_DOWNLOAD && operation <= OPERATION_DELETE;
    const bool erase = (operation == OPERATION_CLEAN || operation == OPERATION_FORMAT) && m_features.protocolAbove4;
    if (transfer || erase)
        m_report.OnTransferStarted(CountsLocations());
    m_left->OnOperationStarted(partition, operation, text);
    m_right->OnOperationStarted(partition, operation, text);
    m_report.SetStatus(text);
}

int CPartitionCtrl::OnProgress(int partition, EFileOperation operation, const SQueueProgress& progress)
{
    m_left->OnProgress(partition, operation, progress);
    m_right->OnProgress(partition, operation, progress);
    return 0;
}

void CPartitionCtrl::OnOperationDone(const SProgressInfo& info)
{
    if (info.operation >= OPERATION_DOWNLOAD && info.operation <= OPERATION_DELETE)
        m_report.OnTransferEnded(CountsLocations());
    m_left->OnOperationDone(info);
    m_right->OnOperationDone(info);
    m_report.OnOperationDone(info, CountsLocations());
}

void CPartitionCtrl::OnPartitionUpdated(int partition, int resultKind,
                                        const Protocol::FileTransfer::SPartitionInfo& info,
                                        const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                                        bool localUpdate)
{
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
        m_canClean = info.usage[Protocol::FileTransfer::SPartitionInfo::USAGE_DELETED_BLOCKS] != 0;
    }
    m_left->OnPartitionUpdated(partition, resultKind, info, files, text, localUpdate);
    if (m_features.dualViewAllowed)
        m_right->OnPartitionUpdated(partition, resultKind, info, files, text, localUpdate);
}

void CPartitionCtrl::OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file)
{
    m_left->OnFileChanged(partition, file);
    if (m_features.dualViewAllowed)
        m_right->OnFileChanged(partition, file);
}

bool CPartitionCtrl::IsDragging() const
{
    return m_left->GetList().GetRowDrag().IsDragging() || m_right->GetList().GetRowDrag().IsDragging();
}

int CPartitionCtrl::GetDragCount() const
{
    const CRowDrag& left = m_left->GetList().GetRowDrag();
    return left.IsDragging() ? left.GetDragCount() : m_right->GetList().GetRowDrag().GetDragCount();
}

// --- The panes' events ------------------------------------------------------------------

void CPartitionCtrl::OnListSelected(wxCommandEvent& event)
{
    if (event.GetId() == kLeftId) {
        m_activePane = 0;
        m_right->GetList().GetSelection().DeselectAll();
    } else if (event.GetId() == kRightId) {
        m_activePane = 1;
        m_left->GetList().GetSelection().DeselectAll();
    }
    NotifyActivePane();
}

void CPartitionCtrl::OnListRefresh(wxCommandEvent&)
{
    ICommand* command = m_paneCommands.GetCommand();
    const ICommand::EResult result = command == nullptr ? ICommand::RESULT_NOT_CONNECTED
                                                        : command->RefreshPartition(m_left->GetPartitionIndex());
    if (result != ICommand::RESULT_SUCCESS)
        m_report.SetStatus(wxString::Format("Refresh failed: %s", m_paneCommands.GetResultText(result)));
}

void CPartitionCtrl::OnLibrarianActivated(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_left || event.GetEventObject() == m_right) {
        m_activePane = event.GetEventObject() == m_left ? 0 : 1;
        UpdateActiveHighlight();
    }
    NotifyActivePane();
}

void CPartitionCtrl::OnLibrarianRelay(wxCommandEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == EVT_LIBRARIAN_SUBSTITUTE)
        Post(EVT_PARTITION_SUBSTITUTE);
    else if (type == EVT_LIBRARIAN_RELINK)
        Post(EVT_PARTITION_SUBSTITUTE_WITH_CHOICE);
    else
        Post(EVT_PARTITION_RELINK, event.GetInt());
}

} // namespace Orsk::FileManager::View
