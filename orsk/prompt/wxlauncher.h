#pragma once

#include "orsk/prompt/ilauncher.h"

namespace Orsk::Prompt {

// The desktop's default applications, through the toolkit.
class CWxLauncher : public ILauncher {
public:
    bool OpenDocument(const wxString& path) override;
    bool OpenUrl(const wxString& url) override;
};

} // namespace Orsk::Prompt
