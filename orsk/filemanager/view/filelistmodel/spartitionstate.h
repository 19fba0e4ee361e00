#pragma once

#include <wx/string.h>

namespace Orsk::FileManager::View {

// The notice a partition page shows in its status strip.
struct SPartitionState {
    enum EKind : int {
        NOTICE_NONE = 0,
        NOTICE_INFORMATION = 1,
        NOTICE_WARNING = 2,
    };
    EKind kind = NOTICE_NONE;
    wxString text;
    bool sortByStatus = false;
    bool showButton1 = false;
    bool showButton2 = false;
    wxString button1Label;
    wxString button2Label;
};

} // namespace Orsk::FileManager::View
