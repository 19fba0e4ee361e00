#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/usbidentity.h"

namespace Sim {

// What a virtual instrument says about itself. Profiles are data: one per model family.
struct SInstrumentProfile {
    struct SSlot {
        bool present = false;
        uint8_t version = 0;
    };

    uint16_t productId = 3;
    uint16_t osVersion = 100;  // times 100: 250 is 2.50
    uint16_t osBuild = 1;
    uint16_t variant = 0;
    std::string productString = "Virtual Instrument";
    uint32_t serial = 1;
    uint32_t maxMessageSize = 0xC000;
    std::array<SSlot, 16> slots{};
    SUSBIdentity usb;

    // The slots a current instrument serves: display 1, control 0, file transfer at the
    // given version, instrument control 3, MIDI extension 0.
    static SInstrumentProfile Generic(uint8_t fileTransferVersion = 10);
};

} // namespace Sim
