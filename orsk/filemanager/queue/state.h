#pragma once

#include <cstdint>

namespace Orsk::FileManager::Queue {

// What the file manager waits for: STATE_NOT_READY without a session, STATE_DEVICE_GONE
// from the instrument's loss to the session's end, STATE_IDLE between plans, otherwise the client callback that completes the running step. A callback arriving
// in another state is ignored.
enum EState : int32_t {
    STATE_IDLE = 0,
    STATE_BRACKET_FAILED = 1,  // a begin or end failed; the recovery runs next
    STATE_NOT_READY = 2,
    STATE_RESET = 3,
    STATE_CONTENT_VERSION = 4,
    STATE_BEGIN = 5,
    STATE_END = 6,
    STATE_DELETE = 7,
    STATE_CONVERT = 8,
    STATE_DOWNLOAD = 9,
    STATE_UPLOAD = 10,
    STATE_CACHE_COPY = 11,
    STATE_SWAP = 12,
    STATE_MOVE = 13,
    STATE_RENAME = 14,
    STATE_ERASE = 15,
    STATE_FORMAT = 16,
    STATE_PARTITION_LIST = 17,
    STATE_PARTITION_STATE = 18,
    STATE_PARTITION_STATE_AND_FILES = 19,
    STATE_GET_DEPENDENCY = 22,
    STATE_SET_DEPENDENCY = 23,
    STATE_INVALIDATE_ENABLE = 24,
    STATE_SET_FOCUS = 27,
    STATE_GET_FOCUS = 28,
    STATE_SET_CATEGORY = 29,
    STATE_FILE_INFO = 30,
    STATE_COPY = 31,
    STATE_DEVICE_GONE = 32,    // the port reported the instrument gone; its disconnection follows
};

} // namespace Orsk::FileManager::Queue
