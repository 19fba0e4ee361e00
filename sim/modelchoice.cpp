/*
 * Resolves a text to an instrument profile, trying a listed key first, then a listed product
 * number, and finally the generic profile under that number. The key it returns also forms the
 * path where PersistModelContent keeps the content.
 */
#include "sim/modelchoice.h"

#include <charconv>

#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"

namespace Sim {

std::optional<SModelChoice> ChooseModel(std::string_view text)
{
    for (const SModelProfile& model : GetModelProfiles())
        if (model.key == text)
            return SModelChoice{std::string(model.key), model.profile};
    unsigned productId = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, productId);
    // The whole text must be a number that fits 16 bits: 12x stops early and 70000 is too large,
    // so both give no choice.
    if (text.empty() || error != std::errc() || stop != end || productId > 0xFFFF)
        return std::nullopt;
    for (const SModelProfile& model : GetModelProfiles())
        if (model.profile.productId == productId)
            return SModelChoice{std::string(model.key), model.profile};
    SInstrumentProfile profile = SInstrumentProfile::Generic();
    profile.productId = static_cast<uint16_t>(productId);
    return SModelChoice{"product-" + std::to_string(productId), profile};
}

std::string ListModelChoices(std::string_view indent, size_t lineWidth)
{
    std::string text;
    std::string line(indent);
    for (const SModelProfile& model : GetModelProfiles()) {
        const std::string item = std::string(model.key) + " (" + std::to_string(model.profile.productId) + ")";
        const bool first = line.size() == indent.size();
        // The 2 is the separator and the 1 the comma ending a wrapped line: at width 80, a line of
        // 60 takes an item of 17 but not 18. The first item on a line stays there however long.
        if (!first && line.size() + 2 + item.size() + 1 > lineWidth) {
            text += line + ",\n";
            line = std::string(indent) + item;
        } else {
            line += (first ? "" : ", ") + item;
        }
    }
    return text + line;
}

std::string PersistModelContent(CVirtualInstrument& instrument, const SModelChoice& model, const wxString& root)
{
    return instrument.PersistTo(root + "/" + wxString::FromUTF8(model.key));
}

} // namespace Sim
