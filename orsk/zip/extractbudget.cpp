/*
 * Judges an entry by its declared sizes alone and asks statvfs for free space, climbing from a
 * path that does not exist yet to one that does.
 */
#include "orsk/zip/extractbudget.h"

#include <limits>
#include <string>
#include <sys/statvfs.h>

#include "orsk/filesystem/nativepath.h"

namespace Orsk::Zip {

bool ExpandsTooMuch(const SZipEntry& entry)
{
    if (entry.size <= kExpansionAllowance)
        return false;
    // The division keeps the product from wrapping: if it would exceed 64 bits, no size can be
    // larger. For 10,000 compressed bytes, 2,097,152 is refused, being above 2,000,000.
    return entry.compressedSize <= std::numeric_limits<std::uint64_t>::max() / kMaxExpansion
           && entry.size > entry.compressedSize * kMaxExpansion;
}

std::uint64_t FreeSpaceAt(const wxString& folder)
{
    std::string path = FileSystem::NativePath(folder);
    while (!path.empty()) {
        struct statvfs info {};
        if (::statvfs(path.c_str(), &info) == 0)
            return std::uint64_t(info.f_bavail) * std::uint64_t(info.f_frsize);
        if (path == "/" || path == ".")
            break;
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const std::size_t slash = path.rfind('/');
        // "/a/b" leads to "/a", then "/"; a relative name without a slash leads to ".".
        path = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    }
    return std::numeric_limits<std::uint64_t>::max();
}

} // namespace Orsk::Zip
