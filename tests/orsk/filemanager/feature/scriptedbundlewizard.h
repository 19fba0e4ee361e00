#pragma once

#include <functional>
#include <vector>

#include "orsk/filemanager/feature/bundle/ibundlewizard.h"

namespace Sorvel::Test {

// Answers the bundle download's wizard as the test's script says, and keeps each request.
class CScriptedBundleWizard : public Orsk::FileManager::Feature::IBundleWizard {
public:
    using Script = std::function<SAnswer(const SRequest&)>;

    SAnswer Ask(const SRequest& request) override
    {
        m_requests.push_back(request);
        return m_script ? m_script(request) : SAnswer{};
    }

    Script m_script;
    std::vector<SRequest> m_requests;
};

} // namespace Sorvel::Test
