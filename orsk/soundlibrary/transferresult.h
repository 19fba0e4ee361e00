#pragma once

#include <cstdint>

#include "orsk/soundlibrary/fetchresult.h"

namespace Orsk::SoundLibrary {

// How a transfer ended, once its connection is closed and its temporary file closed.
struct STransferEnd {
    int code = 0;               // the transfer library's result
    long status = 0;            // the last HTTP status; 0 when no response came
    std::int64_t declared = -1; // the body's length the response declared; -1 none
    std::int64_t received = 0;  // the body's bytes that came
    bool written = true;        // every block reached the temporary file and it closed cleanly
};

// What the transfer reports: a cancel as the failure TRANSFER_WRITE_ERROR, any other failure
// of the transfer with its code; past a transfer that went through, a final status outside
// 200 to 299 as the server's answer (a 304, an error page, a redirect that went nowhere;
// INT_MAX at most; no status at all as the transfer library's weird-reply failure), fewer
// bytes than declared as TRANSFER_PARTIAL_FILE, then a failed write as TRANSFER_WRITE_ERROR;
// done only when the body may replace the destination.
SFetchResult TransferResult(const STransferEnd& end);

// The batch's percent while one of its files downloads: each finished file counts 100, the
// running one the share of its listed size received so far (nothing when the list gives no
// size, never more than the whole file); 0 to 100. Batch is at least 1, waiting the files
// after the running one.
double BatchPercent(std::int64_t received, int size, int batch, int waiting);

} // namespace Orsk::SoundLibrary
