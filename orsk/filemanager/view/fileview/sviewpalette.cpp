/*
 * Keeps one palette for the process, with five fixed colours and a window background read from the
 * system.
 */
#include "orsk/filemanager/view/fileview/sviewpalette.h"

#include <wx/settings.h>

namespace Orsk::FileManager::View {

void SViewPalette::Fill()
{
    transferText = wxColour(0, 0, 0);
    queueText = wxColour(0, 0, 0);
    highlightBack = wxColour(220, 220, 220);
    errorBack = wxColour(255, 118, 118);
    warningBack = wxColour(255, 224, 139);
    windowBack = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
}

SViewPalette& GetViewPalette()
{
    // Built on the first call and handed out by reference, so a later Fill reaches every holder.
    static SViewPalette palette = [] {
        SViewPalette filled;
        filled.Fill();
        return filled;
    }();
    return palette;
}

} // namespace Orsk::FileManager::View
