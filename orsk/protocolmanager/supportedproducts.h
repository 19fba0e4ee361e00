#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::USB {
struct SUSBDeviceFilter;
}

namespace Orsk::ProtocolManager {

// The about box's list of products and their OS versions (mode 1 with the recommended
// versions), for the filter's product ids not in skip. The prompt measures the names to
// line the columns up; without one an average character width is assumed.
wxString SupportedProductsText(const USB::SUSBDeviceFilter& filter, Prompt::IPrompt* prompt, int mode,
                               const std::vector<int32_t>& skip);

} // namespace Orsk::ProtocolManager
