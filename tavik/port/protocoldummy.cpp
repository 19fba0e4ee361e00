/*
 * Holds the one shared dummy, built on first use, whose address marks an empty slot.
 */
#include "tavik/port/protocoldummy.h"

namespace Tavik::Port {

CProtocolDummy* CProtocolDummy::Instance()
{
    static CProtocolDummy dummy;
    return &dummy;
}

} // namespace Tavik::Port
