#pragma once

#include <wx/string.h>

namespace Orsk::Prompt {

// Hands a document or a web address to the desktop's default application, so that the
// logic layers open reports and pages without a display: the application hands down the
// toolkit's implementation, tests a recording one. GUI thread only.
class ILauncher {
public:
    // False when no application could be started for the file.
    virtual bool OpenDocument(const wxString& path) = 0;
    // False when no browser could be started.
    virtual bool OpenUrl(const wxString& url) = 0;

    virtual ~ILauncher() = default;
};

} // namespace Orsk::Prompt
