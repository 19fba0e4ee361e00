/*
 * Derives a toolbar button's four pictures from one SVG text by editing the text, and picks the
 * one a draw state calls for. The array is filled in the order of EToolBarPicture, so the chosen
 * value indexes it directly.
 */
#include "orsk/widget/logic/toolbarlook.h"

namespace Orsk::Widget {

namespace {

constexpr const char* kNormalGrey = "#bfbfbf";

std::string Recoloured(std::string picture, const std::string& colour)
{
    const std::string grey = kNormalGrey;
    // The search resumes behind the inserted colour, so replaced text is not scanned again.
    for (size_t at = picture.find(grey); at != std::string::npos; at = picture.find(grey, at + colour.size()))
        picture.replace(at, grey.size(), colour);
    return picture;
}

// The whole drawing inside the root element, faded.
std::string Faded(const std::string& picture)
{
    const size_t open = picture.find("<svg");
    // A missing root carries npos into contentStart, so the test below catches it too.
    const size_t contentStart = open == std::string::npos ? open : picture.find('>', open);
    const size_t close = picture.rfind("</svg>");
    if (contentStart == std::string::npos || close == std::string::npos || close < contentStart)
        return picture;
    return picture.substr(0, contentStart + 1) + "<g opacity=\"0.6\">" +
           picture.substr(contentStart + 1, close - contentStart - 1) + "</g>" + picture.substr(close);
}

} // namespace

EToolBarPicture ChooseToolBarPicture(EDrawState state, bool toggled)
{
    if (state == DRAW_DISABLED)
        return PICTURE_DISABLED;
    if (state == DRAW_NORMAL && !toggled)
        return PICTURE_NORMAL;
    if (state == DRAW_HOVER && !toggled)
        return PICTURE_HOVER;
    // What is left is pressed, or toggled while normal or under the mouse.
    return PICTURE_ACTIVE;
}

std::array<std::string, 4> MakeToolBarPictures(const std::string& glyph)
{
    return {Recoloured(glyph, "#ffffff"), glyph, Recoloured(glyph, "#d9d9d9"), Faded(glyph)};
}

} // namespace Orsk::Widget
