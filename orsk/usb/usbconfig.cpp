/*
 * Defines the maker's vendor id and company name from build-time macros.
 */
#include "orsk/usb/usbconfig.h"

namespace Orsk::USB {

const std::uint16_t kMakerVendorId = SORVEL_USB_VENDOR_ID;
const char* const kMakerCompanyName = SORVEL_MAKER_NAME;

} // namespace Orsk::USB
