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
// payload of a "upno" container.
std::string PianoPayload(int pianoType);

// A sound file the program can read, of at least 160 bytes: "MUSP", format 4.50, the byte
// sum of everything from offset 22 at 6, content 4.50 at 22; seed varies its data.
std::vector<uint8_t> SoundData(uint32_t size, uint32_t seed);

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
