#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/partitionprofile.h"

#include "sim/usbidentity.h"

namespace Sim {

// What a virtual instrument says about itself and what it holds when new. Profiles are
// data: one per model family.
struct SInstrumentProfile {
    struct SSlot {
        bool present = false;
        uint8_t version = 0;
    };
    // One display of the instrument, as the display protocol's info reply describes it.
    struct SDisplay {
        uint8_t width = 0;
        uint8_t mode = 0;  // above 1: progress is shown in the second mode
        uint8_t extra = 0;
    };

    uint16_t productId = 3;
    uint16_t osVersion = 100;  // times 100: 250 is 2.50
    uint16_t osBuild = 1;
    uint16_t variant = 0;
    std::string productString = "Virtual Instrument";
    uint32_t serial = 1;
    uint32_t maxMessageSize = 0xC000;
    std::array<SSlot, 16> slots{};
    uint32_t contentVersion = 0;
    std::vector<SPartitionProfile> partitions;  // at most 32
    std::vector<SDisplay> displays = {{32, 2, 0}};
    SUSBIdentity usb;

    // The slots a current instrument serves: display 1, control 0, file transfer at the
    // given version, instrument control 3, MIDI extension 0; and the generic partitions.
    static SInstrumentProfile Generic(uint8_t fileTransferVersion = 10);
    // The file-transfer version this profile serves in slot 12.
    int32_t FileTransferVersion() const { return slots[12].version; }
};

} // namespace Sim
