/*
 * Joins the partition control to the page interface of the main window. Most questions and
 * commands go through GetPanes to the librarian that is active at the moment of the call, so the
 * same command can reach another pane once the active one changes. What has to be answered later,
 * such as the notice text and two of the modes, is kept here and also handed on to the control.
 * The constructor supplies the prompt, the progress and the commands; the panes come later,
 * through MakePanes.
 */
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "src/partitionpage.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/panesearch.h"
#include "orsk/prompt/box/wxprompt.h"

using Orsk::FileManager::View::SPartitionFeatures;
using Orsk::FileManager::View::SPartitionState;
using Orsk::Protocol::FileTransfer::SFileLocation;

CPartitionPage::CPartitionPage(wxWindow* parent, Orsk::FileManager::ICommandEx& command, int partition,
                               Orsk::Progress::IProgress* progress)
    : CPartitionCtrl(true, parent, wxID_ANY, PANES_LATER), m_prompt(std::make_unique<Orsk::Prompt::CWxPrompt>(this))
{
    // The control gets a plain pointer; the page keeps the ownership in m_prompt.
    SetPrompt(m_prompt.get());
    SetProgress(progress);
    SetManagerCommand(&command);
    SetCommand(&command, partition);
}

// Defined here, where CWxPrompt is a complete type: the header just declares it, and unique_ptr
// needs the full type to delete it.
CPartitionPage::~CPartitionPage() = default;


void CPartitionPage::SetFeatures(const SPartitionFeatures& features) { CPartitionCtrl::SetFeatures(features); }

std::vector<SFileLocation> CPartitionPage::GetSelection() const
{
    std::vector<SFileLocation> locations;
    GetPanes().GetActiveLibrarian().GetList().GetSelection().GetSelectedFileLocations(locations);
    return locations;
}

std::vector<SFileLocation> CPartitionPage::GetFirstSelected(std::size_t most) const
{
    std::vector<SFileLocation> locations;
    GetPanes().GetActiveLibrarian().GetList().GetSelection().GetFirstSelectedFileLocations(locations, most);
    return locations;
}

void CPartitionPage::SelectLocations(const std::vector<SFileLocation>& locations)
{
    std::vector<SFileLocation> mine;
    // CPartitionPages::SelectLocations gives the same list to each page, so foreign locations are
    // dropped: of three in partitions 1, 1 and 2, the page of partition 1 keeps two. When none is
    // left, the empty list is still passed on.
    for (const SFileLocation& location : locations)
        if (location.partition == GetPartitionIndex())
            mine.push_back(location);
    GetPanes().GetActiveLibrarian().SelectLocations(mine);
}

int CPartitionPage::GetCurrentBank() const { return GetPanes().GetActiveLibrarian().GetCurrentBank(); }

const Orsk::FileManager::View::IFileListCtrl& CPartitionPage::GetActiveFileList() const
{
    return GetPanes().GetActiveLibrarian().GetListOwner();
}

void CPartitionPage::SetPartitionNotice(const wxString& message, bool offerConversion)
{
    // Kept because ShowContentCheck compares it with the next message to tell a repeated notice
    // from a new one.
    m_notice = message;
    SPartitionState state;
    state.text = message;
    // Programs that can be converted are a tip beside the Convert button; anything else is
    // a warning, with the files in trouble sorted first.
    if (message.empty())
        state.kind = SPartitionState::NOTICE_NONE;
    else
        state.kind = offerConversion ? SPartitionState::NOTICE_INFORMATION : SPartitionState::NOTICE_WARNING;
    // An empty message wins over offerConversion: no notice, no sorting, no button. A text with
    // the offer gives the button without sorting; a text without it gives sorting without the
    // button.
    state.sortByStatus = !message.empty() && !offerConversion;
    state.showButton1 = offerConversion && !message.empty();
    state.button1Label = "Convert";
    SetPartitionState(state);
}

wxString CPartitionPage::GetPartitionNotice() const { return m_notice; }

void CPartitionPage::SetOrganizeMode(bool on)
{
    m_organize = on;
    CPartitionCtrl::SetOrganizeMode(on);
}

void CPartitionPage::SetAutoSelect(bool on)
{
    m_autoSelect = on;
    CPartitionCtrl::SetAutoSelect(on);
}

// Derived from the control's state on each call, so there is no flag here to keep in step.
bool CPartitionPage::IsTransferMode() const { return GetPartitionState() == Orsk::FileManager::ICallback::STATE_BUSY_DOWNLOAD; }

std::size_t CPartitionPage::GetSelectionCount() const
{
    // Reads the selection's summary instead of collecting the locations as GetSelection does;
    // CanDeleteSelection rests on this count.
    return GetPanes().GetActiveLibrarian().GetList().GetSelection().Summary().Files();
}

// The list knows which rows hold files, whether it shows its download queue and what uses
// each sound: the menus ask it, as its own context menu does. The menus ask after every
// click, so nothing here walks a large selection.
bool CPartitionPage::CanReplaceSelection() const
{
    return GetPanes().GetActiveLibrarian().GetList().GetSelection().OnlyRow().CanReplace();
}

bool CPartitionPage::CanRelinkSelection() const
{
    return GetPanes().GetActiveLibrarian().GetList().GetSelection().OnlyRow().CanRelink();
}

std::uint64_t CPartitionPage::GetSelectionSize() const
{
    return GetPanes().GetActiveLibrarian().GetList().GetSelection().Summary().StorageSize();
}

void CPartitionPage::DeleteSelection() { GetPanes().GetActiveLibrarian().GetCommands().DeleteSelection(); }

void CPartitionPage::Rename() { GetPanes().GetActiveLibrarian().GetCommands().RenameSelection(); }

void CPartitionPage::DuplicateSelection() { GetPanes().GetActiveLibrarian().GetCommands().DuplicateSelection(); }

void CPartitionPage::InvertSelection() { GetPanes().GetActiveLibrarian().GetList().GetSelection().InvertSelection(); }

void CPartitionPage::Find() { GetPanes().GetActiveLibrarian().GetSearch().Find(); }

void CPartitionPage::FocusActiveList() { GetPanes().GetActiveLibrarian().GetList().SetFocus(); }
