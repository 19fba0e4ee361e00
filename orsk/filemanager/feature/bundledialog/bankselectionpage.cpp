/*
 * Builds the wizard's first page and checks the choices made on it. The constructor lays out the
 * controls, prepares the suggestions and runs a first check; later bank and mode events go through
 * Recheck, which asks CBankFitCheck, shows the verdict and passes it to the owner. The restorer is
 * shared with the owner: whether it holds suggested files decides if the page count shows.
 */
#include "orsk/filemanager/feature/bundledialog/bankselectionpage.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

#include "orsk/application/dpiscale.h"
#include "orsk/art/art.h"
#include "orsk/filemanager/feature/bundledialog/ibankselection.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/widget/statictext.h"

namespace Orsk::FileManager::Feature::BundleDialog {

namespace {

Widget::CStaticText* Text(wxWindow* parent, int id, const wxString& label, bool bold = false)
{
    auto* text = new Widget::CStaticText(parent, id, label);
    text->SetBold(bold);
    return text;
}

} // namespace

// Build comes first because Recheck touches the controls made there, and the suggestions are
// prepared before the first check. That check already calls the owner, whose own pointer to this
// page is not set until the constructor returns, so the owner must cope with such early calls.
CBankSelectionPage::CBankSelectionPage(wxWindow* parent, IBankSelection* owner, const CBankFitCheck::SSetup& setup,
                                       const wxString& bundleFileName, bool replaceByDefault, int border,
                                       const wxSize& pageSize)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_owner(owner), m_check(setup), m_restore(setup.restore), m_border(border), m_size(pageSize)
{
    Build(setup, bundleFileName);
    (replaceByDefault ? m_replace : m_add)->SetValue(true);
    // Command events climb from the controls through their static boxes to this panel, so one
    // handler of each kind is enough.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Recheck(); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Recheck(); });
    m_check.PrepareSuggestions();
    Recheck();
}

wxSizer* CBankSelectionPage::BuildHeader(const CBankFitCheck::SSetup& setup)
{
    Art::SArtCache& art = Art::GetInstance();
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(new wxStaticBitmap(this, wxID_ANY, Art::GetBitmap48(art, View::ICON_BUNDLE)), 0, wxTOP, m_border);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(Text(this, wxID_ANY, setup.bundleTitle + " Download", true));
    titleRow->AddStretchSpacer();
    m_pageCount = Text(this, ID_PAGE_COUNT, "Page 1 of 2", true);
    titleRow->Add(m_pageCount);
    column->Add(titleRow, 0, wxEXPAND | wxTOP, m_border);
    // The plural is made by adding an s: an itemTitle of "Program" gives "for the Programs
    // included". With a page 500 wide, a 48-pixel icon and a border of 10, the text wraps at 500 -
    // 48 - 40 = 412.
    auto* prompt = Text(this, wxID_ANY,
                        wxString::Format("Select the destination Bank for the %ss included in the Bundle",
                                         setup.itemTitle));
    // Beside the 48-pixel icon and its borders.
    prompt->Wrap(m_size.GetWidth() - DpiScale(48) - 4 * m_border);
    column->Add(prompt, 0, wxEXPAND | wxTOP, m_border);
    header->Add(column, 1, wxEXPAND | wxLEFT, m_border);
    return header;
}

wxSizer* CBankSelectionPage::BuildModeBox()
{
    Art::SArtCache& art = Art::GetInstance();
    auto* mode = new wxStaticBoxSizer(wxVERTICAL, this, "Mode");
    // wxRB_GROUP starts a group that the next radio button joins, so choosing one clears the other
    // and IsReplaceMode need only read m_replace.
    m_add = new wxRadioButton(mode->GetStaticBox(), ID_ADD, "Add to Bank", wxDefaultPosition, wxDefaultSize,
                              wxRB_GROUP);
    m_replace = new wxRadioButton(mode->GetStaticBox(), ID_REPLACE, "Replace the Bank");
    mode->Add(m_add, 0, wxALL, m_border);
    mode->Add(m_replace, 0, wxALL, m_border);
    auto* resultRow = new wxBoxSizer(wxHORIZONTAL);
    m_resultIcon = new wxStaticBitmap(mode->GetStaticBox(), wxID_ANY, Art::GetBitmap16(art, View::ICON_TIP));
    resultRow->Add(m_resultIcon);
    m_resultText = Text(mode->GetStaticBox(), ID_RESULT_TEXT, wxString());
    m_resultText->Wrap(ResultWidth());
    resultRow->Add(m_resultText, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, m_border);
    mode->Add(resultRow, 0, wxEXPAND | wxALL, m_border);
    return mode;
}

void CBankSelectionPage::Build(const CBankFitCheck::SSetup& setup, const wxString& bundleFileName)
{
    auto* page = new wxBoxSizer(wxVERTICAL);

    page->Add(BuildHeader(setup), 1, wxEXPAND | wxLEFT | wxRIGHT, m_border);

    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    auto* source = new wxStaticBoxSizer(wxVERTICAL, this, "Source: " + setup.bundleTitle);
    // Both boxes keep their contents centred between stretching spacers.
    source->AddStretchSpacer();
    // Folder and extension are dropped: a path ending in "Piano.zip" is shown as "Piano".
    source->Add(Text(source->GetStaticBox(), ID_SOURCE_NAME,
                     CBankFitCheck::WrapSourceName(wxFileName(bundleFileName).GetName())),
                0, wxALL, m_border);
    source->AddStretchSpacer();
    boxes->Add(source, 1, wxEXPAND | wxALL, m_border);
    auto* destination = new wxStaticBoxSizer(wxVERTICAL, this, "Destination Bank");
    m_bank = new wxChoice(destination->GetStaticBox(), ID_BANK);
    destination->AddStretchSpacer();
    destination->Add(m_bank, 0, wxEXPAND | wxALL, m_border);
    destination->AddStretchSpacer();
    boxes->Add(destination, 1, wxEXPAND | wxALL, m_border);
    page->Add(boxes, 0, wxEXPAND);

    // GetBankEntries also sets the entry to preselect. Its order becomes the order of the list,
    // whose positions GetSelectedBank returns as bank indexes, so entries must not be sorted or
    // skipped here.
    int initial = 0;
    for (const CBankFitCheck::SBankEntry& entry : m_check.GetBankEntries(initial))
        m_bank->Append(entry.text);
    if (!m_bank->IsEmpty())
        m_bank->SetSelection(initial);

    page->Add(BuildModeBox(), 0, wxEXPAND | wxALL, m_border);

    SetSizer(page);
    SetSize(m_size);
    SetMinSize(m_size);
    Fit();
}

// A page 500 wide with a border of 10 leaves 500 - 60 - 20 = 420 for the text.
int CBankSelectionPage::ResultWidth() const
{
    // Inside the mode box and beside the result icon, each with their borders.
    return m_size.GetWidth() - 6 * m_border - 20;
}

bool CBankSelectionPage::IsReplaceMode() const
{
    return m_replace->GetValue();
}

// With no entry selected this is wxNOT_FOUND (-1), which Recheck hands to the check as it is.
int CBankSelectionPage::GetSelectedBank() const
{
    return m_bank->GetSelection();
}

void CBankSelectionPage::Recheck()
{
    wxString error;
    m_last = m_check.Check(GetSelectedBank(), IsReplaceMode(), error);
    m_resultText->SetLabel(m_last.text);
    m_resultText->Wrap(ResultWidth());
    // Read after the check, so the page count follows the list of suggested files as the check
    // leaves it.
    m_pageCount->Show(m_restore->GetSuggestedFiles().GetCount() != 0);
    m_resultIcon->SetBitmap(
        Art::GetBitmap16(Art::GetInstance(), m_last.Ok() ? View::ICON_TIP : View::ICON_WARNING));
    // The page keeps its size unless its texts need more.
    SetMinSize(m_size);
    // Each axis grows on its own: if the texts need 520 by 300 on a page of 500 by 330, the
    // minimum becomes 520 by 330.
    const wxSize needed = GetSizer()->GetMinSize();
    SetMinSize(wxSize(std::max(m_size.GetWidth(), needed.GetWidth()), std::max(m_size.GetHeight(), needed.GetHeight())));
    Layout();
    if (m_owner == nullptr)
        return;
    if (m_last.unreadable)
        m_owner->OnBundleError("An error occurred while processing files inside the bundle:\n\n" + error);
    // The owner recalculates what depends on the bank and mode first, and hears the verdict last,
    // so that the buttons it then updates rest on both. This also happens after an error was
    // reported.
    m_owner->OnSelectionChanged();
    m_owner->OnFitChecked(m_last.Ok());
}

} // namespace Orsk::FileManager::Feature::BundleDialog
