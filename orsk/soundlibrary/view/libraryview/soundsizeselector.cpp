/*
 * Shows a sound's files as a row of buttons and reports a press as a file index. The buttons are
 * made once and are only relabelled, shown or hidden afterwards; button i stands for file i
 * throughout. A press only calls m_choose: the active mark changes when MarkChosen is called.
 */
#include "orsk/soundlibrary/view/libraryview/soundsizeselector.h"

#include <utility>

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/soundlibrary/view/libraryviewmodel/sizetext.h"
#include "orsk/soundlibrary/libraryrecords.h"
#include "orsk/widget/pixelfont.h"
#include "orsk/widget/tabbarbutton.h"

namespace Orsk::SoundLibrary::View {

CSoundSizeSelector::CSoundSizeSelector(wxWindow* parent, std::function<void(int file)> choose)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME, "panel"), m_choose(std::move(choose))
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->AddSpacer(DpiScale(10));
    m_label = new wxStaticText(this, wxID_ANY, "Size:", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    m_label->SetFont(Widget::PixelHeightFont(12, true));
    const int flags = wxALIGN_CENTER_VERTICAL | wxRIGHT;
    sizeRow->Add(m_label, 0, flags, DpiScale(10));
    for (int i = 0; i < kSizeButtons; ++i) {
        auto* button = new Widget::CTabBarButton(this, ID_SIZE_FIRST + i, wxEmptyString, wxDefaultPosition,
                                                 wxSize(80, 20));
        m_buttons.push_back(button);
        sizeRow->Add(button, 0, flags, DpiScale(10));
    }
    // An empty column 48 units high keeps the row's height when the label and buttons are hidden.
    auto* height = new wxBoxSizer(wxVERTICAL);
    height->AddSpacer(DpiScale(48));
    sizeRow->Add(height);
    SetSizer(sizeRow);
    // The panel starts hidden, and ShowChoices shows only its children, so the owner has to show
    // the panel itself.
    Hide();
    Bind(wxEVT_BUTTON, &CSoundSizeSelector::OnButton, this, ID_SIZE_FIRST, ID_SIZE_LAST);
    Bind(wxEVT_RADIOBUTTON, &CSoundSizeSelector::OnButton, this, ID_SIZE_FIRST, ID_SIZE_LAST);
}

bool CSoundSizeSelector::ShowChoices(const SLibraryItem* item)
{
    // A single file counts only if it has a size description; a null item ends the test before its
    // files are read.
    const bool sizes = item && (item->m_files.size() > 1 ||
                                (item->m_files.size() == 1 && !item->m_files[0].m_sizeDescription.empty()));
    if (!sizes) {
        HideChoices();
        return false;
    }
    m_label->Show();
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        // With 2 files buttons 0 and 1 are shown and the rest hidden; files beyond the last button
        // are passed over.
        const bool shown = i < item->m_files.size();
        if (shown)
            m_buttons[i]->SetLabel(item->m_files[i].m_sizeDescription + " - " + FormatSize(item->m_files[i].m_size));
        m_buttons[i]->Show(shown);
    }
    return true;
}

void CSoundSizeSelector::HideChoices()
{
    m_label->Hide();
    for (Widget::CTabBarButton* button : m_buttons)
        button->Hide();
}

void CSoundSizeSelector::MarkChosen(int file)
{
    for (Widget::CTabBarButton* button : m_buttons)
        button->SetActive(false);
    // An index outside the buttons, such as -1, leaves them all inactive.
    if (file >= 0 && file < kSizeButtons)
        m_buttons[std::size_t(file)]->SetActive(true);
}

void CSoundSizeSelector::OnButton(wxCommandEvent& event)
{
    // The ids run on from ID_SIZE_FIRST, so id 30015 gives file 2.
    m_choose(event.GetId() - ID_SIZE_FIRST);
}

} // namespace Orsk::SoundLibrary::View
