/*
 * Fills a scrolled column with one panel per selected file, hiding spare panels instead of
 * destroying them. Idle events make panels ahead and ShowSelection makes those still lacking, both
 * through AddPanel, so the vector and the sizer keep the same order. The connection is read at
 * each selection; while it is null, no panel is shown.
 */
#include "orsk/filemanager/view/fileview/inspector.h"

#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/filelistsimple.h"
#include "orsk/filemanager/view/fileview/pnlinfo.h"

namespace Orsk::FileManager::View {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;

CInspector::CInspector(wxWindow* parent, wxWindowID id)
{
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE, "panel");
    m_noSelectionText = new wxStaticText(this, wxID_ANY, "No " + m_features.itemNoun + " selected.");
    m_panelSizer = new wxBoxSizer(wxVERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_noSelectionText, 0, wxEXPAND);
    column->Add(m_panelSizer, 0, wxEXPAND | wxALL, 0);
    column->AddStretchSpacer();
    SetSizer(column);
    // A horizontal step of 0 turns sideways scrolling off; the panels follow the pane's width
    // instead.
    SetScrollRate(0, 20);
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    Bind(wxEVT_SIZE, &CInspector::OnSize, this);
    Bind(wxEVT_IDLE, &CInspector::OnIdle, this);
}

CPnlInfo& CInspector::AddPanel()
{
    auto* panel = new CPnlInfo(this, wxID_ANY);
    panel->Hide();
    m_panelSizer->Add(panel, 0, wxEXPAND | wxBOTTOM, DpiScale(20));
    m_panels.push_back(panel);
    return *panel;
}

void CInspector::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // Not inside an operation that lets events run in its own work: a window made there
    // would be made in its call.
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (m_panels.size() >= kMaxPanels || !IsShownOnScreen() || (loop != nullptr && loop->IsYielding()))
        return;
    AddPanel();
    // Without this request the next idle event would come only after some other event, and the
    // remaining panels would wait for it.
    if (m_panels.size() < kMaxPanels)
        event.RequestMore();
}

void CInspector::SetFeatures(const SPartitionFeatures& features)
{
    CFileListSimple::GetIconCache().clear();
    m_features = features;
}

void CInspector::ShowSelection(const std::vector<SFileLocation>& locations)
{
    m_noSelectionText->SetLabel("No " + m_features.itemNoun + " selected.");
    m_noSelectionText->Show(locations.empty());
    size_t filled = 0;
    for (const SFileLocation& location : locations) {
        if (filled >= kMaxPanels || !m_fileManager)
            break;
        const ICommandEx& reader = *m_fileManager;
        // The index is checked against the present count before the partition is fetched, as a
        // location may carry -1.
        const CPartition* live = location.partition >= 0 && location.partition < m_fileManager->GetPartitionCount()
                                     ? reader.GetPartition(location.partition)
                                     : nullptr;
        CFile* file = nullptr;
        // For a file, an empty location and another file, the loop ends with filled at 1. The
        // third is not shown.
        if (!live || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
            break;
        // Here filled is at most the number of panels, so AddPanel appends exactly the one at that
        // index: with three made and five files, the fourth and fifth are made here.
        CPnlInfo& panel = filled < m_panels.size() ? *m_panels[filled] : AddPanel();
        panel.ShowFile(*file, *m_fileManager, m_features);
        panel.Show();
        ++filled;
    }
    for (size_t index = filled; index < m_panels.size(); ++index)
        m_panels[index]->Hide();
    Layout();
    // The scrollable height is taken from the sizer again, since the number of shown panels may
    // have changed.
    FitInside();
}

std::vector<CPnlInfo*> CInspector::GetShownPanels() const
{
    std::vector<CPnlInfo*> shown;
    for (CPnlInfo* panel : m_panels)
        if (panel->IsShown())
            shown.push_back(panel);
    return shown;
}

wxString CInspector::GetNoSelectionText() const { return m_noSelectionText->GetLabel(); }

bool CInspector::IsNoSelectionShown() const { return m_noSelectionText->IsShown(); }

void CInspector::OnSize(wxSizeEvent& event)
{
    event.Skip();
    const int width = GetClientSize().x;
    for (CPnlInfo* panel : m_panels)
        panel->SetMinSize(wxSize(width, -1));
}

} // namespace Orsk::FileManager::View
