#include "tavik/protocol/filetransfer/depspecv1.h"

#include <cstring>

namespace Tavik::Protocol::FileTransfer {

SDepSpec_v1& SDepSpec_v1::operator=(const SDepSpec_v1& other)
{
    if (this != &other) {
        flag = other.flag;
        status = other.status;
        partition = other.partition;
        nameHash = other.nameHash;
        // The source buffer may have come off the wire without a terminator.
        SetName(other.name);
    }
    return *this;
}

void SDepSpec_v1::SetName(const char* text)
{
    std::memset(name, 0, sizeof(name));
    std::memcpy(name, text, strnlen(text, kNameSize - 1));
}

} // namespace Tavik::Protocol::FileTransfer
