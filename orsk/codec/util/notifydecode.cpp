/*
 * Hands out one stateless listener, built on the first call and shared by its callers.
 */
#include "orsk/codec/util/internal/notifydecode.h"

namespace Orsk::Codec::Util {

CNotifyDecode& CNotifyDecode::Get()
{
    static CNotifyDecode shared;
    return shared;
}

} // namespace Orsk::Codec::Util
