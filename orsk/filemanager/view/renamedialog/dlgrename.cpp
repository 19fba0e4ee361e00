/*
 * Builds the rename dialog, fills its name field and checks the name again whenever that field
 * changes. Build creates the controls, stores the file's name and the text the field opens with,
 * then runs CheckName once itself; later OnNameChanged runs it. CheckName sets both the OK button
 * and the warning from one verdict. The getters compare the controls with the stored start values,
 * and cope with controls that were not built. Options and location are held by pointer, not
 * copied.
 */
#include "orsk/filemanager/view/renamedialog/dlgrename.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "orsk/application/dpiscale.h"
#include "orsk/art/art.h"
#include "orsk/filemanager/view/rename/nonamestaken.h"
#include "orsk/filemanager/view/rename/renamerules.h"

namespace Orsk::FileManager::View {

namespace {

// What the dialog made by class name works with.
const CDlgRename::SOptions& DefaultOptions()
{
    // Both objects are static because the options keep a pointer to the lookup, and the dialog
    // keeps one to the options.
    static CNoNamesTaken lookup;
    static const CDlgRename::SOptions options(&lookup, 0, 0);
    return options;
}

const Protocol::FileTransfer::SFileLocation kNoLocation;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CDlgRename, wxDialog);

wxBEGIN_EVENT_TABLE(CDlgRename, wxDialog)
    EVT_TEXT(wxID_ANY, CDlgRename::OnNameChanged)
wxEND_EVENT_TABLE()

CDlgRename::CDlgRename() : m_options(&DefaultOptions()), m_location(&kNoLocation), m_category(-1) {}

// The location is held by its address as well, so the caller's object must outlive the dialog and
// must not be a temporary.
CDlgRename::CDlgRename(const SOptions& options, const Protocol::FileTransfer::SFileLocation& location,
                       const wxString& name, int category)
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Rename", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_options(&options),
      m_location(&location),
      m_category(category)
{
    Build(name);
}

void CDlgRename::BuildCategoryChoice(wxBoxSizer& right, int border)
{
    auto* categoryLabel = new wxStaticText(this, wxID_ANY, "Category", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    right.Add(categoryLabel, 0, wxRIGHT, border);
    right.AddSpacer(DpiScale(5));
    m_categoryChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                    wxDefaultValidator, "choice");
    right.Add(m_categoryChoice, 0, wxRIGHT, border);
    // The flag and both lists are needed. Without one of them the choice stays empty and hidden,
    // and GetCategory falls back to the category passed in.
    const bool categories = (m_options->m_flags & RENAME_CATEGORY) != 0 && m_options->m_categoryIds &&
                            m_options->m_categoryNames;
    if (categories) {
        const std::vector<int>& ids = *m_options->m_categoryIds;
        const wxArrayString& names = *m_options->m_categoryNames;
        for (size_t index = 0; index < names.size(); ++index) {
            m_categoryChoice->Append(names[index]);
            // A category missing from the ids leaves the choice without a selection. Names beyond
            // the end of the ids are listed but match no category.
            if (index < ids.size() && ids[index] == m_category)
                m_categoryChoice->SetSelection(static_cast<int>(index));
        }
    } else {
        categoryLabel->Hide();
        m_categoryChoice->Hide();
    }
}

wxBoxSizer* CDlgRename::BuildWarning(int border)
{
    auto* warning = new wxBoxSizer(wxHORIZONTAL);
    m_warnIcon = new wxStaticBitmap(this, wxID_ANY, Art::GetBitmap16(Art::GetInstance(), ICON_WARNING));
    m_warnText = new wxStaticText(this, wxID_ANY, RenameWarningText(RENAME_WARNING_IN_USE, 0), wxDefaultPosition,
                                  wxDefaultSize, 0, "staticText");
    warning->Add(m_warnIcon, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxLEFT, border);
    warning->Add(m_warnText, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxLEFT | wxRIGHT, border);
    m_warnIcon->Hide();
    m_warnText->Hide();
    return warning;
}

void CDlgRename::Build(const wxString& name)
{
    const int b = DpiScale(20);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(static_cast<int>(b * 1.5));
    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    fields->Add(left);
    fields->AddSpacer(DpiScale(10));
    fields->Add(right);
    main->Add(fields);

    left->Add(new wxStaticText(this, wxID_ANY, "File Name", wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
              wxLEFT | wxRIGHT, b);
    left->AddSpacer(DpiScale(5));
    // No length limit and no character filter of the field's own: a name pasted or typed too
    // long is shown whole and the dialog says what is wrong, rather than cutting it.
    m_nameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, DpiScaleSize(150, -1), 0,
                                wxDefaultValidator, "text");
    left->Add(m_nameText, 0, wxLEFT, b);

    BuildCategoryChoice(*right, b);

    main->Add(BuildWarning(b));

    main->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, b);
    SetSizerAndFit(main);
    Centre(wxBOTH);

    m_name = name;
    m_initialText = RenameInitialText(name, m_options->m_maxLength);
    m_nameText->ChangeValue(m_initialText);
    m_nameText->SetFocus();
    m_nameText->SelectAll();
    // ChangeValue sends no text event, so the first check has to be made here, once m_initialText
    // is set.
    CheckName();
}

wxString CDlgRename::GetNewName() const
{
    const wxString typed = m_nameText ? m_nameText->GetValue() : wxString();
    // The texts are compared, not whether the user typed: if "Brass (live)" opened as "Brass",
    // typing "Brasso" and going back to "Brass" gives "Brass (live)" again.
    return typed == m_initialText ? m_name : typed;
}

int CDlgRename::GetCategory() const
{
    const int selection = m_categoryChoice ? m_categoryChoice->GetSelection() : wxNOT_FOUND;
    const std::vector<int>* ids = m_options->m_categoryIds;
    // With ids {3, 7} and three names, picking the third gives index 2, which is past the ids, so
    // the file's current category is returned.
    if (selection == wxNOT_FOUND || !ids || static_cast<size_t>(selection) >= ids->size())
        return m_category;
    return (*ids)[static_cast<size_t>(selection)];
}

bool CDlgRename::IsChanged() const
{
    return (m_nameText && m_nameText->GetValue() != m_initialText) || GetCategory() != m_category;
}

bool CDlgRename::IsWarningShown() const { return m_warnText && m_warnText->IsShown(); }

// The label keeps its last text while hidden, and starts with the one for a name in use, so
// IsWarningShown tells whether the text applies.
wxString CDlgRename::GetWarningText() const { return m_warnText ? m_warnText->GetLabel() : wxString(); }

void CDlgRename::OnNameChanged(wxCommandEvent& event)
{
    event.Skip();
    // The event table takes text events from any child window, so the sender is compared before
    // the name is checked.
    if (event.GetEventObject() == m_nameText)
        CheckName();
}

void CDlgRename::CheckName()
{
    // The field as it opened keeps the file's own name, which needs no check: a category
    // alone may change on "Brass (live)" beside a "Brass", or on a name the instrument gave.
    const SRenameVerdict verdict =
        m_nameText->GetValue() == m_initialText && !m_initialText.empty()
            ? SRenameVerdict{true, RENAME_WARNING_NONE}
            : CheckRename(m_nameText->GetValue(), m_options->m_flags, m_options->m_maxLength, *m_options->m_lookup,
                          *m_location);
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(verdict.okEnabled);
    const bool shown = verdict.warning != RENAME_WARNING_NONE;
    if (shown)
        m_warnText->SetLabel(RenameWarningText(verdict.warning, m_options->m_maxLength, verdict.letter));
    m_warnIcon->Show(shown);
    m_warnText->Show(shown);
    // Layout places the controls with or without the warning, and Fit then sizes the dialog to
    // them, so it grows for a warning and shrinks again after it.
    Layout();
    Fit();
}

} // namespace Orsk::FileManager::View
