#include "orsk/soundlibrary/transferresult.h"

#include <algorithm>
#include <climits>
#include <curl/curl.h>

namespace Orsk::SoundLibrary {

SFetchResult TransferResult(const STransferEnd& end)
{
    // The transfer library's code becomes a failure here, the one place its numbers enter.
    if (end.code == CURLE_ABORTED_BY_CALLBACK)
        return SFetchResult::TransferFailed(TRANSFER_WRITE_ERROR);
    if (end.code != CURLE_OK)
        return SFetchResult::TransferFailed(ETransferResult(end.code));
    if (end.status < 200 || end.status > 299)
        return end.status > 0 ? SFetchResult::ServerAnswered(int(std::min<long>(end.status, INT_MAX)))
                              : SFetchResult::TransferFailed(ETransferResult(CURLE_WEIRD_SERVER_REPLY));
    if (end.declared >= 0 && end.received < end.declared)
        return SFetchResult::TransferFailed(TRANSFER_PARTIAL_FILE);
    return end.written ? SFetchResult::Done() : SFetchResult::TransferFailed(TRANSFER_WRITE_ERROR);
}

double BatchPercent(std::int64_t received, int size, int batch, int waiting)
{
    // A server may send more than the list says.
    const double filePercent = size > 0 ? std::min(100.0, double(received) * 100 / size) : 0.0;
    return std::clamp(((batch - waiting - 1) * 100.0 + filePercent) / batch, 0.0, 100.0);
}

} // namespace Orsk::SoundLibrary
