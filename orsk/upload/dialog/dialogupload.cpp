/*
 * Runs the upload dialog around a CUploadChoice: the constructor builds the window from the XRC
 * resource, Setup fills the choice and the controls, and the caller reads the choice after
 * ShowModal returns. User events travel one way round: a handler reads the controls into the
 * choice, the choice applies its rules, and ShowChoice writes the result back. The controls
 * therefore hold no state of their own that matters. Setup has to run before the dialog is shown,
 * because the Upload button stays disabled until then.
 */
#include "orsk/upload/dialog/dialogupload.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

#include "orsk/art/art.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/widget/statictext.h"

namespace Orsk::Upload {

wxIMPLEMENT_DYNAMIC_CLASS(CDialogUpload, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(CDialogUpload, wxDialog)
    EVT_CLOSE(CDialogUpload::OnClose)
    EVT_BUTTON(XRCID("ID_BUTTON_UPLOAD"), CDialogUpload::OnUpload)
    EVT_BUTTON(XRCID("ID_BUTTON_CANCEL"), CDialogUpload::OnCancel)
    EVT_COMBOBOX(XRCID("ID_COMBOBOX_SOURCE"), CDialogUpload::OnSourceChanged)
    EVT_RADIOBUTTON(XRCID("ID_RADIOBUTTON_SELECTION"), CDialogUpload::OnSourceChanged)
    EVT_RADIOBUTTON(XRCID("ID_RADIOBUTTON_BANK"), CDialogUpload::OnSourceChanged)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// Looks the partition up by index in the connected model, with the null partition standing in when
// no product is connected. The index is tested before the cast, since -1 would turn into a huge
// unsigned number.
const Product::SPartition& ModelPartition(int index)
{
    const Product::CProductBase* product = Product::GetProduct();
    if (!product || index < 0)
        return Product::SPartition::GetNull();
    return product->GetPartitionByIndex(static_cast<unsigned>(index));
}

} // namespace

// Needed by wxWidgets' dynamic class creation; it loads no resource, so the control pointers stay
// null.
CDialogUpload::CDialogUpload() : m_choice(UPLOAD_TO_FILES, "sound", wxString(), wxString(), false) {}

CDialogUpload::CDialogUpload(wxWindow* parent, EUploadMode mode, int partition, const wxString& itemNoun,
                             const wxString& usedNoun, const wxString& titleStem, bool withDependencies)
    : m_partitionId(partition), m_choice(mode, itemNoun, usedNoun, titleStem, withDependencies)
{
    // Keeps command events of the dialog's controls from travelling on to the parent window's
    // handlers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    // Must come before CreateControls, which hands GetParent() to the resource loader.
    SetParent(parent);
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // Set after loading, so that it replaces a title that the resource brings along.
    SetTitle(m_choice.GetTitle());
}

void CDialogUpload::CreateControls()
{
    if (!wxXmlResource::Get()->LoadDialog(this, GetParent(), "ID_DIALOG_BUNDLE_UPLOAD"))
        wxFAIL_MSG("Missing wxXmlResource::Get()->Load() in OnInit()?");
    m_radioSelection = XRCCTRL(*this, "ID_RADIOBUTTON_SELECTION", wxRadioButton);
    m_radioBank = XRCCTRL(*this, "ID_RADIOBUTTON_BANK", wxRadioButton);
    m_sourceCombo = XRCCTRL(*this, "ID_COMBOBOX_SOURCE", wxComboBox);
    m_titleText = XRCCTRL(*this, "ID_TEXT_TITLE", Widget::CStaticText);
    m_headerText = XRCCTRL(*this, "ID_TEXT_HEADER", Widget::CStaticText);
    m_bitmap = XRCCTRL(*this, "ID_STATIC_BITMAP", wxStaticBitmap);
    m_uploadButton = XRCCTRL(*this, "ID_BUTTON_UPLOAD", wxButton);
    // Without its resource the dialog has nothing to show; it can still be closed.
    if (!m_radioSelection || !m_radioBank || !m_sourceCombo || !m_titleText || !m_headerText || !m_bitmap ||
        !m_uploadButton)
        return;
    m_titleText->SetLabel(m_choice.GetTitle());
    m_titleText->SetBold(true);
    m_headerText->SetLabel(m_choice.GetHeader());
    const wxBitmap& picture = Art::GetBitmap48(Art::GetInstance(), m_choice.GetIcon(ModelPartition(m_partitionId)));
    m_bitmap->SetBitmap(picture);
    m_bitmap->SetMinSize(picture.GetLogicalSize());
    // Nothing can be uploaded until Setup has filled the choice; ShowChoice then enables the
    // button if the source holds files.
    m_uploadButton->Disable();
    // Makes the Esc key act as the Cancel button, so it ends in OnCancel and yields ANSWER_CANCEL.
    SetEscapeId(XRCID("ID_BUTTON_CANCEL"));
    Layout();
    // Wrapping needs the width the sizer gave the text, which is known only after Layout.
    m_headerText->Wrap(m_headerText->GetSize().GetWidth());
}

void CDialogUpload::Setup(const FileManager::CPartition& live,
                          const std::vector<Protocol::FileTransfer::SFileLocation>& selection, int currentBank)
{
    const Product::CProductBase* product = Product::GetProduct();
    const Product::SPartition& model =
        product ? product->GetPartition(live.GetName()) : Product::SPartition::GetNull();
    m_choice.Setup(model, live, selection, currentBank);
    if (!m_sourceCombo)
        return;
    m_sourceCombo->Clear();
    // Appended in entry order, so an index in the combo box is also an index into the choice's
    // entries; OnSourceChanged relies on this.
    for (const CUploadChoice::SEntry& entry : m_choice.GetEntries())
        m_sourceCombo->Append(entry.label);
    if (!m_choice.GetEntries().empty())
        m_sourceCombo->SetSelection(m_choice.GetEntry());
    // At least the resource's width, and wide enough that no entry's count is cut off by
    // the arrow.
    const int resourceWidth = m_sourceCombo->GetMinSize().GetWidth();
    m_sourceCombo->SetMinSize(wxDefaultSize);
    // The best size is cached, so it is dropped to make GetBestSize measure the entries just
    // appended. With a resource width of 150 and a best width of 190 the combo box gets 190; with
    // a best width of 120 it stays at 150.
    m_sourceCombo->InvalidateBestSize();
    m_sourceCombo->SetMinSize(wxSize(std::max(resourceWidth, m_sourceCombo->GetBestSize().GetWidth()), -1));
    m_radioSelection->SetLabel(m_choice.GetSelectionLabel());
    m_radioSelection->Enable(m_choice.IsSelectionAllowed());
    ShowChoice();
    // The combo box may have grown, so the dialog's minimum size is worked out again.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
}

// Setting a radio button from code sends no event, so this does not lead back into
// OnSourceChanged.
void CDialogUpload::ShowChoice()
{
    if (m_choice.IsBankSource())
        m_radioBank->SetValue(true);
    else
        m_radioSelection->SetValue(true);
    m_sourceCombo->Enable(m_choice.IsBankSource());
    m_uploadButton->Enable(m_choice.CanUpload());
}

// Ends the modal loop with the dialog's own answer, so that closing the window and pressing Cancel
// look the same to the caller.
void CDialogUpload::OnClose(wxCloseEvent&) { EndModal(ANSWER_CANCEL); }

void CDialogUpload::OnUpload(wxCommandEvent&) { EndModal(ANSWER_UPLOAD); }

void CDialogUpload::OnCancel(wxCommandEvent&) { EndModal(ANSWER_CANCEL); }

// Serves both radio buttons and the combo box by reading all of them again. The choice may refuse
// a value, for example the index -1 of a combo box without a selection, and ShowChoice then puts
// the controls back in step with it.
void CDialogUpload::OnSourceChanged(wxCommandEvent&)
{
    if (!m_sourceCombo)
        return;
    m_choice.SetBankSource(m_radioBank->GetValue());
    m_choice.SetEntry(m_sourceCombo->GetSelection());
    ShowChoice();
}

} // namespace Orsk::Upload
