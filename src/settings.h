#pragma once

#include <cstdint>

#include <wx/string.h>

class wxConfigBase;

// The main window's settings, all in the group "/Window" of the settings store. Flags and
// integers are stored as integers; a flag is on when its value is above 0.
namespace Settings {

enum EFlag { FLAG_IS_MAXIMIZED, FLAG_SHOW_INSPECTOR, FLAG_ENABLE_FILE_CACHE };
enum EInteger { INT_LATEST_INSTRUMENT_ID, INT_FILE_CACHE_MAX_SIZE };
enum EText { TEXT_WORKING_DIR, TEXT_FILE_CACHE_DIR };

bool ReadFlag(wxConfigBase& config, EFlag flag, bool fallback);
long ReadInteger(wxConfigBase& config, EInteger key, long fallback);
wxString ReadStringSetting(wxConfigBase& config, EText key, const wxString& fallback = wxString());
void WriteFlag(wxConfigBase& config, EFlag flag, bool on);
void WriteInteger(wxConfigBase& config, EInteger key, long value);
void WriteText(wxConfigBase& config, EText key, const wxString& value);

// The cache's maximum size as stored, kept within 1024 to 102400 megabytes. The stored
// number is taken as unsigned, so a negative one is the largest.
std::uint32_t ClampCacheSizeMB(long stored);

} // namespace Settings
