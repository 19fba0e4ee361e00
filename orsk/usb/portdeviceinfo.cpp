/*
 * Keeps a protocol table beside a device record, checking each slot number before it indexes the
 * arrays.
 */
#include "orsk/usb/portdeviceinfo.h"

namespace Orsk::USB {

SPortDeviceInfo::SPortDeviceInfo(const SUSBDeviceInfo& device) : SUSBDeviceInfo(device) {}

const SPortDeviceInfo& SPortDeviceInfo::GetEmpty()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const SPortDeviceInfo empty{SUSBDeviceInfo(SUSBDeviceInfo::kNoPort)};
    return empty;
}

bool SPortDeviceInfo::HasProtocol(int slot) const { return IsSlot(slot) && m_hasProtocol[slot]; }

std::int32_t SPortDeviceInfo::GetProtocolVersion(int slot) const { return IsSlot(slot) ? m_protocolVersion[slot] : 0; }

void SPortDeviceInfo::SetHasProtocol(int slot, bool has)
{
    if (IsSlot(slot))
        m_hasProtocol[slot] = has;
}

void SPortDeviceInfo::SetProtocolVersion(int slot, std::int32_t version)
{
    if (IsSlot(slot))
        m_protocolVersion[slot] = version;
}

} // namespace Orsk::USB
