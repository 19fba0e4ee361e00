#include "orsk/preferences/dialog/dialogprefs.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/prompt/ilauncher.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/sfilechoice.h"
#include "orsk/prompt/smessage.h"
#include "orsk/prompt/smessage.h"

namespace Orsk::Preferences {

namespace {

void MakeBold(wxStaticText* text)
{
    wxFont font = text->GetFont();
    font.MakeBold();
    text->SetFont(font);
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CDialogPrefs, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(CDialogPrefs, wxDialog)
    EVT_CLOSE(CDialogPrefs::OnClose)
    EVT_BUTTON(XRCID("ID_BUTTON_OK"), CDialogPrefs::OnOk)
    EVT_BUTTON(XRCID("ID_BUTTON_CANCEL"), CDialogPrefs::OnCancel)
    EVT_BUTTON(XRCID("ID_BUTTON_LOCATION"), CDialogPrefs::OnChangeLocation)
    EVT_BUTTON(XRCID("ID_BUTTON_DEFAULT"), CDialogPrefs::OnDefaultLocation)
    EVT_BUTTON(XRCID("ID_BUTTON_CLEAR_CACHE"), CDialogPrefs::OnClearCache)
    EVT_BUTTON(XRCID("ID_BUTTON_RESCAN_CACHE"), CDialogPrefs::OnRescanCache)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_CACHE_ENABLE"), CDialogPrefs::OnEnable)
    EVT_COMMAND_SCROLL(XRCID("ID_SLIDER_SIZE_MAX"), CDialogPrefs::OnSlider)
wxEND_EVENT_TABLE()
// clang-format on

void CDialogPrefs::CreateControls(wxWindow* parent)
{
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "ID_DIALOG_PREFS"))
        wxFAIL_MSG("Missing wxXmlResource::Get()->Load() in OnInit()?");
    m_header = XRCCTRL(*this, "ID_TEXT_FILE_CACHE_HEADER", wxStaticText);
    m_notSupported = XRCCTRL(*this, "ID_TEXT_NOT_SUPPORTED", wxStaticText);
    m_locationText = XRCCTRL(*this, "ID_TEXT_LOCATION", wxStaticText);
    m_currentSizeText = XRCCTRL(*this, "ID_TEXT_SIZE_CURRENT", wxStaticText);
    m_maxSizeText = XRCCTRL(*this, "ID_TEXT_SIZE_MAX", wxStaticText);
    m_slider = XRCCTRL(*this, "ID_SLIDER_SIZE_MAX", wxSlider);
    m_enableCheck = XRCCTRL(*this, "ID_CHECKBOX_CACHE_ENABLE", wxCheckBox);
    // Without its resource the dialog has no controls to show or fill.
    if (!m_header || !m_notSupported || !m_locationText || !m_currentSizeText || !m_maxSizeText || !m_slider ||
        !m_enableCheck)
        return;
    // Room for the widest size text, so that the slider beside it stays where it is.
    for (wxStaticText* size : {m_currentSizeText, m_maxSizeText})
        size->SetMinSize(wxSize(std::max(size->GetMinSize().GetWidth(), size->GetTextExtent("100.0 GB").GetWidth()), -1));
    MakeBold(m_header);
    MakeBold(m_notSupported);
    m_notSupported->Hide();
    m_locationText->Bind(wxEVT_LEFT_DOWN, &CDialogPrefs::OnLocationClicked, this);
    SetEscapeId(XRCID("ID_BUTTON_CANCEL"));
    Layout();
    UpdateControls(true);
}

void CDialogPrefs::UpdateControls(bool force)
{
    if (!m_enableCheck)
        return;
    const CPrefsControlState::SChanges changes = m_shown.Update(m_prefs, force);
    if (changes.enabled)
        m_enableCheck->SetValue(m_prefs.enabled);
    if (changes.location)
        m_locationText->SetLabel(m_prefs.location);
    if (changes.currentSize)
        m_currentSizeText->SetLabel(FormatSize(static_cast<uint32_t>(m_prefs.currentSizeMB)));
    if (changes.maxSize) {
        m_maxSizeText->SetLabel(FormatSize(static_cast<uint32_t>(m_prefs.maxSizeMB)));
        m_slider->SetValue(SliderPosition(m_prefs.maxSizeMB));
    }
    // A deeper folder needs the room the layout gives it.
    if (changes.location)
        Layout();
}

void CDialogPrefs::OnClose(wxCloseEvent&) { EndModal(wxID_CANCEL); }

void CDialogPrefs::OnOk(wxCommandEvent&) { EndModal(wxID_OK); }

void CDialogPrefs::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }

// The chosen path is taken as it is: the cache checks and creates its folder when the
// settings are applied.
void CDialogPrefs::OnChangeLocation(wxCommandEvent&)
{
    Prompt::SFolderChoice choice;
    choice.title = "Please select a new folder for the file cache";
    choice.folder = m_prefs.location;
    choice.mustExist = false;
    wxString chosen;
    if (!m_prompt || !m_prompt->ChooseFolder(choice, chosen))
        return;
    m_prefs.location = chosen;
    UpdateControls(false);
}

void CDialogPrefs::OnDefaultLocation(wxCommandEvent&)
{
    m_prefs.location = FileManager::CFileCache::GetDefaultFolder();
    UpdateControls(false);
}

// The actions' results are not reported here: the size shown, measured afresh, tells what
// the cache holds afterwards. Only a clear that has to wait says so, or the size shown would
// seem to say that it did nothing.
void CDialogPrefs::OnClearCache(wxCommandEvent&)
{
    if (!Confirm("Do you want to clear the cache? It will remove all temporary files from the local disk.",
                 "Clear Cache") ||
        !m_fileCache)
        return;
    if (m_fileCache->Clear() == FileManager::CACHE_REFUSED && m_prompt) {
        Prompt::SMessage notice;
        notice.text = "A transfer to the instrument is running and may still need the cached files. The cache "
                      "will be cleared when the transfer has ended.";
        notice.caption = "Clear Cache";
        notice.icon = Prompt::ICON_INFORMATION;
        m_prompt->ShowMessage(notice);
    }
    ShowCurrentSize();
}

void CDialogPrefs::OnRescanCache(wxCommandEvent&)
{
    if (!Confirm("Do you want to re-scan the cache?", "Re-scan Cache") || !m_fileCache)
        return;
    m_fileCache->Rescan();
    ShowCurrentSize();
}

void CDialogPrefs::OnEnable(wxCommandEvent&)
{
    m_prefs.enabled = m_enableCheck->GetValue();
    UpdateControls(false);
}

void CDialogPrefs::OnSlider(wxScrollEvent&)
{
    m_prefs.maxSizeMB = MaxSizeOfSlider(m_slider->GetValue());
    UpdateControls(false);
}

// The folder shown, even one chosen here and not yet applied. A folder that cannot be
// opened simply does not open: there is nothing the dialog could do about it.
void CDialogPrefs::OnLocationClicked(wxMouseEvent&)
{
    if (m_launcher)
        static_cast<void>(m_launcher->OpenDocument(m_prefs.location));
}

bool CDialogPrefs::Confirm(const wxString& text, const wxString& caption)
{
    Prompt::SMessage question;
    question.text = text;
    question.caption = caption;
    question.buttons = Prompt::BUTTONS_OK_CANCEL;
    return m_prompt && m_prompt->ShowMessage(question) == Prompt::ANSWER_OK;
}

void CDialogPrefs::ShowCurrentSize()
{
    m_prefs.currentSizeMB = m_fileCache->GetSizeMB();
    UpdateControls(false);
}

} // namespace Orsk::Preferences
