#pragma once

#include <string>

namespace programConverter {

// One conversion the service offers for a model: files of the source extension become files
// of the target extension (both without the dot).
struct SExtensionPair {
    enum EOption : int {
        // A converted bundle carries the sound files of its source bundle.
        KEEP_SOUNDS = 0,
        // It does not: the sounds go to the sound library's file cache and the dependencies
        // name the library's files.
        SOUNDS_FROM_LIBRARY = 1,
    };

    std::string source;
    std::string target;
    int isBundle = 0;  // 1: a bundle of programs, 0: one program
    int option = SOUNDS_FROM_LIBRARY;
};

} // namespace programConverter
