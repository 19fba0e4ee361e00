#pragma once

#include <wx/treectrl.h>

namespace Orsk::FileManager::Feature {

// The tree of the bank download dialog's details.
class CTreeCtrlBank : public wxTreeCtrl {
public:
    using wxTreeCtrl::wxTreeCtrl;
};

} // namespace Orsk::FileManager::Feature
