#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/widget/records/sfilefilter.h"

namespace Orsk::Prompt {

// A file chooser: which files to open, or where to save one.
struct SFileChoice {
    enum EMode : int {
        CHOOSE_OPEN = 0,           // one existing file
        CHOOSE_OPEN_MULTIPLE = 1,  // one or more existing files
        CHOOSE_SAVE = 2,           // one file to write; an existing one is confirmed first
    };

    wxString title;
    EMode mode = CHOOSE_OPEN;
    wxString folder;    // where the chooser starts; empty for the last one used
    wxString fileName;  // suggested name for CHOOSE_SAVE
    // CHOOSE_SAVE: whether choosing an existing file asks first; callers that handle an
    // existing file themselves turn it off.
    bool confirmOverwrite = true;
    // Offered in this order; none shows every file.
    std::vector<Widget::SFileFilter> filters;
};

// A folder chooser.
struct SFolderChoice {
    wxString title;
    wxString folder;  // where the chooser starts
    bool mustExist = true;
};

} // namespace Orsk::Prompt
