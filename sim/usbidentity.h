#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "sim/bytes.h"

namespace Sim {

// What a virtual instrument tells about itself over USB, beyond the profile's product id,
// OS version and build, variant, product string, serial and maximum message size: the
// rest of its device descriptor and strings, the vendor values, the kernel driver's
// answers, and the requests that fail on purpose.
struct SUSBIdentity {
    uint16_t vendorId;             // the maker's, unless a test says otherwise
    uint16_t bcdDevice = 0x0100;
    std::string manufacturer;      // the maker's company name unless set
    std::string interfaceString = "Control";
    uint16_t vendorValue1 = 0;
    uint16_t imageKind = 0;        // 0 OS, 1 Test, 4 Update
    uint16_t buildKind = 0;        // 0 Release, 1 Debug, 2 Checked
    uint16_t interfaceKind = 0;    // vendor request 9: 0 Main, 1 Trace, 2 DSP Monitor
    std::string vendorText = "Virtual instrument";
    uint16_t packetSize = 512;     // of the bulk pipes

    // Devices served by the maker's kernel drivers.
    std::string driverName = "MORVUSB2";  // "MORVAUSB..." is the older generation
    uint16_t interfaceNumber = 0;

    // Failures on purpose.
    bool failDeviceDescriptor = false;
    uint8_t deviceDescriptorLength = 18;  // fewer bytes answer a short descriptor
    std::set<uint8_t> failVendorRequests;  // 0 to 9
    std::map<uint8_t, Bytes> vendorAnswers; // replaces the answer of a vendor request
    std::set<uint8_t> failStrings;          // string indices 1 manufacturer, 2 product, 3 serial, 4 interface
    std::map<uint8_t, Bytes> stringDescriptors; // replaces a whole string descriptor
    std::set<uint32_t> failDriverRequests;  // kernel driver request codes
    bool missingPipe = false;               // no interrupt-in pipe

    SUSBIdentity();
};

} // namespace Sim
