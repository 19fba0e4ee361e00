/*
 * Turns the result of a failed fetch into a sentence for the user. FetchReasonText looks at the
 * outcome first, because the same number field holds either a transfer code or an HTTP status, and
 * hands it to the matching helper. Both helpers end in a general text, so an unlisted number still
 * gets a reason.
 */
#include "orsk/soundlibrary/fetchreason.h"

namespace Orsk::SoundLibrary {

namespace {

// The transfer library's codes that have no name among ETransferResult.
constexpr int kHostNotResolved = 6;
constexpr int kSendFailed = 55;
constexpr int kReceiveFailed = 56;

wxString TransferReason(int code)
{
    // The switch is on a plain int because codes outside ETransferResult arrive here too; one
    // without a case takes the default text.
    switch (code) {
    case TRANSFER_UNSUPPORTED_PROTOCOL:
    case TRANSFER_URL_MALFORMAT:
    case TRANSFER_TOO_MANY_REDIRECTS: return wxS("the sound library's address is not valid");
    case kHostNotResolved: return wxS("the sound library's server was not found; please check the internet connection");
    case TRANSFER_COULDNT_CONNECT: return wxS("the sound library's server could not be reached");
    case TRANSFER_PARTIAL_FILE: return wxS("the download ended before the whole file had arrived");
    // One code covers both a cancel and a failed write, so the text has to name both.
    case TRANSFER_WRITE_ERROR: return wxS("the download was stopped, or the file could not be written to the disk");
    case TRANSFER_TIMED_OUT: return wxS("the sound library's server did not answer in time");
    case TRANSFER_PEER_NOT_VERIFIED: return wxS("the sound library's server could not prove who it is");
    case kSendFailed:
    case kReceiveFailed: return wxS("the connection to the sound library's server broke off");
    default: return wxS("the connection to the sound library's server failed");
    }
}

wxString ServerReason(int status)
{
    if (status == 404 || status == 410)
        return wxS("the sound library no longer has this file");
    if (status == 401 || status == 403)
        return wxS("the sound library refused the download");
    // The specific statuses are gone by now: 503 stops here, while 429 falls through to the
    // general refusal.
    if (status >= 500)
        return wxS("the sound library's server has a problem; please try again later");
    return wxS("the sound library's server refused the download");
}

} // namespace

wxString FetchReasonText(const SFetchResult& result)
{
    switch (result.outcome) {
    case SFetchResult::FETCH_TRANSFER_FAILED: return TransferReason(result.number);
    case SFetchResult::FETCH_SERVER_ANSWERED: return ServerReason(result.number);
    case SFetchResult::FETCH_DONE: break;
    }
    return wxString();
}

} // namespace Orsk::SoundLibrary
