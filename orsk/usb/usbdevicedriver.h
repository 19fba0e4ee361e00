#pragma once

#include <wx/string.h>

#include "orsk/usb/guid.h"

namespace Orsk::USB {

// A device path the USB manager knows, with the interface class it was found under.
struct SUSBDeviceDriver {
    wxString m_path;
    SGuid m_guid;
};

} // namespace Orsk::USB
