#include "orsk/filemanager/view/usageview/usagecircle.h"

#include <memory>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

namespace Orsk::FileManager::View {

void CUsageCircle::Draw(wxDC& target, int width, int height)
{
    // Anti-aliased, over what the window already shows (the parent's background).
    std::unique_ptr<wxGCDC> graphics;
    if (auto* memory = dynamic_cast<wxMemoryDC*>(&target))
        graphics = std::make_unique<wxGCDC>(*memory);
    wxDC& dc = graphics ? static_cast<wxDC&>(*graphics) : target;
    const wxColour grey(156, 156, 156);
    const int diameter = 2 * (width / 2 - 1);
    dc.SetPen(wxPen(grey, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawEllipse(1, height / 2 - diameter / 2, diameter, diameter);
    const std::optional<double> freeAngle = GetShares().GetFreeAngle(width, height);
    if (!freeAngle)
        return;
    // A whole turn is drawn as a circle: an arc from an angle back to itself is empty.
    if (*freeAngle > 0 && *freeAngle < 360)
        dc.DrawEllipticArc(1, 1, width - 2, width - 2, 90, 90 + *freeAngle);
    if (*freeAngle < 360) {
        dc.SetBrush(wxBrush(grey));
        if (*freeAngle > 0)
            dc.DrawEllipticArc(1, 1, width - 2, width - 2, 90 + *freeAngle, 450);
        else
            dc.DrawEllipse(1, 1, width - 2, width - 2);
    }
}

} // namespace Orsk::FileManager::View
