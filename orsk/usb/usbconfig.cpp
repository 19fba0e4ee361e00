#include "orsk/usb/usbconfig.h"

namespace Orsk::USB {

const std::uint16_t kMakerVendorId = SORVEL_USB_VENDOR_ID;

} // namespace Orsk::USB
