#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/demo/demonames.h"

namespace Sim::Demo {

// A sound a file plays: which of its slots (one for each partition it takes sounds from)
// and which of that partition's sounds, in the order they were made.
struct SSoundPick {
    size_t slot = 0;
    size_t sound = 0;
};

// What the filler of a new instrument may vary. The defaults make the demo content; tests
// that run over many instruments choose other names, places and sounds, while the filler
// still makes every file valid for its partition and places it where the model files it.
struct SContentChoices {
    // The names of the files of the partition with that index (at most room of them).
    std::function<std::vector<std::string>(size_t partition, EDemoNames kind, size_t longest, bool duplicates,
                                           size_t room)>
        names = [](size_t, EDemoNames kind, size_t longest, bool duplicates, size_t room) {
            return DemoNames(kind, longest, duplicates, room);
        };
    // Where among the partition's places the file of that index is wished: the filler
    // reads it as it reads a file's index, then takes the next free place the model keeps.
    std::function<size_t(size_t partition, size_t index)> slot = [](size_t, size_t index) { return index; };
    // The sounds the file of that index plays, given how many sounds each of its slots
    // offers (none of an empty slot). Picks may repeat a sound or leave a slot out.
    std::function<std::vector<SSoundPick>(size_t index, const std::vector<size_t>& soundsPerSlot)> sounds =
        [](size_t index, const std::vector<size_t>& soundsPerSlot) {
            std::vector<SSoundPick> picks;
            for (size_t slot = 0; slot < soundsPerSlot.size(); ++slot)
                picks.push_back({slot, (index + slot * 2) % soundsPerSlot[slot]});
            return picks;
        };
    // The first seed of the files' data: content of another first seed has other bytes.
    uint32_t firstSeed = 0;
};

} // namespace Sim::Demo
