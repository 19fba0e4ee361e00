#pragma once

namespace Orsk::SoundLibrary {

// Codes of a failed transfer, numbered as the transfer library numbers them; a code the
// library has besides these passes through with its number.
enum ETransferResult : int {
    TRANSFER_UNSUPPORTED_PROTOCOL = 1,  // also a redirect from https to anything else
    TRANSFER_URL_MALFORMAT = 3,
    TRANSFER_COULDNT_CONNECT = 7,
    TRANSFER_PARTIAL_FILE = 18,      // the body ended before the length its header declared
    TRANSFER_WRITE_ERROR = 23,       // also a cancelled or stopped transfer
    TRANSFER_TIMED_OUT = 28,         // no connection in time, no data or too little for too long
    TRANSFER_TOO_MANY_REDIRECTS = 47,
    TRANSFER_PEER_NOT_VERIFIED = 60,
};

// What a fetch came to: done, the transfer failed (with its code), or the server answered
// with a final status outside 200 to 299 (with that status). A status and a code are told
// apart by the outcome, never by the number.
struct SFetchResult {
    enum EOutcome : int {
        FETCH_DONE = 0,
        FETCH_TRANSFER_FAILED = 1,
        FETCH_SERVER_ANSWERED = 2,
    };

    static constexpr SFetchResult Done() { return {FETCH_DONE, 0}; }
    static constexpr SFetchResult TransferFailed(ETransferResult code) { return {FETCH_TRANSFER_FAILED, code}; }
    static constexpr SFetchResult ServerAnswered(int status) { return {FETCH_SERVER_ANSWERED, status}; }

    constexpr bool IsDone() const { return outcome == FETCH_DONE; }
    // The number the user is shown with a failure: the transfer's code or the HTTP status.
    constexpr int ShownNumber() const { return number; }
    constexpr bool operator==(const SFetchResult&) const = default;

    EOutcome outcome = FETCH_DONE;
    int number = 0;
};

} // namespace Orsk::SoundLibrary
