#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

#include "orsk/soundlibrary/libraryrecords.h"

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::SoundLibrary::View {

// A model the user may browse the library for without an instrument.
struct SSoundLibraryInstrument {
    std::int32_t productId = -1;
    wxString name;
};

// The models the product factory knows among product ids 0 to 126 and, when a library is
// given, for which it has a piano or sample sound; sorted by name.
std::vector<SSoundLibraryInstrument> BuildInstrumentList(const CSoundLibrary* library);

// The library type the selector's type stands for: 0 piano, else sample.
wxString SelectorLibraryName(int sampleType);
wxString SelectorPartitionName(int sampleType);

// The entry that stands for every bank of the library.
SBankCategory AllBanks();

} // namespace Orsk::SoundLibrary::View
