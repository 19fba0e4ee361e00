/*
 * Turns a section result into a fixed English sentence for messages.
 */
#include "orsk/codec/ud1/sectionresult.h"

#include <string>

namespace Orsk::Codec::UD1 {

std::string GetSectionResultText(ESectionResult result)
{
    switch (result) {
    case SECTION_READ:
        return "Section read";
    case SECTION_VARIANT_NOT_HANDLED:
        return "The section does not exist in this container variant";
    case SECTION_VERSION_MISMATCH:
        return "The section has an unsupported version";
    case SECTION_NOT_FOUND:
        return "The section is missing";
    case SECTION_LENGTH_MISMATCH:
        return "The section has an unexpected length";
    case SECTION_NO_SUCH_STROKE:
        return "No stroke section has the wanted sample id";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // that check switches over enums point out a newly added result without a text.
    return "Unknown section result";
}

} // namespace Orsk::Codec::UD1
