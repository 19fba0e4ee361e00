#pragma once

#include <cstddef>
#include <cstdint>

// The file-transfer protocol (slot 12): the computer lists, reads, writes and organises the
// instrument's files. Every number on the wire is a u32; the record counts of the partition
// and bank lists and the flags are single bytes.
namespace Tavik::Protocol::FileTransfer {

constexpr int32_t kProtocolId = 12;
constexpr int32_t kMinVersion = 3;
constexpr int32_t kMaxVersion = 10;

// Versions that added fields.
constexpr int32_t kVersionFileStatus = 4;     // file information: file status
constexpr int32_t kVersionPartitionFlags = 5; // partition record: the two version-5 flags
// Versions that added behaviour.
constexpr int32_t kVersionSetCategory = 4;    // a stored file's category can be changed
constexpr int32_t kVersionDependencies = 6;   // dependency lists are queried where a partition keeps them
constexpr int32_t kVersionDepLocation = 9;    // dependency entry: dep type, bank, location
constexpr int32_t kVersionCRC = 10;           // file information: CRC; partition record: CRC flag

// Texts travel in buffers of this size: at most 127 characters and a terminator.
constexpr size_t kTextSize = 128;
// The partition list and a bank list hold at most this many records.
constexpr uint32_t kMaxRecords = 32;
// A dependency list holds at most this many entries.
constexpr uint32_t kMaxDependencies = 8;

enum EFtCode : int32_t {
    CODE_QRY_PART_LIST = 0,
    CODE_RPY_PART_LIST = 1,
    CODE_QRY_BANK_LIST = 2,
    CODE_RPY_BANK_LIST = 3,
    CODE_REQ_BEGIN = 4,
    CODE_ACK_BEGIN = 5,
    CODE_REQ_END = 6,
    CODE_ACK_END = 7,
    CODE_QRY_PART_STATE = 8,
    CODE_RPY_PART_STATE = 9,
    CODE_REQ_FILE_CREATE = 10,
    CODE_ACK_FILE_CREATE = 11,
    CODE_REQ_FILE_OPEN = 12,
    CODE_ACK_FILE_OPEN = 13,
    CODE_REQ_FILE_CLOSE = 14,
    CODE_ACK_FILE_CLOSE = 15,
    CODE_REQ_FILE_WRITE = 16,
    CODE_ACK_FILE_WRITE = 17,
    CODE_REQ_FILE_READ = 18,
    CODE_ACK_FILE_READ = 19,
    CODE_REQ_FILE_DELETE = 20,
    CODE_ACK_FILE_DELETE = 21,
    CODE_REQ_FILE_COPY = 22,
    CODE_ACK_FILE_COPY = 23,
    CODE_REQ_FILE_MOVE = 24,
    CODE_ACK_FILE_MOVE = 25,
    CODE_REQ_FILE_SWAP = 26,
    CODE_ACK_FILE_SWAP = 27,
    CODE_REQ_FILE_RENAME = 28,
    CODE_ACK_FILE_RENAME = 29,
    CODE_QRY_FILE_INFO = 30,
    CODE_RPY_FILE_INFO = 31,
    CODE_QRY_FILE_ITERATE = 32,
    CODE_RPY_FILE_ITERATE = 33,
    CODE_REQ_ERASE_BLOCK = 34,
    CODE_ACK_ERASE_BLOCK = 35,
    CODE_REQ_ERASE_ALL = 36,
    CODE_ACK_ERASE_ALL = 37,
    CODE_QRY_ERASE_STATUS = 38,
    CODE_RPY_ERASE_STATUS = 39,
    CODE_QRY_FILE_GET_DEPENDENCY = 40,
    CODE_RPY_FILE_GET_DEPENDENCY = 41,
    CODE_INVALIDATE_PART = 42,
    CODE_INVALIDATE_BANK = 43,
    CODE_INVALIDATE_FILE = 44,
    CODE_REQ_INVALIDATE_ENABLE = 45,
    CODE_ACK_INVALIDATE_ENABLE = 46,
    CODE_REQ_FILE_SET_FOCUS = 47,
    CODE_ACK_FILE_SET_FOCUS = 48,
    CODE_QRY_FILE_GET_FOCUS = 49,
    CODE_RPY_FILE_GET_FOCUS = 50,
    CODE_REQ_FILE_SET_CATEGORY = 51,
    CODE_ACK_FILE_SET_CATEGORY = 52,
    CODE_REQ_FILE_SET_DEPENDENCY = 53,
    CODE_ACK_FILE_SET_DEPENDENCY = 54,
    CODE_REQ_ERASE_CANCEL = 55,
    CODE_ACK_ERASE_CANCEL = 56,
    CODE_REQ_RESET = 57,
    CODE_ACK_RESET = 58,
    CODE_REQ_FILE_CONVERT = 59,
    CODE_ACK_FILE_CONVERT = 60,
    CODE_QRY_CONTENT_VERSION = 61,
    CODE_RPY_CONTENT_VERSION = 62,
};

constexpr int32_t kCodeCount = 63;

// Whether the client can speak a version the instrument lists for slot 12 (3 to 10).
constexpr bool IsVersionSupported(int32_t version) { return version >= kMinVersion && version <= kMaxVersion; }

} // namespace Tavik::Protocol::FileTransfer
