/*
 * Runs a partition's page between the file layer and two librarian panes that may be made late.
 * The setters keep what they are told, mostly in m_told, and pass it on at once only when the
 * panes exist; MakePanes later replays the kept values and the file layer's current files into new
 * panes. A setting added for the panes therefore needs both ways. Notifications from the file
 * layer update the page's listing, strip and progress report and are handed to the panes. Code
 * that must not cause the panes to be made checks HasPanes before it calls GetLeft or GetRight.
 */
#include "orsk/filemanager/view/fileview/autoselect.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/partitionctrl.h"

#include <algorithm>
#include <utility>

#include <wx/sizer.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/view/fileview/rowdrag.h"
#include "orsk/filemanager/view/banklistview/banklistctrl.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/filemanager/view/fileview/panepair.h"
#include "orsk/filemanager/view/fileview/pagecommands.h"
#include "orsk/filemanager/view/fileview/pageprogress.h"
#include "orsk/filemanager/view/fileview/partitionevents.h"
#include "orsk/filemanager/view/fileview/partitionstrip.h"
#include "orsk/filemanager/view/filelistmodel/pendingselection.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/smessage.h"
#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::FileManager::View {

namespace {

// Hands a new pane what its page was told for the panes, before them or not.
void GivePaneItsSettings(CLibrarianCtrl& pane, const SPaneSettings& told, const SPartitionFeatures& features,
                         int partition, IParentDragDrop& page)
{
    // The panes share the width evenly whatever their lists' columns ask for.
    pane.SetMinSize(DpiScaleSize(200, -1));
    pane.GetList().SetParentDragDrop(&page);
    pane.SetPartitionIndex(partition);
    pane.SetCommand(told.services.command);
    pane.SetManagerCommand(told.services.manager);
    pane.SetProgress(told.services.progress);
    pane.SetPrompt(told.services.prompt);
    pane.SetLauncher(told.services.launcher);
    pane.SetSoundLibrary(told.services.library);
    pane.SetFeatures(features);
    pane.SetOrganizeMode(told.organize);
    pane.GetList().GetAutoSelect().SetOn(told.autoSelect);
    // With no order told, the list keeps the one it starts with.
    if (!told.bankOrder.empty())
        pane.GetList().SetBankOrder(told.bankOrder.data(), static_cast<int>(told.bankOrder.size()));
}

// Puts the panes in the place the page's sizer kept for them above the strip.
void PutPanesAboveStrip(wxSizer& page, CLibrarianCtrl& left, CLibrarianCtrl& right)
{
    auto* panes = new wxBoxSizer(wxHORIZONTAL);
    panes->Add(&left, 1, wxEXPAND);
    panes->Add(&right, 1, wxEXPAND | wxLEFT, DpiScale(20));
    // Item 0 is the stretch spacer Arrange added first. Taking it out and inserting the panes at
    // the same index keeps the gap and the strip below them; anything added to the sizer ahead of
    // the spacer would be removed in its place.
    page.Remove(0);
    page.Insert(0, panes, 1, wxEXPAND);
}

} // namespace

CPartitionCtrl::CPartitionCtrl(bool compact, wxWindow* parent, wxWindowID id, EPanes panes)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), m_strip(*this, compact)
{
    // The sizer and its spacer have to stand before MakePanes can run, as it replaces the sizer's
    // first item.
    Arrange();
    // The pair calls back into MakePanes when a pane is asked for too early. It has to exist
    // before SetViewMode below, which asks it whether there are panes.
    m_panes = std::make_unique<CPanePair>(*this, [this] { MakePanes(); }, m_paneCommands, m_report);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_panes->Post(EVT_PARTITION_BUTTON1); }, CPartitionStrip::kButton1Id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_panes->Post(EVT_PARTITION_BUTTON2); }, CPartitionStrip::kButton2Id);

    // Without panes this records that they are to be disabled, so panes made before the instrument
    // is ready start disabled too.
    SetViewMode(VIEW_NOT_AVAILABLE);
    m_strip.ResetUsage(m_listing.GetInfo(), "No synth connected");
    if (panes == PANES_NOW)
        MakePanes();
}

void CPartitionCtrl::Arrange()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    // The panes' place, kept until they are made so that the strip stays at the bottom.
    main->AddStretchSpacer(1);
    main->AddSpacer(DpiScale(10));
    SetSizer(main);
}

void CPartitionCtrl::MakePanes()
{
    // A repeated call ends here, so the owner and the pair's callback may both ask for the panes
    // in any order.
    if (m_panes->HasPanes())
        return;
    // Tab goes through the panes before the strip: it is made first.
    CPartitionStrip& strip = m_strip.Get();
    auto* left = new CLibrarianCtrl(this, kLeftId);
    auto* right = new CLibrarianCtrl(this, kRightId);
    // Hidden while it is set up; the dual view setting decides further down whether it is shown.
    right->Hide();
    // From here on HasPanes is true and the getters return these two, so nothing called below
    // starts making panes again.
    m_panes->SetPanes(*left, *right);
    // Before the panes take the files: the hidden pane the commands do not act on leaves
    // its rows until it is shown.
    m_panes->UpdateActiveHighlight();
    // Left comes first for the tab order: it is moved before the strip, then the right pane is put
    // between the two, which gives left, right, strip.
    for (CLibrarianCtrl* pane : {left, right}) {
        pane->MoveBeforeInTabOrder(&strip);
        GivePaneItsSettings(*pane, m_told, m_features, m_partition, *this);
    }
    PutPanesAboveStrip(*GetSizer(), *left, *right);
    right->Show(m_dualView);
    // Files are taken only if the last listing succeeded and a manager is known. After a failed
    // listing or a disconnection the new panes get none, even if the file layer still has a
    // partition object.
    const CPartition* live = m_told.listed && m_told.services.manager != nullptr
                                 ? std::as_const(*m_told.services.manager).GetPartition(m_partition)
                                 : nullptr;
    // Replays the notification that the panes missed, as a full update rather than a local one.
    // The right pane gets it under the same condition as in OnPartitionUpdated.
    if (live != nullptr) {
        left->GetContents().OnPartitionUpdated(m_partition, RESULT_KIND_SUCCESS, live->GetInfo(), live->GetFiles(),
                                               wxString(), false);
        if (m_features.dualViewAllowed)
            right->GetContents().OnPartitionUpdated(m_partition, RESULT_KIND_SUCCESS, live->GetInfo(),
                                                    live->GetFiles(), wxString(),
                                                    false);
    }
    // In the order the file layer and the window tell a page: its files, a notice about
    // them, then whether the instrument is busy or transferring.
    for (CLibrarianCtrl* pane : {left, right}) {
        if (m_told.sortByStatus)
            pane->GetList().SortByStatus();
        pane->Enable(m_told.enabled);
        pane->GetList().SetQueueMode(m_told.queueMode);
    }
    Layout();
}

CLibrarianCtrl& CPartitionCtrl::GetLeft() const { return m_panes->GetLeft(); }

CLibrarianCtrl& CPartitionCtrl::GetRight() const { return m_panes->GetRight(); }

// Defaulted here, where CPanePair is a complete type, which the unique_ptr needs to delete it. The
// pair is the last member and so goes first, while the page commands and the progress report it
// refers to still exist.
CPartitionCtrl::~CPartitionCtrl() = default;

void CPartitionCtrl::SetCommand(ICommand* command, int partition)
{
    m_paneCommands.SetCommand(command);
    m_partition = partition;
    // The panes get the page's own command object and not the manager's, even when command is
    // null. Its address stays the same for the life of the page, so a later SetCommand changes
    // what stands behind it.
    m_told.services.command = &m_paneCommands;
    if (command != nullptr)
        command->AddCallback(partition, this);
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()}) {
            pane->SetPartitionIndex(partition);
            pane->SetCommand(&m_paneCommands);
        }
}

void CPartitionCtrl::SetManagerCommand(ICommandEx* command)
{
    // MakePanes also reads the partition's files through this, so panes made while it is null
    // start without files.
    m_told.services.manager = command;
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->SetManagerCommand(command);
}

void CPartitionCtrl::SetProgress(Progress::IProgress* progress)
{
    m_report.SetProgress(progress);
    m_told.services.progress = progress;
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->SetProgress(progress);
}

void CPartitionCtrl::SetPrompt(Prompt::IPrompt* prompt)
{
    // Kept apart from the panes' copy because the page asks its own question with it: Format
    // returns false when there is none.
    m_prompt = prompt;
    m_told.services.prompt = prompt;
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->SetPrompt(prompt);
}

void CPartitionCtrl::SetLauncher(Prompt::ILauncher* launcher)
{
    m_told.services.launcher = launcher;
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->SetLauncher(launcher);
}

void CPartitionCtrl::SetSoundLibrary(SoundLibrary::CSoundLibrary* library)
{
    m_told.services.library = library;
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->SetSoundLibrary(library);
}

void CPartitionCtrl::SetFeatures(const SPartitionFeatures& features)
{
    m_features = features;
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->SetFeatures(features);
}

bool CPartitionCtrl::SetDualView(bool on)
{
    // Only visibility changes here. Where the features allow a dual view, the right pane is sent
    // listings and file changes while hidden as well, so showing it needs no new listing.
    m_dualView = on;
    if (m_panes->HasPanes()) {
        GetRight().Show(on);
        Layout();
    }
    return m_dualView;
}

void CPartitionCtrl::SetOrganizeMode(bool on)
{
    m_told.organize = on;
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->SetOrganizeMode(on);
}

void CPartitionCtrl::SetPartitionState(const SPartitionState& state)
{
    if (m_strip.ShowNotice(state)) {
        Layout();
        Refresh();
    }
    // The wish to sort counts only together with a notice. When it turns false, lists already
    // sorted are not put back; it only keeps panes made later from being sorted.
    m_told.sortByStatus = state.kind != SPartitionState::NOTICE_NONE && state.sortByStatus;
    if (m_told.sortByStatus && m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->GetList().SortByStatus();
}

void CPartitionCtrl::SetViewMode(int mode)
{
    // An unknown mode changes nothing, neither the kept state nor the panes.
    if (mode != VIEW_READY && mode != VIEW_NOT_AVAILABLE && mode != VIEW_TRANSFER)
        return;
    // A transfer leaves the panes enabled and puts their lists in queue mode; only the not
    // available mode disables them.
    const bool enable = mode != VIEW_NOT_AVAILABLE;
    m_told.enabled = enable;
    m_told.queueMode = mode == VIEW_TRANSFER;
    m_strip.EnableContents(enable);
    if (!m_panes->HasPanes())
        return;
    for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()}) {
        pane->Enable(enable);
        pane->GetList().SetQueueMode(mode == VIEW_TRANSFER);
    }
}

bool CPartitionCtrl::Clean()
{
    // Unlike Format, this asks the user nothing, so a caller that wants a confirmation has to get
    // it first. True means that the command was accepted.
    ICommand* command = m_paneCommands.GetCommand();
    if (command != nullptr && command->Erase(m_partition) == ICommand::RESULT_SUCCESS)
        return true;
    m_report.SetStatus("Unable to issue erase command.");
    return false;
}

bool CPartitionCtrl::IsInUse() const
{
    // The panes are asked only if they exist, so the question does not cause them to be made.
    return m_inUse > 0 || (m_panes->HasPanes() && (GetLeft().IsInUse() || GetRight().IsInUse()));
}

bool CPartitionCtrl::Format()
{
    if (m_prompt == nullptr)
        return false;
    // Marks the page as in use until the method returns, so IsInUse answers true while the
    // question is open.
    const CInUse use(m_inUse);
    Prompt::SMessage question;
    question.text = wxString::Format("Are you sure you want to format the %s partition? All files will be lost.",
                                     m_listing.GetInfo().name);
    question.caption = "Format";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.noDefault = true;
    question.icon = Prompt::ICON_QUESTION;
    // Anything but a yes, such as a closed dialog, cancels the format.
    if (m_prompt->ShowMessage(question) != Prompt::ANSWER_YES) {
        m_report.SetStatus("Format cancelled.");
        return false;
    }
    // Fetched after the answer and not before the question: events are still handled while a
    // dialog is open, and the command may have been replaced or set to null by then.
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
    // The list serves one page at a time. Without this, choosing a bank would also reach the panes
    // of the page attached before.
    m_bankList->ClearCallbacks();
    // Makes the panes if they are not there yet, as the bank list needs their callbacks.
    CLibrarianCtrl& left = GetLeft();
    m_bankList->AddCallback(&left.GetBanks());
    if (m_features.dualViewAllowed)
        m_bankList->AddCallback(&GetRight().GetBanks());
    const Protocol::FileTransfer::SPartitionInfo& info = left.GetPartitionInfo();
    const size_t banks = info.RealBankCount();
    // The callbacks stay attached in this case; only the filling is left out.
    if (banks == 0 || !(m_features.isPiano || m_features.isSampleLibrary))
        return;
    // The list's last row stands for every bank.
    const int current = left.IsAllBanksShown() ? static_cast<int>(banks) : left.GetCurrentBank();
    // With 4 real banks, rows 0 to 3 are the banks, and current is 4 when the left pane shows them
    // all; otherwise it is the pane's own bank.
    m_bankList->Fill(info, left.GetFiles(), current);
}

void CPartitionCtrl::SetAutoSelect(bool on)
{
    m_told.autoSelect = on;
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->GetList().GetAutoSelect().SetOn(on);
}

void CPartitionCtrl::SetLocationMap(const uint32_t* banks, int count)
{
    // Copied, so the caller's array need not outlive the call for panes made later. A count of -1
    // becomes 0 here and gives an empty order, which GivePaneItsSettings passes over.
    m_told.bankOrder.assign(banks, banks + std::max(count, 0));
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->GetList().SetBankOrder(banks, count);
}

// --- The file layer's notifications -------------------------------------------------------

void CPartitionCtrl::OnStateChanged(int partition, EState state, const wxString& text)
{
    m_partitionState = state;
    switch (state) {
    case STATE_READY:
        m_report.OnReady(m_listing.CountsLocations());
        SetViewMode(VIEW_READY);
        // Comes before the panes hear of the ready state below, so a pane whose pending selection
        // is dropped no longer has it when it does.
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
        // The listing is told first, because the usage shown next is built from its info.
        m_listing.OnDisconnected();
        m_strip.ResetUsage(m_listing.GetInfo(), "No synth connected");
        SetPartitionState(SPartitionState());
        SetViewMode(VIEW_NOT_AVAILABLE);
        break;
    case STATE_FAILED:
        SetViewMode(VIEW_NOT_AVAILABLE);
        m_report.OnFailed(m_listing.CountsLocations());
        break;
    default:
        break;
    }
    // Panes made while disconnected must not be given the files of the earlier connection; the
    // next successful listing sets this again.
    if (state == STATE_DISCONNECTED)
        m_told.listed = false;
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()}) {
            pane->GetContents().OnStateChanged(partition, state, text);
            pane->GetMissingSounds().OnStateChanged(state, text);
        }
}

void CPartitionCtrl::ArbitratePendingSelections()
{
    // Panes made later have no selection pending.
    if (!m_panes->HasPanes())
        return;
    CLibrarianCtrl& left = GetLeft();
    CLibrarianCtrl& right = GetRight();
    // The panes may show the same files if either shows all banks or both show one bank. Left on
    // all banks and right on bank 2 gives true; left on bank 1 and right on bank 2 gives false.
    const bool sameFiles =
        left.IsAllBanksShown() || right.IsAllBanksShown() || left.GetCurrentBank() == right.GetCurrentBank();
    const SPendingSelection keep =
        SPendingSelection::Arbitrate(m_dualView, sameFiles, m_panes->GetActivePane(),
                                     left.GetContents().HasPendingSelection(), right.GetContents().HasPendingSelection());
    if (keep.dropLeft)
        left.GetContents().ClearPendingSelection();
    if (keep.dropRight)
        right.GetContents().ClearPendingSelection();
}

void CPartitionCtrl::OnOperationStarted(int partition, EFileOperation operation, const wxString& text)
{
    // Relies on the order of EFileOperation: whatever lies from OPERATION_DOWNLOAD to
    // OPERATION_DELETE counts as a transfer, so a new value placed between them would too.
    // OnOperationDone tests the same range. Cleaning and formatting are reported as transfers only
    // with the protocolAbove4 feature.
    const bool transfer = operation >= OPERATION_DOWNLOAD && operation <= OPERATION_DELETE;
    const bool erase = (operation == OPERATION_CLEAN || operation == OPERATION_FORMAT) && m_features.protocolAbove4;
    if (transfer || erase)
        m_report.OnTransferStarted(m_listing.CountsLocations());
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->GetContents().OnOperationStarted(partition, operation, text);
    // Set last, so the operation's own text replaces any status written by the steps before.
    m_report.SetStatus(text);
}

Progress::EProgressAnswer CPartitionCtrl::OnProgress(int partition, EFileOperation operation,
                                                     const SQueueProgress& progress)
{
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->GetContents().OnProgress(partition, operation, progress);
    // The page never stops an operation from here: the answer is the same whatever the panes do
    // with the progress.
    return Progress::PROGRESS_CONTINUE;
}

void CPartitionCtrl::OnOperationDone(const SProgressInfo& info)
{
    if (info.operation >= OPERATION_DOWNLOAD && info.operation <= OPERATION_DELETE)
        m_report.OnTransferEnded(m_listing.CountsLocations());
    if (m_panes->HasPanes())
        for (CLibrarianCtrl* pane : {&GetLeft(), &GetRight()})
            pane->GetContents().OnOperationDone(info);
    m_report.OnOperationDone(info, m_listing.CountsLocations());
}

void CPartitionCtrl::OnPartitionUpdated(int partition, EResultKind resultKind,
                                        const Protocol::FileTransfer::SPartitionInfo& info,
                                        const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                                        bool localUpdate)
{
    if (resultKind != RESULT_KIND_SUCCESS) {
        // Uses the listing's info before the listing is told of the failure.
        m_strip.ResetUsage(m_listing.GetInfo(), wxString());
        m_listing.OnListFailed();
    } else {
        m_listing.OnListed(info);
        if (m_panes->HasPanes())
            GetRight().Show(m_dualView);
        Layout();
        m_strip.ShowUsage(info, files.Size());
    }
    // Lets MakePanes take the file layer's files later; after a failed listing it leaves new panes
    // empty.
    m_told.listed = resultKind == RESULT_KIND_SUCCESS;
    if (!m_panes->HasPanes())
        return;
    GetLeft().GetContents().OnPartitionUpdated(partition, resultKind, info, files, text, localUpdate);
    // The test is whether a dual view is allowed, not whether it is on, so a hidden right pane is
    // kept up to date as well.
    if (m_features.dualViewAllowed)
        GetRight().GetContents().OnPartitionUpdated(partition, resultKind, info, files, text, localUpdate);
}

void CPartitionCtrl::OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file)
{
    // Panes made later take the file from the file layer's files, which hold the change.
    if (!m_panes->HasPanes())
        return;
    GetLeft().GetContents().OnFileChanged(partition, file);
    if (m_features.dualViewAllowed)
        GetRight().GetContents().OnFileChanged(partition, file);
}

bool CPartitionCtrl::IsDragging() const
{
    return m_panes->HasPanes() &&
           (GetLeft().GetList().GetRowDrag().IsDragging() || GetRight().GetList().GetRowDrag().IsDragging());
}

int CPartitionCtrl::GetDragCount() const
{
    if (!m_panes->HasPanes())
        return 0;
    const CRowDrag& left = GetLeft().GetList().GetRowDrag();
    // The left pane's count is used only while it drags. Otherwise the right list answers, also
    // when neither is dragging.
    return left.IsDragging() ? left.GetDragCount() : GetRight().GetList().GetRowDrag().GetDragCount();
}

} // namespace Orsk::FileManager::View
