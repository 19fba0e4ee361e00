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

// The OS versions the product list shows beside each name.
enum EVersionColumns : int {
    COLUMNS_MINIMUM = 0,
    COLUMNS_MINIMUM_AND_RECOMMENDED = 1,
};

// The about box's list of products and their OS versions, for the filter's product ids not
// in skip. The prompt measures the names to line the columns up; without one an average
// character width is assumed.
wxString SupportedProductsText(const USB::SUSBDeviceFilter& filter, Prompt::IPrompt* prompt, EVersionColumns columns,
                               const std::vector<int32_t>& skip);

} // namespace Orsk::ProtocolManager
