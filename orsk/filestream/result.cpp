/*
 * Turns a result number into its English text by using it as an index into a fixed table.
 */
#include "orsk/filestream/result.h"

#include <array>

namespace Orsk::FileStream {

namespace {

// The order must follow EResult, whose number is the index: entry 5 is "File error".
constexpr std::array<const char*, FS_STREAM_TYPE_ERROR + 1> kTexts = {
    "Success",
    "Error",
    "Header error",
    "Checksum error (File seems broken)",
    "Argument error",
    "File error",
    "Internal error",
    "Tag error",
    "Unsupported version",
    "Memory error",
    "Stream open error",
    "Stream read error",
    "Stream write error",
    "Stream seek error",
    "Stream EOF error",
    "Stream error",
    "Stream close error",
    "File is too small",
    "Stream type error",
};

} // namespace

wxString GetResultText(EResult result)
{
    // The table has 19 entries, so 18 is the last number with a text.
    if (result < 0 || result >= static_cast<int>(kTexts.size()))
        return "Undefined error";
    return kTexts[static_cast<size_t>(result)];
}

} // namespace Orsk::FileStream
