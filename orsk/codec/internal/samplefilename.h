#pragma once

#include <string>

namespace Orsk::Codec {

// What a sample file's name tells about its sound (every text in UTF-8): up to three names and a version
// major.minor (a version 1.2 is major 1, minor 20; 1.25 is major 1, minor 25).
// The parser fills only what it finds; everything else keeps the caller's value.
struct SSampleFileName {
    std::string name1;
    std::string name2;
    std::string name3;
    int major = -1;
    int minor = -1;
};

// A sample file's path becomes its bare name (only for the extensions "usmp", "usmp3" and
// "usmp4", case-sensitive); a name of the form A_vN is widened to A_ _vN so that it splits
// into three names.
std::string StripSampleExtension(const std::string& text);

// Splits a sample file's name at its "_" characters: two give three names, one gives
// name 1 and name 3, and any other count leaves the whole text, unstripped, as name 1.
// A version suffix of the last name is taken off it. Odd names never fail; they only leave
// fields unset, so the result is always true.
bool ParseSampleFileName(const std::string& text, SSampleFileName& out);

} // namespace Orsk::Codec
