#include "orsk/filestream/result.h"

#include <array>

namespace Orsk::FileStream {

namespace {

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
    "Undefined error",   // 12, a short write, has no text of its own
    "Stream seek error",
    "Stream EOF error",
    "Stream error",
    "Stream close error",
    "File is too small",
    "Stream type error",
};

} // namespace

wxString GetResultText(int code)
{
    if (code < 0 || code >= static_cast<int>(kTexts.size()))
        return "Undefined error";
    return kTexts[code];
}

} // namespace Orsk::FileStream
