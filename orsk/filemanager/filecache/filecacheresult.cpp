/*
 * Turns the cache's result numbers into texts. Both public functions keep a table whose positions
 * are the enum's values and leave the range check to one shared lookup.
 */
#include "orsk/filemanager/filecache/filecacheresult.h"

#include <array>

namespace Orsk::FileManager {

namespace {

template <size_t N>
wxString Lookup(const std::array<const char*, N>& texts, int result)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (result < 0 || static_cast<size_t>(result) >= N)
        return wxS("Undefined error");
    return wxString::FromAscii(texts[result]);
}

} // namespace

wxString GetCacheResultText(ECacheResult result)
{
    // A text's position is its result's number, so a new result needs its text at exactly that
    // place.
    static constexpr std::array<const char*, 8> texts = {
        "No error",
        "The file is not in the cache",
        "Refused by the cache",
        "The file failed its verification",
        "The file is corrupt (checksum error)",
        "The cache folder cannot be used",
        "Unable to copy the file",
        "Unable to delete the file",
    };
    return Lookup(texts, result);
}

wxString GetCacheIndexResultText(ECacheIndexResult result)
{
    static constexpr std::array<const char*, 6> texts = {
        "No error",
        "The index is not a readable XML document",
        "Unable to write the index",
        "No index file",
        "Unsupported index version",
        "The index has no version",
    };
    return Lookup(texts, result);
}

} // namespace Orsk::FileManager
