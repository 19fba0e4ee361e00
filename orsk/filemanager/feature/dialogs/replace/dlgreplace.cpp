/*
 * Lets the user choose a replacement, either from a list of files in a partition or, in substitute
 * mode, by browsing for a local file. The mode decides once, in the constructor, which controls
 * exist; pointers to the others stay null and are tested before use. Handlers store the input in
 * m_choice and then call RefreshTexts, which takes the texts and the action button's state from
 * it. While the conversion base class is busy, the action, Cancel and the close box have no
 * effect.
 */
#include "orsk/filemanager/feature/dialogs/replace/dlgreplace.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"

namespace Orsk::FileManager::Feature {

namespace {

constexpr int kReplaceBorder = 10;
constexpr int kReplaceTextWidth = 500;

} // namespace

wxSizer* CDlgReplace::BuildChoice(bool substitute, int border)
{
    // Both branches are cast to wxSizer because the conditional operator needs one common type.
    wxSizer* body = substitute ? static_cast<wxSizer*>(new wxStaticBoxSizer(wxVERTICAL, this, "Substitute"))
                               : static_cast<wxSizer*>(new wxBoxSizer(wxVERTICAL));
    m_partitions = new wxChoice(this, ID_PARTITION);
    m_partitions->Append(m_choice.GetPartitionNames());
    m_partitions->SetSelection(m_choice.GetPartitionPosition());
    // With no partitions to offer, the control is still created but hidden, so other code can use
    // the pointer without a test.
    m_partitions->Show(!m_choice.GetPartitionNames().empty());
    body->Add(m_partitions, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, border);
    if (substitute) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_browse = new wxButton(this, ID_BROWSE, "Browse");
        row->Add(m_browse, 0, wxALL, border);
        m_fileStatus = new wxStaticText(this, ID_FILE_STATUS, "No file selected.");
        row->Add(m_fileStatus, 1, wxALL | wxALIGN_CENTER_VERTICAL, border);
        body->Add(row, 0, wxEXPAND);
    } else {
        m_chooseText = new wxStaticText(this, ID_CHOOSE_TEXT, wxString());
        body->Add(m_chooseText, 0, wxLEFT | wxRIGHT, border);
        m_files = new wxListBox(this, ID_FILES, wxDefaultPosition, FromDIP(wxSize(kReplaceTextWidth, 250)));
        body->Add(m_files, 1, wxALL | wxEXPAND, border);
    }
    return body;
}

wxSizer* CDlgReplace::BuildButtons(int border)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_action = new wxButton(this, ID_ACTION, m_choice.GetActionLabel());
    // Disabled until RefreshTexts asks the choice whether there is something to act on.
    m_action->Disable();
    buttons->Add(m_action, 0, wxALL, border);
    m_cancel = new wxButton(this, ID_CANCEL, "Cancel");
    buttons->Add(m_cancel, 0, wxTOP | wxBOTTOM | wxRIGHT, border);
    return buttons;
}

CDlgReplace::CDlgReplace(wxWindow* parent, ICommandEx& command, Prompt::IPrompt& prompt,
                         const Codec::SEncoderInfo& creator, const IReplaceDialogs::SRequest& request)
    : wxDialog(parent ? parent : wxTheApp->GetTopWindow(), wxID_ANY,
               request.mode == IReplaceDialogs::MODE_SUBSTITUTE ? "Substitute" : "Relink", wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      Util::CDlgTranscodeBase(command, request.partition, prompt, creator), m_choice(command, request)
{
    const int border = FromDIP(kReplaceBorder);
    const int width = FromDIP(kReplaceTextWidth);
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
              wxALL, border);
    m_message = new wxStaticText(this, ID_MESSAGE, wxString(), wxDefaultPosition, wxSize(width, -1));
    head->Add(m_message, 1, wxALL | wxEXPAND, border);
    top->Add(head, 0, wxEXPAND);

    const bool substitute = request.mode == IReplaceDialogs::MODE_SUBSTITUTE;
    wxSizer* body = BuildChoice(substitute, border);
    // The group box draws its frame at its edge and gets a margin on both sides; the plain sizer's
    // controls bring their own borders.
    top->Add(body, 1, wxEXPAND | (substitute ? wxLEFT | wxRIGHT : 0), substitute ? border : 0);

    top->Add(BuildButtons(border), 0, wxEXPAND);
    SetSizerAndFit(top);
    // Needed because the buttons do not use the standard wxID_CANCEL and wxID_OK.
    SetEscapeId(ID_CANCEL);
    SetAffirmativeId(ID_ACTION);

    // Bound by id for both modes alike; an id whose control was not created simply sends no
    // events.
    Bind(wxEVT_BUTTON, &CDlgReplace::OnAction, this, ID_ACTION);
    Bind(wxEVT_BUTTON, &CDlgReplace::OnCancel, this, ID_CANCEL);
    Bind(wxEVT_BUTTON, &CDlgReplace::OnBrowse, this, ID_BROWSE);
    Bind(wxEVT_LISTBOX, &CDlgReplace::OnFileSelected, this, ID_FILES);
    Bind(wxEVT_LISTBOX_DCLICK, &CDlgReplace::OnFileActivated, this, ID_FILES);
    Bind(wxEVT_CHOICE, &CDlgReplace::OnPartition, this, ID_PARTITION);
    Bind(wxEVT_CLOSE_WINDOW, &CDlgReplace::OnClose, this);

    FillFiles();
    RefreshTexts();
    Centre();
}

void CDlgReplace::FillFiles()
{
    if (m_files == nullptr)
        return;
    // m_rows is kept in step with the list box, so that a selected index can be turned back into a
    // file location. Replace both together.
    m_rows = m_choice.GetRows();
    m_files->Clear();
    for (const CReplaceChoice::SRow& row : m_rows)
        m_files->Append(row.text);
}

void CDlgReplace::RefreshTexts()
{
    const wxString message = m_choice.GetMessage();
    if (m_message->GetLabel() != message) {
        m_message->SetLabel(message);
        // Wrap writes line breaks into the label itself, so it has to follow a fresh SetLabel.
        m_message->Wrap(FromDIP(kReplaceTextWidth));
    }
    if (m_chooseText != nullptr)
        m_chooseText->SetLabel(m_choice.GetChooseText());
    if (m_fileStatus != nullptr)
        m_fileStatus->SetLabel(m_choice.GetFileStatus());
    m_action->Enable(m_choice.IsActionEnabled());
    Layout();
}

void CDlgReplace::ShowStatus(const wxString& text)
{
    // Without the browse row there is no status text, and the message is dropped.
    if (m_fileStatus != nullptr)
        m_fileStatus->SetLabel(text);
}

void CDlgReplace::EnableControls(bool enable)
{
    m_cancel->Enable(enable);
    // The end of a conversion is not enough to enable the action; the choice must also allow it.
    m_action->Enable(enable && m_choice.IsActionEnabled());
    if (m_browse != nullptr)
        m_browse->Enable(enable);
}

// Null, an empty collection or several files all replace the earlier choice with a CLocalFile
// created from an empty wxString, so an old file does not stay selected.
void CDlgReplace::OnFilesReady(CLocalFileCollection* files)
{
    // Only a single file can replace a sound.
    m_choice.SetLocalFile(files != nullptr && files->Size() == 1 ? files->At(0) : CLocalFile::Create(wxString()));
    RefreshTexts();
}

void CDlgReplace::OnAction(wxCommandEvent&)
{
    // The enabled state is checked again here, so the dialog cannot end with wxID_OK while the
    // choice forbids the action.
    if (!IsBusy() && m_choice.IsActionEnabled())
        EndModal(wxID_OK);
}

void CDlgReplace::OnCancel(wxCommandEvent&)
{
    if (!IsBusy())
        EndModal(wxID_CANCEL);
}

void CDlgReplace::OnClose(wxCloseEvent& event)
{
    if (IsBusy()) {
        event.Veto();
        return;
    }
    EndModal(wxID_CANCEL);
}

void CDlgReplace::OnBrowse(wxCommandEvent&)
{
    BrowseFiles(false);
}

void CDlgReplace::OnFileSelected(wxCommandEvent&)
{
    const int selected = m_files->GetSelection();
    // No selection is passed on as a default location, which keeps wxNOT_FOUND, a negative value,
    // from being used as an index into m_rows.
    m_choice.Select(selected == wxNOT_FOUND ? Protocol::FileTransfer::SFileLocation()
                                            : m_rows[static_cast<size_t>(selected)].location);
    RefreshTexts();
}

void CDlgReplace::OnFileActivated(wxCommandEvent& event)
{
    // Stores the row in the choice first, so that the check below applies to the row just
    // double-clicked.
    OnFileSelected(event);
    if (m_choice.IsActionEnabled())
        EndModal(wxID_OK);
}

void CDlgReplace::OnPartition(wxCommandEvent&)
{
    // The position is set before the list is refilled, because GetRows is then asked for the new
    // partition's files; the texts come last.
    m_choice.SetPartitionPosition(m_partitions->GetSelection());
    FillFiles();
    RefreshTexts();
}

} // namespace Orsk::FileManager::Feature
