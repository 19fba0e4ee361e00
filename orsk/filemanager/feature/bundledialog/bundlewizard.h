#pragma once

#include "orsk/filemanager/feature/bundle/ibundlewizard.h"

class wxWindow;

namespace Orsk::Prompt {
class ILauncher;
}

namespace Orsk::FileManager::Feature::BundleDialog {

// Asks the bundle download's questions with the wizard window, modal over the parent.
class CBundleWizard final : public IBundleWizard {
public:
    // Neither is owned; both outlive this. launcher opens the lists the wizard writes.
    CBundleWizard(wxWindow* parent, Prompt::ILauncher& launcher) : m_parent(parent), m_launcher(launcher) {}

    SAnswer Ask(const SRequest& request) override;

private:
    wxWindow* m_parent;
    Prompt::ILauncher& m_launcher;
};

} // namespace Orsk::FileManager::Feature::BundleDialog
