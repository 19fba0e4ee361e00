#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::USB {

class IFactoryCallback;
class IUSBBackend;
struct SGuid;
struct SUSBDeviceInfo;

// How far the description of a device could be read.
enum ECapabilityResult {
    CAPS_COMPLETE = 0,
    CAPS_ACCESS_DENIED = 1,
    CAPS_FAILED = 2,
    CAPS_INCOMPLETE = 3,
};

struct SCapabilityOutcome {
    ECapabilityResult result = CAPS_FAILED;
    std::uint32_t error = 0; // the platform error of a failed open
};

// Opens the device at the path only to read its description, and fills the record:
// driver generation, USB ids, texts, interface kind and number, the six vendor values and
// the largest message it accepts. The interface class decides how it is asked (WinUSB
// requests, or the kernel driver's). With CAPS_ACCESS_DENIED and CAPS_FAILED the record is
// left as it was. A class outside the interface table is reported to the callback
// (RESULT_UNDEFINED_PRODUCT) and fails. GUI thread.
SCapabilityOutcome QueryDeviceCapabilities(IUSBBackend& backend, const wxString& path, const SGuid& interfaceClass,
                                           SUSBDeviceInfo& record, IFactoryCallback& callback);

} // namespace Orsk::USB
