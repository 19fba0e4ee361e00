#pragma once

#include <functional>
#include <wx/string.h>

namespace Orsk::SoundLibrary {

// One unit of work for the sound library's worker. The empty task has no function.
struct STask {
    std::function<void()> m_run;  // carries its own arguments
    wxString m_url;               // what a download task fetches; empty for the list update
    int m_size = 0;               // bytes a download task fetches, -1 unknown; 0 for the list update
    // Tells whoever waits for the task's end that it will never run (a cancel took it from
    // the queue); empty when nobody waits.
    std::function<void()> m_dropped = {};
};

} // namespace Orsk::SoundLibrary
