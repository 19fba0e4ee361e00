#pragma once

#include <mutex>
#include <wx/arrstr.h>

#include "orsk/appexit/appexit.h"

namespace Orsk::FileSystem {

// Removes, when the application exits, every temporary folder made to live until then.
class CExitHook : public CAppExit {
public:
    // The process-wide hook, created (and registered) on first use.
    static CExitHook& Get();

    void Add(const wxString& folder);
    void OnAppExit() override;

private:
    CExitHook() = default;

    std::mutex m_mutex;
    wxArrayString m_folders;
};

} // namespace Orsk::FileSystem
