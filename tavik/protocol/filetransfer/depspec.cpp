/*
 * Sets the inherited members in the constructor's body, because an initializer list cannot name a
 * base class's fields, and forwards assignments from SDepSpec_v1 to the base operator.
 */
#include "tavik/protocol/filetransfer/depspec.h"

namespace Tavik::Protocol::FileTransfer {

SDepSpec::SDepSpec(int32_t partition_, int32_t bank_, int32_t location_)
    : depType(DEP_BY_LOCATION), bank(bank_), location(location_)
{
    flag = true;
    status = STATUS_PRESENT;
    partition = partition_;
}

SDepSpec& SDepSpec::operator=(const SDepSpec_v1& other)
{
    SDepSpec_v1::operator=(other);
    return *this;
}

} // namespace Tavik::Protocol::FileTransfer
