#pragma once

#include "src/commands/windowcommand.h"

namespace Orsk::FileManager {
struct SFileCacheSettings;
}

// Edit > Preferences...: the file cache's settings through the preferences dialog, applied to
// the session's cache and kept in the settings as far as the cache took them.
class CPreferencesCommand : public CWindowCommand {
public:
    explicit CPreferencesCommand(ICommandHost& host);

private:
    void OnPreferences(wxCommandEvent& event);
    // Applies the changed settings, says how it went, and stores what the cache took.
    void Apply(const Orsk::FileManager::SFileCacheSettings& before, const Orsk::FileManager::SFileCacheSettings& after);
};
