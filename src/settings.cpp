/*
 * Maps the enums to fixed keys of a wxConfig store and reads or writes one value per call, keeping
 * no copy; a read gives the caller's fallback when the key is absent.
 */
#include "src/settings.h"

#include <algorithm>

#include <wx/config.h>

namespace Settings {

namespace {

// The enum value is the index, so the order here must match EFlag: FLAG_SHOW_INSPECTOR is 1, the
// second key.
const char* const kFlags[] = {"/Window/IsMaximized", "/Window/ShowInspector", "/Window/EnableFileCache"};
const char* const kIntegers[] = {"/Window/LatestInstrumentID", "/Window/FileCacheMaxSize"};
const char* const kTexts[] = {"/Window/WorkingDir", "/Window/FileCacheDir"};

} // namespace

bool ReadFlag(wxConfigBase& config, EFlag flag, bool fallback)
{
    return config.ReadLong(kFlags[flag], fallback ? 1 : 0) > 0;
}

long ReadInteger(wxConfigBase& config, EInteger key, long fallback) { return config.ReadLong(kIntegers[key], fallback); }

wxString ReadStringSetting(wxConfigBase& config, EText key, const wxString& fallback)
{
    return config.Read(kTexts[key], fallback);
}

void WriteFlag(wxConfigBase& config, EFlag flag, bool on) { config.Write(kFlags[flag], on ? 1L : 0L); }

void WriteInteger(wxConfigBase& config, EInteger key, long value) { config.Write(kIntegers[key], value); }

void WriteText(wxConfigBase& config, EText key, const wxString& value) { config.Write(kTexts[key], value); }

std::uint32_t ClampCacheSizeMB(long stored)
{
    // The cast comes before the clamp: -1 becomes 4294967295 and ends at 102400, while 500 is
    // raised to 1024.
    return std::clamp(static_cast<std::uint32_t>(stored), std::uint32_t{1024}, std::uint32_t{102400});
}

} // namespace Settings
