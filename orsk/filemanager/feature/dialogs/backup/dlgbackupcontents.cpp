/*
 * Shows a restore question with its buttons, and below them a part that starts hidden: a line, a
 * title, an expand button and the contents tree. The constructor creates every control up front
 * and fills the tree once, so the two button handlers only change visibility, labels and node
 * state. Each handler flips its own flag and derives the label from it. Ending the dialog is left
 * to wxDialog.
 */
#include "orsk/filemanager/feature/dialogs/backup/dlgbackupcontents.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "orsk/art/art.h"
#include "orsk/filemanager/feature/dialogs/backup/treectrlbackup.h"

namespace Orsk::FileManager::Feature {

namespace {

constexpr int kBorder = 10;
constexpr int kTextWidth = 350;

} // namespace

CDlgBackupContents::CDlgBackupContents(wxWindow* parent, const wxString& archivePath,
                                       const CBackupContents& contents)
    : wxDialog(parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr), wxID_ANY, "Restore",
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    const int border = FromDIP(kBorder);
    SetMinSize(FromDIP(wxSize(350, 200)));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* question = new wxBoxSizer(wxHORIZONTAL);
    question->Add(new wxStaticBitmap(this, wxID_ANY, Art::GetBitmap48(Art::GetInstance(), View::ICON_BACKUP)), 0,
                  wxALL, border);
    auto* text = new wxStaticText(this, wxID_ANY, CBackupContents::GetQuestion(archivePath));
    // Wrapped before the sizer is fitted, so that the dialog's height allows for all lines of a
    // long question.
    text->Wrap(FromDIP(kTextWidth));
    question->Add(text, 1, wxALL, border);
    top->Add(question, 0, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_details = new wxButton(this, ID_DETAILS, CBackupContents::GetDetailsLabel(false));
    buttons->Add(m_details, 0, wxALL, border);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Restore"), 0, wxALL, border);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, border);
    top->Add(buttons, 0, wxEXPAND);

    m_line = new wxStaticLine(this);
    top->Add(m_line, 0, wxEXPAND | wxALL, border);

    auto* treeHeader = new wxBoxSizer(wxHORIZONTAL);
    m_treeTitle = new wxStaticText(this, wxID_ANY, "Backup archive contents:");
    treeHeader->Add(m_treeTitle, 0, wxALIGN_BOTTOM | wxTOP | wxLEFT, border);
    treeHeader->AddStretchSpacer();
    m_expand = new wxButton(this, ID_EXPAND, CBackupContents::GetExpandLabel(false));
    treeHeader->Add(m_expand, 0, wxTOP | wxRIGHT, border);
    top->Add(treeHeader, 0, wxEXPAND);

    m_tree = new CTreeCtrlBackup(this, ID_TREE, wxDefaultPosition, FromDIP(wxSize(350, 175)),
                                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_TWIST_BUTTONS | wxTR_MULTIPLE |
                                     wxTR_HIDE_ROOT);
    top->Add(m_tree, 1, wxEXPAND | wxALL, border);

    // SetImageList leaves ownership with the art instance; AssignImageList would make the tree
    // delete the shared list.
    m_tree->SetImageList(Art::GetImageList(Art::GetInstance()));

    // Hidden before SetSizerAndFit, because a sizer gives no room to hidden controls: the dialog
    // opens just large enough for question and buttons.
    m_line->Hide();
    m_treeTitle->Hide();
    m_expand->Hide();
    m_tree->Hide();
    SetSizerAndFit(top);
    Fill(contents);

    Bind(wxEVT_BUTTON, &CDlgBackupContents::OnDetails, this, ID_DETAILS);
    Bind(wxEVT_BUTTON, &CDlgBackupContents::OnExpand, this, ID_EXPAND);
    Raise();
}

void CDlgBackupContents::Fill(const CBackupContents& contents)
{
    // A wxTreeCtrl has a single root; wxTR_HIDE_ROOT keeps this one out of sight, so the
    // partitions appear as the top level.
    const wxTreeItemId root = m_tree->AddRoot("Backup Root", View::ICON_FOLDER);
    // Held in a named std::function because the lambda calls itself for the children. Each item is
    // appended before its children, which need its id as their parent.
    std::function<void(const wxTreeItemId&, const CBackupContents::SNode&)> add =
        [&](const wxTreeItemId& parent, const CBackupContents::SNode& node) {
            const wxTreeItemId item = m_tree->AppendItem(parent, node.label, node.icon);
            for (const CBackupContents::SNode& child : node.children)
                add(item, child);
        };
    for (const CBackupContents::SNode& partition : contents.GetPartitions())
        add(root, partition);
}

void CDlgBackupContents::OnDetails(wxCommandEvent&)
{
    m_detailsShown = !m_detailsShown;
    m_details->SetLabel(CBackupContents::GetDetailsLabel(m_detailsShown));
    m_line->Show(m_detailsShown);
    m_expand->Show(m_detailsShown);
    m_treeTitle->Show(m_detailsShown);
    m_tree->Show(m_detailsShown);
    // Lifts the minimum, lets the sizer fit the dialog to what is now visible, then sets the fixed
    // minimum again, since SetSizeHints makes the fitted size the minimum and the user could not
    // shrink the open dialog below it.
    SetMinSize(wxDefaultSize);
    GetSizer()->SetSizeHints(this);
    SetMinSize(FromDIP(wxSize(350, 200)));
    Layout();
}

void CDlgBackupContents::OnExpand(wxCommandEvent&)
{
    // The state before the flip picks the tree call: at the first click it is false, so the tree
    // expands. Nodes the user opens by hand do not change m_expanded.
    const bool wasExpanded = m_expanded;
    m_expanded = !m_expanded;
    m_expand->SetLabel(CBackupContents::GetExpandLabel(m_expanded));
    if (wasExpanded)
        m_tree->CollapseAll();
    else
        m_tree->ExpandAll();
}

} // namespace Orsk::FileManager::Feature
