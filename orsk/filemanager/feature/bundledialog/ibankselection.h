#pragma once

#include <wx/string.h>

namespace Orsk::FileManager::Feature::BundleDialog {

// The owner of the bank selection page: the bundle download wizard.
class IBankSelection {
public:
    // A file of the bundle could not be examined; the wizard cannot go on.
    virtual void OnBundleError(const wxString& message) = 0;
    // Called after every check, after OnSelectionChanged.
    virtual void OnFitChecked(bool fits) = 0;
    // The bank or the mode changed: the removal suggestions were made anew.
    virtual void OnSelectionChanged() = 0;

protected:
    ~IBankSelection() = default;
};

} // namespace Orsk::FileManager::Feature::BundleDialog
