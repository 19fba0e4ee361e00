/*
 * Carries file-cache settings into an editable record and back, and words sizes, slider positions
 * and failures for display. PrefsOfSettings makes the record, ChangesSettings tells whether an
 * edited field differs, and ApplyPrefs lays the edits over a copy of the settings. The functions
 * share no state; what links them is the record the caller passes along.
 */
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

// The settings come by value, so fields that are not edited, such as sizeMB, pass through
// unchanged.
FileManager::SFileCacheSettings ApplyPrefs(FileManager::SFileCacheSettings settings, const SFileCachePrefs& prefs)
{
    settings.folder = prefs.location;
    settings.enabled = prefs.enabled;
    // The record holds 64 bits and the settings 32, so the maximum must fit int32_t.
    settings.maximumMB = static_cast<int32_t>(prefs.maxSizeMB);
    return settings;
}

wxString UpdateFailureReason(FileManager::ECacheResult result, const wxString& folder)
{
    const wxString shown = folder.empty() ? wxString("the default cache folder") : "\"" + folder + "\"";
    switch (result) {
    case FileManager::CACHE_REFUSED:
        return "The file cache cannot be moved or changed while files are being transferred to the instrument. "
               "Please wait until the transfers have ended.";
    case FileManager::CACHE_FOLDER_UNUSABLE: return "The folder " + shown + " cannot be used for the file cache.";
    case FileManager::CACHE_COPY_FAILED:
        return "The cached files could not be copied into the folder " + shown + "; the disk may be full.";
    default: return FileManager::GetCacheResultText(result) + ".";
    }
}

wxString FormatSize(uint32_t megabytes)
{
    // The limit is 1000 but the divisor 1024: 999 gives "999 MB", 1000 gives "1.0 GB" (0.98
    // rounded) and 1536 gives "1.5 GB".
    if (megabytes >= 1000)
        return wxString::Format("%.1f GB", static_cast<double>(megabytes) / 1024.0);
    return wxString::Format("%d MB", static_cast<int>(megabytes));
}

// A maximum of 1300 gives position 2, which MaxSizeOfSlider turns back into 1024, so a round trip
// drops the remainder.
int SliderPosition(int64_t maxSizeMB) { return static_cast<int>(maxSizeMB / kSliderStepMB); }

int64_t MaxSizeOfSlider(int position) { return int64_t{position} * kSliderStepMB; }

} // namespace Orsk::Preferences
