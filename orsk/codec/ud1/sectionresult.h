#pragma once

#include <string>

namespace Orsk::Codec::UD1 {

// What reading one section of a sample container gave. A read never throws; the decoder
// decides which results end a decode.
enum ESectionResult {
    SECTION_READ = 0,
    SECTION_VARIANT_NOT_HANDLED = 1,
    SECTION_VERSION_MISMATCH = 2, // the container header: also the parameter generation
    SECTION_NOT_FOUND = 3,        // also a section chain that leads outside the container
    SECTION_LENGTH_MISMATCH = 4,  // the program section: data longer than 1 MiB
    SECTION_NO_SUCH_STROKE = 5,   // stroke sections exist, but none of the wanted id
};

std::string GetSectionResultText(ESectionResult result);

} // namespace Orsk::Codec::UD1
