#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filemanager/filecachesettings.h"

namespace Orsk::Preferences {

// The file-cache settings as the preferences dialog edits them. Sizes are in megabytes
// (2^20 bytes).
struct SFileCachePrefs {
    // The connected product supports the cache.
    bool supported = false;
    wxString location;
    bool enabled = false;
    int64_t currentSizeMB = 0;
    int64_t maxSizeMB = 0;
};

// One step of the maximum-size slider.
constexpr int64_t kSliderStepMB = 512;

// The record the dialog starts from: the cache's present settings, supported.
SFileCachePrefs PrefsOfSettings(const FileManager::SFileCacheSettings& settings);
// Whether the user changed what applying would change: the folder, the enabled flag or the
// maximum (never the current size, which is only shown).
bool ChangesSettings(const SFileCachePrefs& prefs, const FileManager::SFileCacheSettings& settings);
// The settings with the edited folder, flag and maximum.
FileManager::SFileCacheSettings ApplyPrefs(FileManager::SFileCacheSettings settings, const SFileCachePrefs& prefs);

// Why the cache did not take the settings, in the user's words, naming the folder they
// chose where it is the folder that failed.
wxString UpdateFailureReason(FileManager::ECacheResult result, const wxString& folder);

// "%.1f GB" from 1000 megabytes on (megabytes / 1024), else "%d MB".
wxString FormatSize(uint32_t megabytes);
// The slider position of a maximum: whole steps, rounded down.
int SliderPosition(int64_t maxSizeMB);
// The maximum a slider position stands for.
int64_t MaxSizeOfSlider(int position);

} // namespace Orsk::Preferences
