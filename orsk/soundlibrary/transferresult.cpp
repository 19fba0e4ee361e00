#include "orsk/soundlibrary/transferresult.h"

#include <algorithm>
#include <climits>
#include <curl/curl.h>

namespace Orsk::SoundLibrary {

int TransferResult(const STransferEnd& end)
{
    if (end.code == CURLE_ABORTED_BY_CALLBACK)
        return CURLE_WRITE_ERROR;
    if (end.code != CURLE_OK)
        return end.code;
    if (end.status < 200 || end.status > 299)
        return end.status > 0 ? int(std::min<long>(end.status, INT_MAX)) : int(CURLE_WEIRD_SERVER_REPLY);
    if (end.declared >= 0 && end.received < end.declared)
        return CURLE_PARTIAL_FILE;
    return end.written ? int(CURLE_OK) : int(CURLE_WRITE_ERROR);
}

double BatchPercent(std::int64_t received, int size, int batch, int waiting)
{
    // A server may send more than the list says.
    const double filePercent = size > 0 ? std::min(100.0, double(received) * 100 / size) : 0.0;
    return std::clamp(((batch - waiting - 1) * 100.0 + filePercent) / batch, 0.0, 100.0);
}

} // namespace Orsk::SoundLibrary
