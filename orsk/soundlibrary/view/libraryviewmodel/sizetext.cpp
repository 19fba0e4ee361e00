/*
 * Turns byte counts into short texts and percentages by integer division, so fractions are cut
 * off, not rounded. The functions share no state; they differ in where kB gives way to MB and in
 * how large an MB is.
 */
#include "orsk/soundlibrary/view/libraryviewmodel/sizetext.h"

namespace Orsk::SoundLibrary::View {

wxString FormatSize(std::int64_t bytes)
{
    const std::int64_t kB = bytes / 1024;
    if (kB > 1024)
        return wxString::Format("%lld %s", static_cast<long long>(bytes / 1048576), "MB");
    return wxString::Format("%lld %s", static_cast<long long>(kB), "kB");
}

wxString FormatProgressSize(std::int64_t bytes)
{
    const std::int64_t kB = bytes / 1024;
    if (kB > 1000) {
        const std::int64_t whole = bytes / 1024000;
        // Both figures count whole kB, so the digit stays within 0 to 9: 1,536,000 bytes are 1500
        // kB, giving 1 and 5, or 1.5 MB.
        const std::int64_t tenth = (kB - whole * 1000) / 100;
        return wxString::Format("%lld.%lld %s", static_cast<long long>(whole), static_cast<long long>(tenth), "MB");
    }
    return wxString::Format("%lld %s", static_cast<long long>(kB), "kB");
}

wxString FormatDownloadSize(std::int64_t total, std::int64_t done)
{
    // A total of 0 counts as known and shows as 0 B; only a negative one falls back to done.
    std::int64_t value = total < 0 ? done : total;
    if (value < 0)
        return "???";
    const char* unit = "B";
    if (value > 1024) {
        const std::int64_t kB = value / 1024;
        if (kB >= 1025) {
            value /= 1048576;
            unit = "MB";
        } else {
            value = kB;
            unit = "kB";
        }
    }
    return wxString::Format("%lld %s", static_cast<long long>(value), unit);
}

int PercentOf(std::int64_t done, std::int64_t total)
{
    if (total <= 0)
        return 0;
    // In 64 bits: bytes times 100 outgrows 32 bits from about 21 MB on.
    return static_cast<int>(done * 100 / total);
}

} // namespace Orsk::SoundLibrary::View
