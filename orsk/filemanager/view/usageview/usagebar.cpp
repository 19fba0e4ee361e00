/*
 * Paints the bar in layers: the background, the used part, the free part with its divider, and
 * last the frame, which therefore lies over the edges of the coloured parts.
 */
#include "orsk/filemanager/view/usageview/usagebar.h"

#include <wx/dc.h>

namespace Orsk::FileManager::View {

void CUsageBar::Draw(wxDC& dc, int width, int height)
{
    const wxColour background = GetBackgroundColour();
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background));
    dc.DrawRectangle(0, 0, width, height);
    const SUsageShares::SBar bar = GetShares().GetBar(width);
    if (bar.usedWidth > 0) {
        const wxColour red(224, 116, 116);
        dc.SetBrush(wxBrush(red));
        dc.SetPen(wxPen(red));
        dc.DrawRectangle(0, 0, bar.usedWidth, height);
    }
    if (bar.freePart) {
        const wxColour green(116, 224, 116);
        dc.SetBrush(wxBrush(green));
        dc.SetPen(wxPen(green));
        dc.DrawRectangle(bar.dividerX, 0, width - bar.dividerX, height);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(bar.dividerX, 0, bar.dividerX, height);
    }
    dc.SetPen(wxPen(wxColour(30, 30, 30)));
    dc.DrawLine(0, 0, width, 0);
    // DrawLine leaves out its end point, so the line may end at width, while the last row inside
    // the window is height - 1.
    dc.DrawLine(0, height - 1, width, height - 1);
    dc.DrawLine(0, 0, 0, height);
    dc.DrawLine(width - 1, 0, width - 1, height);
}

} // namespace Orsk::FileManager::View
