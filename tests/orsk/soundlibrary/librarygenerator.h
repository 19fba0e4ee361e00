#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/containerwriter.h"

namespace Sorvel::Test {

// A kind of sound a partition of the connected instrument takes from the sound library.
struct SLibraryKind {
    std::string libraryType;  // the list's "piano" or "sample"
    std::string extension;    // of the library's files: "upno", "usmp", ...
    std::string type;         // the container's kind ("upno")
    int version = 0;          // the kind's format version on the instrument
    int bank = 0;             // the bank the container records
    size_t longestName = 16;  // the longest name the partition takes
};

// One sound of a generated library.
struct SLibrarySound {
    std::string library;   // the list's library name
    std::string folder;    // the list's bank name
    std::string name;      // the list's name of the item
    std::string version;   // the list's version of the item ("5.3")
    std::string address;   // its address below the server's base, as the list writes it
    std::string served;    // where the server's folder holds it, below that folder
    size_t kind = 0;       // index of its kind
    SContainerFile file;   // what the server holds there
};

// A sound-library list and the files it names.
struct SLibraryList {
    std::string document;  // the list; "{base}" stands for the server's base URL
    std::vector<SLibrarySound> sounds;
};

// A list for the kinds, varying with the seed: several libraries and folders of each
// kind; names found in one folder only and names found in several (with different
// content in each); names
// with "#", "_", "%", blanks, letters beyond ASCII, "/" in the items' names and one name as
// long as the partition takes; versions older and newer than the instrument's format. The
// same kinds and seed always give the same list.
SLibraryList GenerateLibraryList(const std::vector<SLibraryKind>& kinds, uint32_t seed);

// The list's document with "{base}" replaced.
std::string ListWithBase(const SLibraryList& list, const std::string& base);

} // namespace Sorvel::Test
