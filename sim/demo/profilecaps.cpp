/*
 * Copies the identifying fields of a profile into an SCaps; the file transfer version comes from a
 * call and is cast to unsigned.
 */
#include "sim/demo/profilecaps.h"

namespace Sim::Demo {

Orsk::Product::SCaps CapsOf(const SInstrumentProfile& profile)
{
    Orsk::Product::SCaps caps;
    caps.productId = profile.productId;
    caps.osVersion = profile.osVersion;
    caps.osBuild = profile.osBuild;
    caps.fileTransferVersion = static_cast<uint32_t>(profile.FileTransferVersion());
    caps.variant = profile.variant;
    return caps;
}

} // namespace Sim::Demo
