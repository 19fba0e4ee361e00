#pragma once

#include <wx/string.h>

namespace Orsk::FileManager {

// The results of the file cache's operations. Each operation gives a subset; the numbers are
// fixed, since callers (the preferences, the sound library) act on them.
enum ECacheResult : int {
    CACHE_OK = 0,
    CACHE_NOT_CACHED = 1,        // not a cache file, missing, unreadable or a different CRC
    CACHE_REFUSED = 2,           // a size out of range, or a file the cache does not keep
    CACHE_VERIFY_FAILED = 3,     // the file failed its verification
    CACHE_CHECKSUM_ERROR = 4,    // the file's checksum is wrong
    CACHE_FOLDER_UNUSABLE = 5,   // the folder is missing and cannot be created
    CACHE_COPY_FAILED = 6,       // a copy failed, or could not be started
    CACHE_DELETE_FAILED = 7,
};

// The results of reading and writing the cache's index file.
enum ECacheIndexResult : int {
    INDEX_OK = 0,
    INDEX_NOT_XML = 1,
    INDEX_WRITE_FAILED = 2,
    INDEX_MISSING = 3,
    INDEX_WRONG_VERSION = 4,
    INDEX_NO_VERSION = 5,
};

// The texts of the results; "Undefined error" for a number outside the table.
wxString GetCacheResultText(ECacheResult result);
wxString GetCacheIndexResultText(ECacheIndexResult result);

} // namespace Orsk::FileManager
