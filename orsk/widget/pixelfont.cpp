#include "orsk/widget/pixelfont.h"

#include <map>
#include <utility>

namespace Orsk::Widget {

const wxFont& PixelHeightFont(int pixels, bool bold)
{
    static std::map<std::pair<int, bool>, wxFont> found;
    const auto key = std::make_pair(pixels, bold);
    auto known = found.find(key);
    if (known == found.end()) {
        wxFontInfo info(wxSize(0, pixels));
        info.Family(wxFONTFAMILY_SWISS).Bold(bold);
        known = found.emplace(key, wxFont(info)).first;
    }
    return known->second;
}

} // namespace Orsk::Widget
