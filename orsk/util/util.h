#pragma once

#include <cstdint>

class wxString;

namespace Orsk::Util {

// The 32-bit id of a name in the framework's name tables and in instrument files: MurmurHash2
// (seed 0) over the bytes of a NUL-terminated narrow text, with each 4-byte group read most
// significant byte first. Never 0 (a result of 0 is returned as 1), so 0 can mean "no hash".
std::uint32_t HashString(const char* text);

// A copy of text in which the first character and the character after each space are
// upper-cased (only a to z change); nothing is lower-cased. A space consumed by the rule
// does not re-arm it, so "a  b" stays "A  b".
wxString ToTitleCase(const wxString& text);

// Keeps the computer awake while allow is false. Remembers the flag process-wide and takes or
// releases the system's sleep inhibitor where the platform offers one (elsewhere the flag is
// only tracked). True when the state changed. Safe from any thread.
bool AllowSystemSleep(bool allow);
// Whether the computer may sleep: false while AllowSystemSleep(false) holds it awake.
bool IsSystemSleepAllowed();

// done of total as a percentage, 0 to 100. A zero total gives 0, or 100 once finished, so
// empty work never yields NaN.
double Percent(std::uint64_t done, std::uint64_t total, bool finished);

} // namespace Orsk::Util
