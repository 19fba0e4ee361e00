/*
 * Shows the files of one partition in a plain list under an optional notice strip, and tells the
 * windows above when the selection changes. Filling the list again and selecting from code both
 * end in SelectLocations, which compares the selection before and after; the list's own events
 * come in through OnSelectionChanged. Both ways meet in PostSelectionChanged, and m_selecting
 * keeps one change from being told twice.
 */
#include "src/partitionfilespage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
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
    // Read before the list is filled again, so that SelectLocations can put it back afterwards.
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
    // Showing or hiding a child does not move its siblings in wxWidgets; the layout gives the
    // strip's room to the list or takes it back.
    Layout();
}

// IsShown tells the strip's own flag, not whether the page is in front, so the answer also holds
// for a page behind another.
wxString CPartitionFilesPage::GetPartitionNotice() const { return m_notice->IsShown() ? m_notice->GetLabel() : wxString(); }

void CPartitionFilesPage::OnSelectionChanged(wxListEvent& event)
{
    event.Skip();
    if (!m_selecting)
        PostSelectionChanged();
}

void CPartitionFilesPage::PostSelectionChanged()
{
    // The event queue takes ownership of the event, so nothing here deletes it.
    auto* changed = new wxCommandEvent(EVT_PARTITION_ACTIVE_PANE, GetId());
    changed->SetEventObject(this);
    // Queued to the page itself: when handled it travels up to the main window.
    wxQueueEvent(this, changed);
}
