/*
 * Offers a choice of models and a list of bank categories, and updates the library panel when the
 * user picks in either. A new model or type first rebuilds the category list, which drops its
 * selection, and then updates the panel. m_instruments and m_categories run parallel to the rows
 * of the two controls, so a selected row's index finds its record; each must be refilled together
 * with its control.
 */
#include "orsk/soundlibrary/view/libraryview/soundlibraryunconnectedselectorpanel.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/application/heading.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"

namespace Orsk::SoundLibrary::View {

// clang-format off
wxBEGIN_EVENT_TABLE(CSoundLibraryUnconnectedSelectorPanel, wxPanel)
    EVT_CHOICE(CSoundLibraryUnconnectedSelectorPanel::ID_INSTRUMENT_CHOICE, CSoundLibraryUnconnectedSelectorPanel::OnInstrumentChoice)
    EVT_LIST_ITEM_SELECTED(CSoundLibraryUnconnectedSelectorPanel::ID_CATEGORY_LIST, CSoundLibraryUnconnectedSelectorPanel::OnCategorySelected)
wxEND_EVENT_TABLE()
// clang-format on

CSoundLibraryUnconnectedSelectorPanel::CSoundLibraryUnconnectedSelectorPanel(wxWindow* parent, CSoundLibrary* library,
                                                                             wxWindowID id, const wxPoint& pos,
                                                                             const wxSize& size, long style)
    : m_soundLibrary(library)
{
    // The base was default-constructed, so the window must be created before it can be the parent
    // of the controls.
    Create(parent, id, pos, size, style, "CSoundLibraryUnconnectedSelectorPanel");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(MakeHeading(this, "Instrument"));
    column->AddSpacer(DpiScale(10));
    m_instrumentChoice = new wxChoice(this, ID_INSTRUMENT_CHOICE, wxDefaultPosition, DpiScaleSize(150, -1), 0,
                                      nullptr, 0, wxDefaultValidator, "choice");
    column->Add(m_instrumentChoice);
    column->AddSpacer(DpiScale(20));
    column->Add(MakeHeading(this, "Category"));
    column->AddSpacer(DpiScale(10));
    m_categoryList = new wxListCtrl(this, ID_CATEGORY_LIST, wxDefaultPosition, DpiScaleSize(150, -1),
                                    wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
    // Size events do not propagate to the parent, so this one is bound on the list itself.
    m_categoryList->Bind(wxEVT_SIZE, &CSoundLibraryUnconnectedSelectorPanel::OnCategoryListSize, this);
    column->Add(m_categoryList, 100, wxEXPAND);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(column, 1, wxEXPAND);
    outer->AddSpacer(DpiScale(20));
    SetSizer(outer);
    // Nothing has been asked for yet, so the models are offered with none chosen and the category
    // list stays empty.
    RefreshInstruments();
}

wxString CSoundLibraryUnconnectedSelectorPanel::GetPartitionName() const
{
    return SelectorPartitionName(m_sampleType);
}

std::vector<SBankCategory> CSoundLibraryUnconnectedSelectorPanel::GetCategories() const
{
    // Rows match m_categories by index; its last entry is the same record as the fallback.
    const long row = m_categoryList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || std::size_t(row) >= m_categories.size())
        return {AllBanks()};
    return {m_categories[std::size_t(row)]};
}

int CSoundLibraryUnconnectedSelectorPanel::GetSelectedInstrumentId() const
{
    const int choice = m_instrumentChoice->GetSelection();
    if (choice == wxNOT_FOUND || std::size_t(choice) >= m_instruments.size())
        return m_wantedProductId;
    return m_instruments[std::size_t(choice)].productId;
}

void CSoundLibraryUnconnectedSelectorPanel::SetType(int type)
{
    m_sampleType = type == 0 ? 0 : 1;
    RefreshCategories();
    UpdatePanel();
}

void CSoundLibraryUnconnectedSelectorPanel::SelectInstrument(int productId)
{
    // Kept even when no model matches: GetSelectedInstrumentId answers with it while nothing is
    // chosen, and RefreshInstruments then tries it again.
    m_wantedProductId = productId;
    for (std::size_t i = 0; i < m_instruments.size(); ++i) {
        if (m_instruments[i].productId == productId) {
            // SetSelection raises no event, so the categories are rebuilt here; updating the panel
            // is left to the caller. A model already chosen keeps its category selection.
            if (m_instrumentChoice->GetSelection() != int(i)) {
                m_instrumentChoice->SetSelection(int(i));
                RefreshCategories();
            }
            return;
        }
    }
}

void CSoundLibraryUnconnectedSelectorPanel::RefreshInstruments()
{
    std::vector<SSoundLibraryInstrument> instruments = BuildInstrumentList(m_soundLibrary);
    // An equal count is taken as no change, which leaves the choice and the selected category
    // alone.
    if (instruments.size() == m_instruments.size())
        return;
    // Read before m_instruments is replaced, because the choice's index belongs to the old list.
    const int chosen = GetSelectedInstrumentId();
    m_instruments = std::move(instruments);
    m_instrumentChoice->Clear();
    for (const SSoundLibraryInstrument& instrument : m_instruments)
        m_instrumentChoice->Append(instrument.name);
    // Clear dropped the selection, so a model still offered is selected anew and its categories
    // rebuilt; one no longer offered stays the wanted id.
    if (chosen >= 0)
        SelectInstrument(chosen);
}

void CSoundLibraryUnconnectedSelectorPanel::RefreshCategories()
{
    const int choice = m_instrumentChoice->GetSelection();
    if (choice == wxNOT_FOUND || std::size_t(choice) >= m_instruments.size())
        return;
    m_categories.clear();
    if (m_soundLibrary)
        m_soundLibrary->GetCatalogue().GetBanks(SelectorLibraryName(m_sampleType), m_categories);
    // ClearAll removes the columns too, so the column has to be inserted again.
    m_categoryList->ClearAll();
    m_categoryList->InsertColumn(0, "Category", wxLIST_FORMAT_LEFT, m_categoryList->GetClientSize().GetWidth());
    long row = 0;
    for (const SBankCategory& bank : m_categories)
        m_categoryList->InsertItem(row++, bank.m_name);
    // The row and the record pushed next share an index: after 3 banks both are at 3.
    m_categoryList->InsertItem(row, "All");
    m_categories.push_back(AllBanks());
}

void CSoundLibraryUnconnectedSelectorPanel::UpdatePanel()
{
    if (m_panel)
        m_panel->UpdateInstrumentView();
}

void CSoundLibraryUnconnectedSelectorPanel::FocusCategoryList()
{
    m_categoryList->SetFocus();
}

void CSoundLibraryUnconnectedSelectorPanel::OnInstrumentChoice(wxCommandEvent&)
{
    RefreshCategories();
    UpdatePanel();
}

void CSoundLibraryUnconnectedSelectorPanel::OnCategorySelected(wxListEvent&)
{
    UpdatePanel();
}

void CSoundLibraryUnconnectedSelectorPanel::OnCategoryListSize(wxSizeEvent& event)
{
    event.Skip();
    // There is no column to widen until the categories have first been filled.
    if (m_categoryList->GetColumnCount() > 0)
        m_categoryList->SetColumnWidth(0, m_categoryList->GetClientSize().GetWidth());
}

} // namespace Orsk::SoundLibrary::View
