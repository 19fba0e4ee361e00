/*
 * Presents a bank download and passes the user's input to m_choice, which decides what is shown
 * and allowed. Event handlers first change the choice and then call RefreshControls, which copies
 * its state back into the controls, so the widgets hold no decisions of their own. The details
 * tree is built on demand: m_detailsBuilt marks it as current and is cleared when the source or
 * destination changes. The conversion base class reports through ShowStatus, EnableControls and
 * OnFilesReady, and the handlers that end the dialog or browse check IsWorking first.
 */
#include "orsk/filemanager/feature/dialogs/bankdownload/dlgbankdownload.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "orsk/application/dpiscale.h"
#include "orsk/art/art.h"
#include "orsk/filemanager/feature/dialogs/bankdownload/treectrlbank.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/widget/statictext.h"

namespace Orsk::FileManager::Feature {

namespace {

// Can still be null, for instance with neither a parent nor an application object.
wxWindow* ParentOr(wxWindow* parent) { return parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr); }

} // namespace

CDlgBankDownload::CDlgBankDownload(wxWindow* parent, ICommandEx& command, Prompt::IPrompt& prompt,
                                   const Codec::SEncoderInfo& creator, const CLocalFileCollection& files,
                                   const IBankDownloadDialog::SRequest& request, bool replace)
    : wxDialog(ParentOr(parent), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("dialog")),
      Util::CDlgTranscodeBase(command, static_cast<int>(request.partition), prompt, creator),
      m_choice(command, prompt, request.partition, request.bank, request.noun, replace),
      m_minSize(DpiScaleSize(550, 200))
{
    // Set here and not in the wxDialog initializer, because bases are constructed before m_choice,
    // which supplies the title.
    SetTitle(m_choice.GetTitle());
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddHeader(*top, command, static_cast<int>(request.partition));
    AddSource(*top);
    AddDestination(*top);
    AddWarning(*top);
    AddButtons(*top);
    AddDetails(*top);

    SetSizer(top);
    SetMinSize(m_minSize);
    Fit();
    // The buttons use the dialog's own ids instead of wxID_CANCEL and wxID_OK, so wxDialog has to
    // be told which one Escape stands for and which one affirms.
    SetEscapeId(ID_CANCEL);
    SetAffirmativeId(ID_DOWNLOAD);
    BindEvents();

    // The first refresh fills and fits the dialog so that it is centred at a real size; the second
    // shows what the choice made of the files.
    RefreshControls();
    CentreOnParent();
    m_choice.SetSourceFiles(files);
    RefreshControls();
    Raise();
}

// The partition's icon, the title and what the dialog does.
void CDlgBankDownload::AddHeader(wxBoxSizer& top, ICommandEx& command, int partition)
{
    const int border = DpiScale(10);
    const View::EIcon icon = Util::ModelPartition(command, partition).GetIcon();
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(new wxStaticBitmap(this, wxID_ANY, Art::GetBitmap48(Art::GetInstance(), icon)), 0, wxALL, border);
    auto* headerTexts = new wxBoxSizer(wxVERTICAL);
    auto* title = new Widget::CStaticText(this, wxID_ANY, m_choice.GetTitle());
    title->SetBold(true);
    headerTexts->Add(title, 0, wxBOTTOM, border / 2);
    m_description = new wxStaticText(this, ID_DESCRIPTION, m_choice.GetDescription());
    // The wrap width leaves room for the icon and borders: at a scale of 1 it is 550 - 100 = 450
    // pixels.
    m_description->Wrap(m_minSize.GetWidth() - DpiScale(100));
    headerTexts->Add(m_description, 0, wxEXPAND);
    header->Add(headerTexts, 1, wxTOP | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_VERTICAL, border);
    top.Add(header, 0, wxEXPAND);
}

void CDlgBankDownload::AddSource(wxBoxSizer& top)
{
    const int border = DpiScale(10);
    auto* source = new wxStaticBoxSizer(wxVERTICAL, this, wxS("Source"));
    // Starts empty; RefreshControls writes the choice's source text here, and ShowStatus replaces
    // it for the time being.
    m_source = new Widget::CStaticText(this, ID_SOURCE_TEXT, wxString());
    source->Add(m_source, 0, wxALL | wxEXPAND, border / 2);
    auto* browse = new wxBoxSizer(wxHORIZONTAL);
    browse->AddStretchSpacer();
    m_browseLabel = new wxStaticText(this, ID_BROWSE_LABEL, wxS("Browse for"));
    browse->Add(m_browseLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border / 2);
    m_files = new wxButton(this, ID_FILES, wxS("Files..."));
    browse->Add(m_files, 0, wxRIGHT, border / 2);
    m_folder = new wxButton(this, ID_FOLDER, wxS("Folder..."));
    browse->Add(m_folder, 0);
    source->Add(browse, 0, wxEXPAND | wxALL, border / 2);
    top.Add(source, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
}

void CDlgBankDownload::AddDestination(wxBoxSizer& top)
{
    const int border = DpiScale(10);
    auto* destination = new wxStaticBoxSizer(wxVERTICAL, this, wxS("Destination"));
    // wxRB_GROUP opens a new group and the next radio button joins it, so the two exclude each
    // other. Keep them created in this order, with no other radio button between.
    m_add = new wxRadioButton(this, ID_ADD, wxS("Add to bank"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    destination->Add(m_add, 0, wxALL, border / 2);
    m_replace = new wxRadioButton(this, ID_REPLACE, wxS("Replace the entire contents of bank"));
    destination->Add(m_replace, 0, wxALL, border / 2);
    m_banks = new wxChoice(this, ID_BANKS);
    destination->Add(m_banks, 0, wxALL | wxEXPAND, border / 2);
    top.Add(destination, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
}

// Hidden until the choice has something to warn about.
void CDlgBankDownload::AddWarning(wxBoxSizer& top)
{
    const int border = DpiScale(10);
    auto* warning = new wxBoxSizer(wxHORIZONTAL);
    m_warningIcon = new wxStaticBitmap(this, ID_WARNING_ICON, Art::GetBitmap16(Art::GetInstance(), View::ICON_WARNING));
    warning->Add(m_warningIcon, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, border / 2);
    m_warning = new wxStaticText(this, ID_WARNING, wxString());
    warning->Add(m_warning, 1, wxALIGN_CENTER_VERTICAL);
    top.Add(warning, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    m_warningIcon->Hide();
    m_warning->Hide();
}

void CDlgBankDownload::AddButtons(wxBoxSizer& top)
{
    const int border = DpiScale(10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_details = new wxButton(this, ID_DETAILS, wxS("Show Details >>"));
    buttons->Add(m_details, 0, wxALL, border);
    buttons->AddStretchSpacer();
    m_download = new wxButton(this, ID_DOWNLOAD, wxS("Download"));
    buttons->Add(m_download, 0, wxTOP | wxBOTTOM, border);
    m_cancel = new wxButton(this, ID_CANCEL, wxS("Cancel"));
    buttons->Add(m_cancel, 0, wxALL, border);
    top.Add(buttons, 0, wxEXPAND);
}

// Hidden until "Show Details >>".
void CDlgBankDownload::AddDetails(wxBoxSizer& top)
{
    const int border = DpiScale(10);
    const int detailsWidth = m_minSize.GetWidth() - DpiScale(100);
    m_line = new wxStaticLine(this);
    top.Add(m_line, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    // Summary and tree share one width; the tree is half as high, so 450 by 225 pixels at a scale
    // of 1.
    m_summary = new wxStaticText(this, ID_DETAILS_SUMMARY, wxString(), wxDefaultPosition, wxSize(detailsWidth, -1));
    top.Add(m_summary, 0, wxLEFT | wxRIGHT | wxTOP, border);
    m_tree = new CTreeCtrlBank(this, ID_TREE, wxDefaultPosition, wxSize(detailsWidth, detailsWidth / 2),
                               wxTR_HAS_BUTTONS | wxTR_TWIST_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE |
                                   wxTR_HIDE_ROOT);
    m_tree->SetImageList(Art::GetImageList(Art::GetInstance()));
    // The one item of the outer sizer with a proportion, so the tree takes the extra height when
    // the user enlarges the dialog.
    top.Add(m_tree, 1, wxEXPAND | wxALL, border);
    m_line->Hide();
    m_summary->Hide();
    m_tree->Hide();
}

void CDlgBankDownload::BindEvents()
{
    Bind(wxEVT_CLOSE_WINDOW, &CDlgBankDownload::OnClose, this);
    Bind(wxEVT_BUTTON, &CDlgBankDownload::OnDownload, this, ID_DOWNLOAD);
    Bind(wxEVT_BUTTON, &CDlgBankDownload::OnCancel, this, ID_CANCEL);
    Bind(wxEVT_BUTTON, &CDlgBankDownload::OnToggleDetails, this, ID_DETAILS);
    Bind(wxEVT_BUTTON, &CDlgBankDownload::OnFolder, this, ID_FOLDER);
    Bind(wxEVT_BUTTON, &CDlgBankDownload::OnFiles, this, ID_FILES);
    Bind(wxEVT_CHOICE, &CDlgBankDownload::OnDestinationChanged, this, ID_BANKS);
    // Bound without an id to serve both radio buttons; the handler tells them from the bank list
    // by the event's id.
    Bind(wxEVT_RADIOBUTTON, &CDlgBankDownload::OnDestinationChanged, this);
}

void CDlgBankDownload::RefreshControls()
{
    // Holds back repainting until the method returns, so the many changes below appear as one.
    wxWindowUpdateLocker freeze(this);
    const bool empty = m_choice.IsSourceEmpty();
    // Browsing is offered only while there is no source; once files are set, these controls
    // disappear and the details become available.
    m_browseLabel->Show(empty);
    m_files->Show(empty);
    m_folder->Show(empty);
    m_details->Enable(!empty);

    // The list is refilled only if its rows differ. Comparing the counts first also keeps the
    // index valid for both sides: with 3 items against 4 rows the loop does not start.
    const std::vector<wxString>& rows = m_choice.GetBankRows();
    bool same = m_banks->GetCount() == rows.size();
    for (size_t row = 0; same && row < rows.size(); ++row)
        same = m_banks->GetString(static_cast<unsigned>(row)) == rows[row];
    if (!same) {
        m_banks->Clear();
        for (const wxString& row : rows)
            m_banks->Append(row);
    }
    // Comes after the refill because Clear drops the selection. Setting a selection or radio value
    // from code sends no event, so OnDestinationChanged is not entered again.
    m_banks->SetSelection(m_choice.GetSelectedRow());
    m_banks->Enable(m_choice.IsBankListEnabled());
    m_replace->SetValue(m_choice.IsReplaceChecked());
    m_add->SetValue(!m_choice.IsReplaceChecked());

    m_download->Enable(m_choice.IsDownloadEnabled());
    const wxString& warning = m_choice.GetWarning();
    // The label is set afresh before each Wrap, which works by inserting line breaks into the
    // current text.
    m_warning->SetLabel(warning);
    m_warning->Wrap(m_minSize.GetWidth() - DpiScale(60));
    m_warning->Show(!warning.empty());
    m_warningIcon->Show(!warning.empty());
    m_source->SetLabel(m_choice.GetSourceText());
    BuildDetailsTree();
    FitToContents();
}

void CDlgBankDownload::FitToContents()
{
    Layout();
    // Resizes the dialog to its visible controls but also makes that size the minimum, so
    // m_minSize is set again afterwards. Call this after showing or hiding controls.
    GetSizer()->SetSizeHints(this);
    SetMinSize(m_minSize);
    Refresh();
}

void CDlgBankDownload::BuildDetailsTree()
{
    // Does nothing while the details are hidden or the tree is current, which makes it cheap to
    // call from every refresh. Hiding and showing the details again reuses the tree.
    if (!m_detailsShown || m_detailsBuilt)
        return;
    m_detailsBuilt = true;
    const CBankDownloadChoice::SDetails details = m_choice.BuildDetails();
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot(wxS("Bank Root"), View::ICON_FOLDER, -1, new wxTreeItemData);
    // Runs parallel to details.items, so a parent index finds its tree item. A parent must
    // therefore precede its children: with parents -1, 0, 0, -1 the second and third items go
    // under the first, and the others under the root.
    std::vector<wxTreeItemId> items;
    for (const CBankDownloadChoice::SDetailItem& detail : details.items) {
        const wxTreeItemId parent = detail.parent < 0 ? root : items[static_cast<size_t>(detail.parent)];
        const wxTreeItemId item = m_tree->AppendItem(parent, detail.label, detail.icon, detail.icon, new wxTreeItemData);
        if (detail.grey)
            m_tree->SetItemTextColour(item, wxColour(128, 128, 128));
        items.push_back(item);
    }
    m_summary->SetLabel(details.summary);
}

void CDlgBankDownload::ShowStatus(const wxString& text)
{
    m_source->SetLabel(text);
    Layout();
}

void CDlgBankDownload::EnableControls(bool enable)
{
    // The warning line doubles as the wait notice. Enabling hides it, and the choice's own warning
    // returns with the next RefreshControls.
    const wxString text = enable ? wxString() : wxString(wxS("Please wait for sample conversion to complete"));
    m_warning->SetLabel(text);
    m_warning->Show(!enable);
    m_warningIcon->Show(!enable);
    m_files->Enable(enable);
    m_folder->Enable(enable);
    m_cancel->Enable(enable);
    FitToContents();
}

void CDlgBankDownload::OnFilesReady(CLocalFileCollection* files)
{
    // Null counts as an empty collection, so the previous source is replaced in either case.
    m_choice.SetSourceFiles(files != nullptr ? *files : CLocalFileCollection());
    // Cleared before the refresh, which would otherwise keep showing the tree of the old source.
    m_detailsBuilt = false;
    RefreshControls();
}

void CDlgBankDownload::OnDownload(wxCommandEvent&)
{
    if (IsWorking() || !m_choice.IsDownloadEnabled())
        return;
    // A declined confirmation closes the dialog as cancelled and does not return to it.
    EndModal(m_choice.ConfirmDownload() ? wxID_OK : wxID_CANCEL);
}

void CDlgBankDownload::OnCancel(wxCommandEvent&)
{
    if (!IsWorking())
        EndModal(wxID_CANCEL);
}

void CDlgBankDownload::OnClose(wxCloseEvent& event)
{
    if (IsWorking()) {
        // Vetoing keeps the dialog alive while a conversion is still using it.
        event.Veto();
        return;
    }
    EndModal(wxID_CANCEL);
}

void CDlgBankDownload::OnToggleDetails(wxCommandEvent&)
{
    m_detailsShown = !m_detailsShown;
    // Must follow the flip, since BuildDetailsTree returns early while m_detailsShown is false.
    // The tree is thus filled before it becomes visible and the dialog is refitted.
    BuildDetailsTree();
    m_details->SetLabel(m_detailsShown ? wxS("Hide Details <<") : wxS("Show Details >>"));
    m_line->Show(m_detailsShown);
    m_summary->Show(m_detailsShown);
    m_tree->Show(m_detailsShown);
    FitToContents();
}

void CDlgBankDownload::OnFolder(wxCommandEvent&)
{
    if (IsWorking())
        return;
    Prompt::SFolderChoice choice;
    choice.title = CBankDownloadChoice::GetFolderTitle();
    choice.folder = m_command.GetWorkingFolder();
    wxString path;
    // Leaving the folder prompt without a choice keeps the present source.
    if (!m_prompt.ChooseFolder(choice, path))
        return;
    CLocalFileCollection files;
    files.AddPath(path, CLocalFileCollection::ADD_TREE);
    SubmitFiles(files);
}

void CDlgBankDownload::OnFiles(wxCommandEvent&)
{
    if (!IsWorking())
        BrowseFiles(true);
}

void CDlgBankDownload::OnDestinationChanged(wxCommandEvent& event)
{
    if (m_choice.IsConverting())
        return;
    if (event.GetId() == ID_BANKS)
        m_choice.SelectRow(m_banks->GetSelection());
    else
        m_choice.SetReplaceChecked(m_replace->GetValue());
    // The details may depend on bank and mode, so a visible tree is rebuilt by the refresh and a
    // hidden one when next shown.
    m_detailsBuilt = false;
    RefreshControls();
}

} // namespace Orsk::FileManager::Feature
