/*
 * Builds the name list for one partition. DemoNames copies the fixed list of the asked kind, cuts
 * it to the room left, then appends the name Longest makes and, if asked, a repeat of the first.
 * The lists are constant, so equal arguments give equal names in the same order.
 */
#include "sim/demo/demonames.h"

#include <algorithm>

namespace Sim::Demo {

namespace {

// "\xFC" and friends: the names are ISO-8859-1, as the instrument stores them.
const std::vector<std::string>& Plain(EDemoNames kind)
{
    static const std::vector<std::string> pianos = {"Concert Grand", "Studio Upright", "Fl\xFCgel Hall",
                                                    "Bright Grand #2", "Felt_Piano", "Honky Tonk"};
    static const std::vector<std::string> samples = {"Warm Strings", "Brass Section", "Nylon Guitar",
                                                     "Ch\xF6r Aahs", "Vibes #3", "Fretless_Bass",
                                                     "Str/Pad", "Str_Pad"};
    static const std::vector<std::string> programs = {"Grand Hall", "Upright Ballad", "Brass Stabs #1",
                                                      "Jazz_Bass", "Se\xF1or Tango", "Str/Pad", "Str_Pad"};
    static const std::vector<std::string> presets = {"Soft Lead", "Bell Pad", "Caf\xE9 Keys", "Drawbar #9",
                                                     "Dark_Sweep", "Str/Pad", "Str_Pad"};
    // The literal is split after \xDF because a hex escape takes in all hex digits that follow,
    // and the "e" is one.
    static const std::vector<std::string> others = {"Stage Setup", "Rehearsal #2", "Gro\xDF" "e B\xFChne",
                                                    "Live_Set", "Str/Pad", "Str_Pad"};
    switch (kind) {
    case NAMES_PIANO: return pianos;
    case NAMES_SAMPLE: return samples;
    case NAMES_PROGRAM: return programs;
    case NAMES_PRESET: return presets;
    default: return others;
    }
}

std::string Longest(size_t length)
{
    const std::string words = "Long Name Reaching The Very Last Character Of The Partition";
    // Length 19 cuts the words to "Long Name Reaching ", whose final blank then becomes "L". Past
    // the 59 characters of the words, the resize below fills up with "x".
    std::string name = words.substr(0, std::min(length, words.size()));
    name.resize(length, 'x');
    // A name that ends in a blank reads as a shorter one on many screens.
    if (!name.empty() && name.back() == ' ')
        name.back() = 'L';
    return name;
}

} // namespace

std::vector<std::string> DemoNames(EDemoNames kind, size_t longest, bool duplicates, size_t room)
{
    // With room 4 and duplicates, two plain names stay and two are appended.
    std::vector<std::string> names = Plain(kind);
    // A small partition keeps its first names and the longest one.
    names.resize(std::min(names.size(), room - (duplicates ? 2 : 1)));
    names.push_back(Longest(longest));
    // At room 2 no plain name is left, so the longest one is repeated.
    if (duplicates)
        names.push_back(names.front());
    return names;
}

} // namespace Sim::Demo
