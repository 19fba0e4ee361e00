#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/prompt/ilauncher.h"

namespace Sorvel::Test {

// Records what the program asked the desktop to open, and opens nothing.
class CRecordingLauncher : public Orsk::Prompt::ILauncher {
public:
    bool OpenDocument(const wxString& path) override
    {
        documents.push_back(path);
        return opens;
    }
    bool OpenUrl(const wxString& url) override
    {
        urls.push_back(url);
        return opens;
    }

    std::vector<wxString> documents;
    std::vector<wxString> urls;
    // False: as a desktop without an application for the file.
    bool opens = true;
};

} // namespace Sorvel::Test
