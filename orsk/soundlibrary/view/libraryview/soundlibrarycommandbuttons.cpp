/*
 * Builds the three command buttons in one vertical sizer and keeps their enabled state in step
 * with the main menu. The owner passes in flags it has worked out itself; each call sets the
 * buttons first and then, if a menu is set, hands it the same flags. Nothing is remembered for a
 * menu that is set later, so its owner has to send the state again.
 */
#include "orsk/soundlibrary/view/libraryview/soundlibrarycommandbuttons.h"

#include <array>

#include <wx/sizer.h>

#include "orsk/soundlibrary/view/libraryview/isoundlibrarymenu.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarybutton.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryicons.h"

namespace Orsk::SoundLibrary::View {

namespace {

CSoundLibraryButton* MakeCommandButton(wxWindow* parent, int id, const wxString& title, const wxString& subtitle,
                                       ESoundLibraryIcon icon, const wxString& tooltip)
{
    // Normal, hovered or pressed, disabled on a light background, and the unused fourth.
    const wxSize size(44, 44);
    // The order is the one DrawButton indexes by state. The second and third colours match the
    // button's text colours there: 0xdd, 0x51, 0x4a is 221, 81, 74 and 0xbf is 191, so change both
    // places together.
    const std::array<wxBitmapBundle, 4> pictures{
        SoundLibraryIcon(icon, size, wxColour(0x8c, 0x1b, 0x10)), SoundLibraryIcon(icon, size, wxColour(0xdd, 0x51, 0x4a)),
        SoundLibraryIcon(icon, size, wxColour(0xbf, 0xbf, 0xbf)), SoundLibraryIcon(icon, size, wxColour(0x60, 0x60, 0x60))};
    auto* button = new CSoundLibraryButton(parent, id, title, subtitle, pictures);
    if (!tooltip.empty())
        button->SetToolTip(tooltip);
    return button;
}

} // namespace

CSoundLibraryCommandButtons::CSoundLibraryCommandButtons(wxWindow* parent, int transferId, int substituteId,
                                                         int cacheId)
    : m_sizer(new wxBoxSizer(wxVERTICAL)),
      m_transferButton(MakeCommandButton(parent, transferId, "Transfer", "To Instrument", ICON_DOWNLOAD_INST,
                                         "Transfer selected files to keyboard")),
      m_substituteButton(MakeCommandButton(parent, substituteId, "Substitute", "Selected Sound", ICON_SUBSTITUTE,
                                           "Substitute selected file")),
      m_cacheButton(MakeCommandButton(parent, cacheId, "Save To", "Offline Cache", ICON_SAVE_TO_CACHE, {}))
{
    // One stretching spacer before the first button and one after each button share the spare
    // height equally, which spreads the column evenly.
    m_sizer->AddStretchSpacer(1);
    for (CSoundLibraryButton* button : {m_transferButton, m_substituteButton, m_cacheButton}) {
        m_sizer->Add(button, 0, wxALIGN_CENTER_HORIZONTAL);
        m_sizer->AddStretchSpacer(1);
    }
    // The cache button stays enabled here; its state follows the list, not the selection, and
    // comes with the first EnableCache.
    m_transferButton->Disable();
    m_substituteButton->Disable();
}

void CSoundLibraryCommandButtons::EnableSelectionCommands(bool transfer, bool substitute)
{
    m_transferButton->Enable(transfer);
    m_substituteButton->Enable(substitute);
    if (m_menu) {
        m_menu->EnableTransfer(transfer);
        m_menu->EnableSubstitute(substitute);
    }
}

void CSoundLibraryCommandButtons::EnableCache(bool listed)
{
    m_cacheButton->Enable(listed);
    if (m_menu)
        m_menu->EnableCache(listed);
}

} // namespace Orsk::SoundLibrary::View
