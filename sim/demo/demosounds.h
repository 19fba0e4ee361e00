#pragma once

#include <cstdint>

#include <wx/string.h>

#include "sim/bytes.h"

namespace Sim::Demo {

// A piano sound as a piano partition stores it: the USP file a piano container carries.
// Its version is major * 100 + minor * 10 (major 4, 5 or 6); bank is the bank byte that
// names its place in the file, location the location it was made for.
struct SDemoPiano {
    int major = 6;
    int minor = 0;
    uint8_t bank = 0;
    uint8_t location = 0;
    uint32_t seed = 0;
};
Bytes PianoData(const SDemoPiano& piano);
uint32_t PianoVersion(const SDemoPiano& piano);

// A sample file of a sample partition: a short tone coded in one of the four container
// variants, with its sound category.
struct SDemoSample {
    int variant = 4;
    wxString name;
    int32_t category = 14;
    uint8_t subCategory = 0;
    uint32_t seed = 0;
};
// The coded file and the version and category code its container states.
struct SDemoSampleData {
    Bytes data;
    uint32_t version = 0;
    int32_t category = 0;
};
// Throws std::runtime_error when the codec refuses the tone, which a fixed tone never
// makes it do.
SDemoSampleData SampleData(const SDemoSample& sample);

// Bytes of a kind whose content nothing reads: a smooth, seeded pattern.
Bytes PlainData(uint32_t size, uint32_t seed);

} // namespace Sim::Demo
