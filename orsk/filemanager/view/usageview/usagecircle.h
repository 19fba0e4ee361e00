#pragma once

#include "orsk/filemanager/view/usageview/usagebase.h"

namespace Orsk::FileManager::View {

// The usage as a small circle for the compact page: the used sector filled grey, the free
// one outlined.
class CUsageCircle : public CUsageBase {
public:
    using CUsageBase::CUsageBase;

protected:
    void Draw(wxDC& dc, int width, int height) override;
};

} // namespace Orsk::FileManager::View
