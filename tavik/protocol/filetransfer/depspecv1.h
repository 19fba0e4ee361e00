#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavik::Protocol::FileTransfer {

// One dependency of a file (a program on the piano or sample it plays) as the protocol
// carried it up to version 8.
struct SDepSpec_v1 {
    enum EStatus : int32_t {
        STATUS_PRESENT = 0,  // on the instrument, found by name or location as the dep type says
        STATUS_MISSING = 1,  // by name: only the name hash is known; by location: location empty
        STATUS_NONE = 3,     // the program has no dependency in this entry
        STATUS_UNSET = 4,    // an entry nobody filled
    };

    static constexpr size_t kNameSize = 128;

    SDepSpec_v1() = default;
    SDepSpec_v1(const SDepSpec_v1& other) { *this = other; }
    // Copies every field; the name up to its terminator, at most kNameSize - 1 characters,
    // so the copy's name is always terminated whatever the source buffer holds.
    SDepSpec_v1& operator=(const SDepSpec_v1& other);
    virtual ~SDepSpec_v1() = default;

    // Stores at most kNameSize - 1 characters of a NUL-terminated text.
    void SetName(const char* text);
    // Always NUL-terminated.
    const char* GetName() const { return name; }

    bool flag = false;  // set in an entry made from a location; carried on the wire unchanged
    int32_t status = STATUS_UNSET;
    int32_t partition = -1;
    uint32_t nameHash = 0;  // names a missing dependency through the sound-name tables
    char name[kNameSize] = {};
};

} // namespace Tavik::Protocol::FileTransfer
