#pragma once

namespace programConverter {

// What a conversion of program files or of a bundle answers; the result boxes word it.
enum EConversionResult : int {
    RESULT_DONE = 0,
    RESULT_CONVERSION_FAILED = 2,
    RESULT_VERSION_NOT_SUPPORTED = 3,  // a program's format version is not converted
    RESULT_CORRUPTED = 4,              // a program's header or checksum is wrong
    RESULT_FAILED = 5,                 // anything else; nothing is written
    RESULT_CANCELLED = 6,
    RESULT_UNKNOWN_FILETYPE = 7,
};

} // namespace programConverter
