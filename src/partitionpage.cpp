#include "src/partitionpage.h"

#include <wx/srchctrl.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/view/filelistctrl.h"
#include "orsk/filemanager/view/librarianctrl.h"
#include "orsk/prompt/wxprompt.h"

using Orsk::FileManager::View::SPartitionFeatures;
using Orsk::FileManager::View::SPartitionState;
using Orsk::Protocol::FileTransfer::SFileLocation;

CPartitionPage::CPartitionPage(wxWindow* parent, Orsk::FileManager::ICommandEx& command, int partition)
    : CPartitionCtrl(false, parent), m_prompt(std::make_unique<Orsk::Prompt::CWxPrompt>(this))
{
    SetPrompt(m_prompt.get());
    SetManagerCommand(&command);
    SetCommand(&command, partition);
}

CPartitionPage::~CPartitionPage() = default;

void CPartitionPage::SetFeatures(const SPartitionFeatures& features) { CPartitionCtrl::SetFeatures(features); }

std::vector<SFileLocation> CPartitionPage::GetSelection() const
{
    std::vector<SFileLocation> locations;
    CPartitionCtrl::GetSelection(locations);
    return locations;
}

void CPartitionPage::SelectLocations(const std::vector<SFileLocation>& locations)
{
    std::vector<SFileLocation> mine;
    for (const SFileLocation& location : locations)
        if (location.partition == GetPartitionIndex())
            mine.push_back(location);
    GetActiveLibrarian().SelectLocations(mine);
}

void CPartitionPage::SelectBank(int bank) { GetActiveLibrarian().SelectBank(bank); }

int CPartitionPage::GetCurrentBank() const { return GetActiveLibrarian().GetCurrentBank(); }

void CPartitionPage::SetPartitionNotice(const wxString& message, bool offerConversion)
{
    m_notice = message;
    SPartitionState state;
    state.text = message;
    state.kind = message.empty() ? SPartitionState::NOTICE_NONE : SPartitionState::NOTICE_WARNING;
    state.sortByStatus = !message.empty();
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

bool CPartitionPage::IsTransferMode() const { return GetPartitionState() == Orsk::FileManager::ICallback::STATE_BUSY_DOWNLOAD; }

bool CPartitionPage::CanRename() const { return !GetSelection().empty(); }

bool CPartitionPage::CanReplaceSelection() const
{
    return GetSelection().size() == 1 && (GetFeatures().isPiano || GetFeatures().isSampleLibrary);
}

bool CPartitionPage::CanRelinkSelection() const { return !GetSelection().empty() && GetFeatures().hasDependencies; }

std::uint32_t CPartitionPage::GetSelectionSize() const
{
    const std::uint64_t size = CPartitionCtrl::GetSelectionSize();
    // A sum beyond what the count holds is no size at all.
    return size >= 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

void CPartitionPage::Find()
{
    wxSearchCtrl& search = GetActiveLibrarian().GetSearch();
    search.SetFocus();
    if (!search.GetValue().empty())
        search.SelectAll();
}
