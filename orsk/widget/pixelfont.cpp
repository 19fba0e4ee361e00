#include "orsk/widget/pixelfont.h"

#include <map>
#include <utility>

#include <wx/module.h>

namespace Orsk::Widget {

namespace {

std::map<std::pair<int, bool>, wxFont>& FoundPixelFonts()
{
    static std::map<std::pair<int, bool>, wxFont> found;
    return found;
}

// The fonts found go with the toolkit, not with the static objects at the process's exit,
// when the toolkit and its text layout library have ended.
class CPixelFontModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override { FoundPixelFonts().clear(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CPixelFontModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(CPixelFontModule, wxModule);

} // namespace

const wxFont& PixelHeightFont(int pixels, bool bold)
{
    std::map<std::pair<int, bool>, wxFont>& found = FoundPixelFonts();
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
