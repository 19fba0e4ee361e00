#include "src/partitionfilespage.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/filelistsimple.h"

using Orsk::FileManager::View::CFileListSimple;
using Orsk::Protocol::FileTransfer::SFileLocation;

wxDEFINE_EVENT(EVT_PARTITION_ACTIVE_PANE, wxCommandEvent);

CPartitionFilesPage::CPartitionFilesPage(wxWindow* parent, Orsk::FileManager::ICommandEx& command, int partition)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), m_command(command),
      m_partition(partition)
{
    m_notice = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_notice->SetBackgroundColour(wxColour(255, 224, 139));
    m_notice->Hide();
    CFileListSimple::SListOptions options(3);
    options.m_showSize = true;
    options.m_showCategory = true;
    m_list = new CFileListSimple(this, wxID_ANY, wxDefaultSize, options, GetFont());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_notice, 0, wxEXPAND | wxBOTTOM, Orsk::DpiScale(10));
    column->Add(m_list, 1, wxEXPAND);
    SetSizer(column);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CPartitionFilesPage::OnSelectionChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &CPartitionFilesPage::OnSelectionChanged, this);
}

void CPartitionFilesPage::RefreshContents()
{
    const std::vector<SFileLocation> selected = GetSelection();
    m_list->ShowPartitionFiles(m_command, m_partition);
    SelectLocations(selected);
    Layout();
}

std::vector<SFileLocation> CPartitionFilesPage::GetSelection() const { return m_list->GetSelectedLocations(); }

void CPartitionFilesPage::SelectLocations(const std::vector<SFileLocation>& locations)
{
    const std::vector<SFileLocation> before = GetSelection();
    m_selecting = true;
    m_list->SelectLocations(locations);
    m_selecting = false;
    if (GetSelection() != before)
        PostSelectionChanged();
}

void CPartitionFilesPage::SetPartitionNotice(const wxString& message, bool)
{
    m_notice->SetLabel(message);
    m_notice->Show(!message.empty());
    Layout();
}

wxString CPartitionFilesPage::GetPartitionNotice() const { return m_notice->IsShown() ? m_notice->GetLabel() : wxString(); }

void CPartitionFilesPage::OnSelectionChanged(wxListEvent& event)
{
    event.Skip();
    if (!m_selecting)
        PostSelectionChanged();
}

void CPartitionFilesPage::PostSelectionChanged()
{
    auto* changed = new wxCommandEvent(EVT_PARTITION_ACTIVE_PANE, GetId());
    changed->SetEventObject(this);
    // Queued to the page itself: when handled it travels up to the main window.
    wxQueueEvent(this, changed);
}

bool CPartitionFilesPage::CanClean() const
{
    const Orsk::FileManager::CPartition* live = std::as_const(m_command).GetPartition(m_partition);
    using Orsk::Protocol::FileTransfer::SPartitionInfo;
    return live && live->GetInfo().HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN) &&
           live->GetUsage()[SPartitionInfo::USAGE_DELETED_BLOCKS] > 0;
}

bool CPartitionFilesPage::CanReplaceSelection() const
{
    return GetSelection().size() == 1 && (m_features.isPiano || m_features.isSampleLibrary);
}

bool CPartitionFilesPage::CanRelinkSelection() const
{
    return !GetSelection().empty() && m_features.hasDependencies;
}

std::uint32_t CPartitionFilesPage::GetSelectionSize() const
{
    const Orsk::FileManager::CPartition* live = std::as_const(m_command).GetPartition(m_partition);
    if (!live)
        return 0xFFFFFFFFu;
    std::uint64_t total = 0;
    for (const SFileLocation& location : GetSelection()) {
        Orsk::Protocol::FileTransfer::CFile* file = nullptr;
        if (live->FindFileByLocation(location, file) == Orsk::FileManager::CPartition::PARTITION_DONE)
            total += static_cast<std::uint32_t>(file->GetSize());
    }
    // A sum beyond what the count holds is no size at all.
    return total >= 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}

void CPartitionFilesPage::Report(Orsk::FileManager::ICommand::EResult result, const wxString& caption)
{
    if (result == Orsk::FileManager::ICommand::RESULT_SUCCESS)
        return;
    wxMessageDialog box(this, m_command.GetResultText(result), caption, wxOK | wxICON_ERROR | wxCENTRE);
    box.ShowModal();
}

bool CPartitionFilesPage::Ask(const wxString& question, const wxString& caption)
{
    wxMessageDialog box(this, question, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION | wxCENTRE);
    return box.ShowModal() == wxID_YES;
}

void CPartitionFilesPage::DeleteSelection()
{
    const std::vector<SFileLocation> selected = GetSelection();
    if (selected.empty())
        return;
    const wxString noun = selected.size() == 1 ? m_features.itemNoun : m_features.itemNoun + "s";
    if (Ask(wxString::Format("Delete the %zu selected %s from the instrument?", selected.size(), noun), "Delete"))
        Report(m_command.Delete(selected), "Delete Failed");
}

void CPartitionFilesPage::SelectAll(bool select)
{
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        m_list->Select(row, select);
}

void CPartitionFilesPage::InvertSelection()
{
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        m_list->Select(row, !m_list->IsSelected(row));
}

void CPartitionFilesPage::Find() { m_list->SetFocus(); }

void CPartitionFilesPage::Clean()
{
    if (Ask("Clean the space of the deleted files of this partition?", "Clean Deleted Space"))
        Report(m_command.Erase(m_partition), "Clean Failed");
}

void CPartitionFilesPage::Format()
{
    if (Ask("Format this partition? Every file on it is lost.", "Format"))
        Report(m_command.Format(m_partition), "Format Failed");
}
