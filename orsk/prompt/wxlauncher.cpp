/*
 * Passes documents and web addresses to wxWidgets' launch functions and returns their success
 * unchanged.
 */
#include "orsk/prompt/wxlauncher.h"

#include <wx/utils.h>

namespace Orsk::Prompt {

bool CWxLauncher::OpenDocument(const wxString& path)
{
    return wxLaunchDefaultApplication(path);
}

bool CWxLauncher::OpenUrl(const wxString& url)
{
    return wxLaunchDefaultBrowser(url);
}

} // namespace Orsk::Prompt
