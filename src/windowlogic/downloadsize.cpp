/*
 * Formats by integer division plus one: 1,024,000 bytes stay "1001 kB", while 1,025,024 exceed
 * 1000 kB and give "2 MB".
 */
#include "src/windowlogic/downloadsize.h"

wxString FormatDownloadSize(std::int64_t bytes)
{
    long long value = bytes / 1024;
    const char* unit = "kB";
    if (value > 1000) {
        value = bytes / 1024 / 1000;
        unit = "MB";
        if (value > 1000) {
            value = bytes / 1024 / 1000 / 1000;
            unit = "GB";
        }
    }
    return wxString::Format("%lld %s", value + 1, unit);
}
