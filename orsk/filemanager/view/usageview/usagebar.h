#pragma once

#include "orsk/filemanager/view/usageview/usagebase.h"

namespace Orsk::FileManager::View {

// The usage as a thin bar: used in red from the left, free in green after a black line,
// in a dark grey frame.
class CUsageBar : public CUsageBase {
public:
    using CUsageBase::CUsageBase;

protected:
    void Draw(wxDC& dc, int width, int height) override;
};

} // namespace Orsk::FileManager::View
