#pragma once

#include <string>
#include <vector>

namespace Sim::Demo {

// What a partition's files are called, in the instrument's 8-bit ISO-8859-1 names.
enum EDemoNames { NAMES_PIANO, NAMES_SAMPLE, NAMES_PROGRAM, NAMES_PRESET, NAMES_OTHER };

// The names of a partition's files, the first ones plain and then the ones that need care:
// blanks, "#", "_", letters beyond ASCII, "Str/Pad" beside "Str_Pad" (which differ only
// in a character no file system holds) and one of exactly longest characters. With
// duplicates the last name repeats the first. At most room names (room is at least 2).
std::vector<std::string> DemoNames(EDemoNames kind, size_t longest, bool duplicates, size_t room);

} // namespace Sim::Demo
