#include "orsk/preferences/filecacheprefs.h"

namespace Orsk::Preferences {

SFileCachePrefs PrefsOfSettings(const FileManager::SFileCacheSettings& settings)
{
    SFileCachePrefs prefs;
    prefs.supported = true;
    prefs.location = settings.folder;
    prefs.enabled = settings.enabled;
    prefs.currentSizeMB = settings.sizeMB;
    prefs.maxSizeMB = settings.maximumMB;
    return prefs;
}

bool ChangesSettings(const SFileCachePrefs& prefs, const FileManager::SFileCacheSettings& settings)
{
    return prefs.location != settings.folder || prefs.enabled != settings.enabled ||
           prefs.maxSizeMB != settings.maximumMB;
}

FileManager::SFileCacheSettings ApplyPrefs(FileManager::SFileCacheSettings settings, const SFileCachePrefs& prefs)
{
    settings.folder = prefs.location;
    settings.enabled = prefs.enabled;
    settings.maximumMB = static_cast<int32_t>(prefs.maxSizeMB);
    return settings;
}

wxString FormatSize(uint32_t megabytes)
{
    if (megabytes >= 1000)
        return wxString::Format("%.1f GB", static_cast<double>(megabytes) / 1024.0);
    return wxString::Format("%d MB", static_cast<int>(megabytes));
}

int SliderPosition(int64_t maxSizeMB) { return static_cast<int>(maxSizeMB / kSliderStepMB); }

int64_t MaxSizeOfSlider(int position) { return int64_t{position} * kSliderStepMB; }

} // namespace Orsk::Preferences
