#pragma once

#include <array>
#include <cstdint>

#include "orsk/usb/usbdeviceinfo.h"

namespace Orsk::USB {

// A device record extended by what the instrument's control protocol said: for each of
// the port's 16 protocol slots whether the instrument speaks it, and in which version.
struct SPortDeviceInfo : SUSBDeviceInfo {
    static constexpr int kSlotCount = 16;

    // Copies the device record with an empty protocol table, whatever the source holds;
    // copying an SPortDeviceInfo as a whole keeps its table.
    explicit SPortDeviceInfo(const SUSBDeviceInfo& device);

    // The one description of no device (port 255, no protocols) that holders of no
    // instrument hand out.
    static const SPortDeviceInfo& GetEmpty();

    // A slot outside 0 to 15 has no protocol, version 0, and ignores settings.
    bool HasProtocol(int slot) const;
    std::int32_t GetProtocolVersion(int slot) const;
    void SetHasProtocol(int slot, bool has);
    void SetProtocolVersion(int slot, std::int32_t version);

private:
    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

    std::array<bool, kSlotCount> m_hasProtocol{};
    std::array<std::int32_t, kSlotCount> m_protocolVersion{};
};

} // namespace Orsk::USB
