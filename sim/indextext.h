#pragma once

#include <string>

namespace Sim {

// A name as one token of a content folder's index: its bytes in hex, so that any 8-bit text,
// spaces included, stays one token; "-" when empty.
std::string IndexText(const std::string& text);
// The name back from its token; false when the token is not one.
bool FromIndexText(const std::string& token, std::string& text);

} // namespace Sim
