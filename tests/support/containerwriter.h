#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

namespace Sorvel::Test {

// One instrument file as a backup holds it: an MBIN container written by the program's own
// writer, recording type, bank and location.
struct SContainerFile {
    std::string type = "ub3f";
    int bank = 0;
    int location = 0;
    int version = 6;
    std::string payload = "program data";
};

// Writes the container (its folders made as needed); throws when it cannot.
void WriteContainer(const wxString& path, const SContainerFile& file);

// A minimal USP sound whose inner header stores pianoType in its bank position, as the
// payload of a "upno" container; padded to at least size bytes.
std::string PianoPayload(int pianoType, size_t size = 0);

// A sound file the program can read, of at least 160 bytes: "MUSP", format 4.50, the byte
// sum of everything from offset 22 at 6, content 4.50 at 22; seed varies its data.
std::vector<uint8_t> SoundData(uint32_t size, uint32_t seed);

// The bytes of a sample container of the variant (1 to 4) whose common section carries
// the version number and, from variant 2, whose category section carries the category and
// sub-category; padded to at least size bytes with a key-map section.
std::vector<uint8_t> SampleData(int variant, uint32_t version, uint8_t category, uint8_t subCategory,
                                size_t size = 0);

// A payload of at least size bytes that the instrument reads as a file of the kind and
// format version: a sample container for "usmp" (the variant from the hundreds), a piano
// sound for "upno", "usp", "updl" and "upip" (format 4, 5 or 6 from the hundreds, the
// tens as its minor digit), else program data with the format number in bytes 2 and 3.
std::string KindPayload(const std::string& type, int version, size_t size);

// The bank and location an MBIN container records in its header; -2 in both when it is
// not one.
struct SStoredPlace {
    int bank = -2;
    int location = -2;
    bool operator==(const SStoredPlace&) const = default;
};
SStoredPlace ReadStoredPlace(const wxString& path);

// The payload of a container; empty when it cannot be read.
std::string ReadPayload(const wxString& path);

} // namespace Sorvel::Test
