#pragma once

#include <wx/treectrl.h>

namespace Orsk::FileManager::Feature {

// The tree of the backup contents dialog.
class CTreeCtrlBackup : public wxTreeCtrl {
public:
    using wxTreeCtrl::wxTreeCtrl;
};

} // namespace Orsk::FileManager::Feature
