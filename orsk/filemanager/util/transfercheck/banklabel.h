#pragma once

#include <wx/string.h>

namespace Orsk::FileManager {
class CPartition;
}

namespace Orsk::FileManager::Util {

// The bank as a message names it: its label, or its number counted from 1 where it has
// none or the partition has no such bank (a file stores its bank in 16 bits, and the
// instrument lists at most 32), so that a message never quotes an empty name.
wxString BankLabel(const CPartition* partition, int bank);

} // namespace Orsk::FileManager::Util
