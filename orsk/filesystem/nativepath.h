#pragma once

#include <string>
#include <wx/string.h>

namespace Orsk::FileSystem {

// A path in the file system's own encoding; empty when the text cannot be represented.
inline std::string NativePath(const wxString& path)
{
    const wxCharBuffer buffer = path.fn_str();
    return buffer.data() ? std::string(buffer.data(), buffer.length()) : std::string();
}

} // namespace Orsk::FileSystem
