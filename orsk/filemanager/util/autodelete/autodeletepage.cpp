/*
 * Builds one of two layouts, wizard page or restore body, and fills it from the suggested file
 * list. Construction creates the controls with placeholder texts; Recalculate then reads the list
 * and the chosen option, sets texts, icons and visibility, adjusts the minimum size and reports to
 * the owner. The page holds the list by reference, so the list must outlive it, and whoever
 * changes the list has to call Recalculate again. Choosing a radio button does so by itself.
 */
#include "orsk/filemanager/util/autodelete/autodeletepage.h"

#include <algorithm>

#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

#include "orsk/application/dpiscale.h"
#include "orsk/art/art.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/autodelete/iautodelete.h"
#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"
#include "orsk/widget/statictext.h"

namespace Orsk::FileManager::Util {

namespace {

Widget::CStaticText* Text(wxWindow* parent, int id, const wxString& label, bool bold = false)
{
    auto* text = new Widget::CStaticText(parent, id, label);
    text->SetBold(bold);
    return text;
}

} // namespace

// The owner is not called from here, because it may still be waiting for the pointer to this page.
// It has to call Recalculate once construction is done.
CAutoDeletePage::CAutoDeletePage(CAutoDeleteTexts::EForm form, IAutoDelete* owner, wxWindow* parent,
                                 ICommandEx& command, const CSuggestedFileList& list, const wxString& itemNoun,
                                 const wxString& dependencyNouns)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_texts(form, itemNoun, dependencyNouns), m_form(form), m_owner(owner), m_command(command), m_list(list),
      m_border(DpiScale(10)), m_size(DpiScaleSize(500, 330))
{
    Build(itemNoun);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        // The order matters to the owner: OnSpaceChecked arrives from within Recalculate, before
        // OnOptionChanged.
        Recalculate();
        if (m_owner != nullptr)
            m_owner->OnOptionChanged();
    });
}

wxSizer* CAutoDeletePage::BuildOptionsBox()
{
    Art::SArtCache& art = Art::GetInstance();
    auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
    // wxRB_GROUP starts the group that the next radio button joins, so choosing one clears the
    // other.
    m_manual = new wxRadioButton(options->GetStaticBox(), ID_OPTION_MANUAL,
                                 m_texts.GetOptionLabel(CAutoDeleteTexts::OPTION_MANUAL), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    m_automatic = new wxRadioButton(options->GetStaticBox(), ID_OPTION_AUTOMATIC,
                                    m_texts.GetOptionLabel(CAutoDeleteTexts::OPTION_AUTOMATIC));
    // Removal has to be chosen by the user. SetValue sends no event, so this does not trigger
    // Recalculate.
    m_manual->SetValue(true);
    options->Add(m_manual, 0, wxALL, m_border);
    options->Add(m_automatic, 0, wxALL, m_border);
    auto* explanationRow = new wxBoxSizer(wxHORIZONTAL);
    m_optionsIcon = new wxStaticBitmap(options->GetStaticBox(), wxID_ANY, Art::GetBitmap16(art, View::ICON_TIP));
    explanationRow->Add(m_optionsIcon, 0, wxTOP, 8);
    // The line breaks reserve height until Recalculate sets the real text.
    m_optionExplanation = new Widget::CStaticText(options->GetStaticBox(), ID_OPTION_EXPLANATION, "\n\n");
    explanationRow->Add(m_optionExplanation, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, m_border);
    options->Add(explanationRow, 0, wxEXPAND | wxALL, m_border);
    m_deleteList = new wxListBox(options->GetStaticBox(), ID_DELETE_LIST, wxDefaultPosition,
                                 wxSize(-1, DpiScale(90)), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    options->Add(m_deleteList, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, m_border);
    return options;
}

// The wizard puts the explanation and the need list in the column under its title. The restore
// form puts them in a row of their own with a details icon, so m_detailsIcon stays null in the
// wizard.
void CAutoDeletePage::Build(const wxString&)
{
    const bool wizard = m_form == CAutoDeleteTexts::FORM_WIZARD;
    Art::SArtCache& art = Art::GetInstance();
    auto* page = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(new wxStaticBitmap(this, wxID_ANY,
                                   Art::GetBitmap48(art, wizard ? View::ICON_BUNDLE : View::ICON_MISSING_DATA)),
                0, wxTOP, m_border);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    if (wizard) {
        titleRow->Add(Text(this, wxID_ANY, m_texts.GetItemTitle() + " Bundle Download", true));
        titleRow->AddStretchSpacer();
        titleRow->Add(Text(this, wxID_ANY, "Page 2 of 2", true));
    } else {
        auto* title = Text(this, wxID_ANY, "Additional free memory required on your Ulvo Keyboard", true);
        // Beside the 48-pixel icon and its borders.
        title->Wrap(m_size.GetWidth() - DpiScale(48) - 4 * m_border);
        titleRow->Add(title, 1, wxEXPAND);
    }
    column->Add(titleRow, 0, wxEXPAND | wxTOP, m_border);
    header->Add(column, 1, wxEXPAND | wxLEFT, m_border);
    // The part holding the texts takes the spare height: the header in the wizard, the details row
    // added further down in the restore form.
    page->Add(header, wizard ? 1 : 0, wxEXPAND | wxLEFT | wxRIGHT, m_border);

    m_explanation = Text(this, ID_EXPLANATION, "\n\n");
    m_needList = Text(this, ID_NEED_LIST, "\n\n\n", true);
    if (wizard) {
        column->Add(m_explanation, 0, wxEXPAND | wxTOP | wxBOTTOM, m_border);
        column->Add(m_needList, 0, wxRIGHT, 8);
    } else {
        auto* details = new wxBoxSizer(wxHORIZONTAL);
        auto* iconColumn = new wxBoxSizer(wxVERTICAL);
        iconColumn->SetMinSize(wxSize(85, -1));
        m_detailsIcon = new wxStaticBitmap(this, wxID_ANY, Art::GetBitmap16(art, View::ICON_TIP));
        iconColumn->Add(m_detailsIcon, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, m_border);
        details->Add(iconColumn);
        auto* texts = new wxBoxSizer(wxVERTICAL);
        texts->Add(m_explanation, 0, wxEXPAND | wxTOP | wxBOTTOM, m_border);
        texts->Add(m_needList, 0, wxRIGHT, 8);
        details->Add(texts, 1, wxEXPAND);
        page->Add(details, 1, wxEXPAND | wxLEFT | wxRIGHT, m_border);
    }

    page->Add(BuildOptionsBox(), 0, wxEXPAND | wxALL, m_border);

    SetSizer(page);
    SetSize(m_size);
    SetMinSize(m_size);
}

void CAutoDeletePage::SetIcon(wxStaticBitmap* icon, View::EIcon index)
{
    // Accepts null because an icon may not exist in the form being shown.
    if (icon != nullptr)
        icon->SetBitmap(Art::GetBitmap16(Art::GetInstance(), index));
}

void CAutoDeletePage::FillDeleteList()
{
    wxArrayString rows;
    for (const SSuggestedFile& file : m_list.GetSuggested()) {
        // The partition may be gone by now; its name is then shown as a question mark.
        const CPartition* live = std::as_const(m_command).GetPartition(file.GetPartition());
        // The size is divided by 1024 * 1024, so 1572864 bytes read as 1.5 MB.
        wxString row = wxString::Format("%s (%s, %.1f MB)", file.name, live ? live->GetName() : wxString("?"),
                                        static_cast<double>(file.fileSize) / 1048576.0);
        wxString users;
        for (const SSuggestedFile::SUser& user : file.users)
            users += (users.empty() ? "" : ", ") + user.name;
        // With two users A and B the row ends in " - used by A, B".
        row += users.empty() ? wxString(" - not used") : " - used by " + users;
        rows.push_back(row);
    }
    // Set replaces the earlier rows, so repeated calls do not pile up.
    m_deleteList->Set(rows);
}

CAutoDeleteTexts::EOption CAutoDeletePage::GetOption() const
{
    // The two buttons exclude each other, so asking one of them is enough.
    return m_manual->GetValue() ? CAutoDeleteTexts::OPTION_MANUAL : CAutoDeleteTexts::OPTION_AUTOMATIC;
}

bool CAutoDeletePage::IsDownloadOnly() const
{
    return m_form == CAutoDeleteTexts::FORM_WIZARD && GetOption() == CAutoDeleteTexts::OPTION_MANUAL;
}

void CAutoDeletePage::Recalculate()
{
    // Leaves before Freeze, so no Thaw is owed, and the owner hears nothing about an empty list.
    if (m_list.GetCount() == 0)
        return;
    // Hides the intermediate states while texts and visibility change. Each Freeze needs its Thaw,
    // so no return may be added between here and the end.
    Freeze();
    // A shortfall means that even removing all the suggested files frees too little. Whether the
    // user may go on depends on the option as well, hence the separate ok.
    const bool shortfall = m_list.CannotFreeEnough();
    const CAutoDeleteTexts::EOption option = GetOption();
    const bool ok = m_texts.MayProceed(shortfall, option);
    // The wizard has no details icon, so its options icon carries the warning; the restore form
    // hides that one when not ok and uses the details icon.
    SetIcon(m_form == CAutoDeleteTexts::FORM_WIZARD ? m_optionsIcon : m_detailsIcon,
            ok ? View::ICON_TIP : View::ICON_WARNING);
    // Unscaled, the page is 500 wide, which gives 500 - 160 = 340 here and 500 - 20 - 100 = 380
    // for the option text.
    const int textWidth = m_size.GetWidth() - 160;
    const int optionWidth = m_size.GetWidth() - 2 * m_border - 100;
    // The wizard keeps its explanation and tells a shortfall in place of the option's explanation.
    // The restore form shows the shortfall as its only text; the need list keeps its old label but
    // is hidden below.
    if (m_form == CAutoDeleteTexts::FORM_WIZARD || ok) {
        m_explanation->SetLabel(m_texts.GetExplanation());
        m_needList->SetLabel(m_texts.GetNeedList(m_command, m_list));
        m_optionExplanation->SetLabel(ok ? m_texts.GetOptionExplanation(option) : m_texts.GetShortfall());
    } else {
        m_explanation->SetLabel(m_texts.GetShortfall());
    }
    FillDeleteList();
    // The files are listed only when the automatic option is chosen and would free enough.
    m_deleteList->Show(option == CAutoDeleteTexts::OPTION_AUTOMATIC && !shortfall);
    if (m_form == CAutoDeleteTexts::FORM_RESTORE) {
        m_needList->Show(ok);
        m_optionExplanation->Show(ok);
        m_optionsIcon->Show(ok);
        // With the restore form not ok there is nothing to choose, so both options are locked.
        m_manual->Enable(ok);
        m_automatic->Enable(ok);
    }
    // Wrapping follows the labels and the visibility, so that the size measured below fits the
    // final texts.
    m_explanation->Wrap(textWidth);
    m_needList->Wrap(textWidth);
    m_optionExplanation->Wrap(optionWidth);
    // The page keeps its size unless its texts need more.
    SetMinSize(m_size);
    // Each direction takes the larger value: a page of 500 x 330 whose sizer needs 420 x 390
    // becomes 500 x 390.
    SetMinSize(wxSize(std::max(m_size.GetWidth(), GetSizer()->GetMinSize().GetWidth()),
                      std::max(m_size.GetHeight(), GetSizer()->GetMinSize().GetHeight())));
    Layout();
    // Told after the minimum size is set, because the dialog refits itself in this call. The value
    // passed depends on the list alone, not on the option.
    if (m_owner != nullptr)
        m_owner->OnSpaceChecked(!shortfall);
    Thaw();
}

} // namespace Orsk::FileManager::Util
