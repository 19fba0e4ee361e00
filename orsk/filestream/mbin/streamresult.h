#pragma once

namespace Orsk::FileStream {

// The results of every file stream; the numbers are fixed, callers show their texts.
enum EResult : int {
    FS_SUCCESS = 0,
    FS_ERROR = 1,
    FS_HEADER_ERROR = 2,
    FS_CHECKSUM_ERROR = 3,
    FS_ARGUMENT_ERROR = 4,
    FS_FILE_ERROR = 5,
    FS_INTERNAL_ERROR = 6,
    FS_TAG_ERROR = 7,
    FS_UNSUPPORTED_VERSION = 8,
    FS_MEMORY_ERROR = 9,
    FS_STREAM_OPEN_ERROR = 10,
    FS_STREAM_READ_ERROR = 11,
    FS_STREAM_WRITE_ERROR = 12,
    FS_STREAM_SEEK_ERROR = 13,
    FS_STREAM_EOF_ERROR = 14,
    FS_STREAM_ERROR = 15,
    FS_STREAM_CLOSE_ERROR = 16,
    FS_FILE_TOO_SMALL = 17,
    FS_STREAM_TYPE_ERROR = 18,
};

} // namespace Orsk::FileStream
