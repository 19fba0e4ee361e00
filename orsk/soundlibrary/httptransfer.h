#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <wx/string.h>

#include "orsk/soundlibrary/fetchresult.h"

namespace Orsk::SoundLibrary {

// The environment variable that caps the receive speed, in thousands of bytes per second.
inline constexpr const char* kDownloadLimitVariable = "SOUND_LIBRARY_DOWNLOAD_LIMIT_KB";

// The receive cap in bytes per second that the variable's text asks for: its whole text must
// be a base-10 integer in the signed 32-bit range (leading blanks and a sign allowed) and
// above 0; anything else (no text included) sets no cap, given as 0.
std::int64_t ParseDownloadLimit(const char* text);

// A transfer slower than this many bytes per second over kLowSpeedPeriod is given up: a
// server that drips a byte now and then must not hold the download queue for ever.
inline constexpr long kLowSpeedBytesPerSecond = 1;
inline constexpr std::chrono::seconds kLowSpeedPeriod(60);

// How long a transfer may wait. The defaults are the program's; tests shorten them.
struct STransferTimeouts {
    std::chrono::milliseconds connect{30000};
    // A transfer that receives no byte for this long ends with TRANSFER_TIMED_OUT.
    std::chrono::milliseconds stall{60000};
    // A transfer that receives less than lowSpeedLimit bytes per second for lowSpeedPeriod
    // (whole seconds, at least one) ends with TRANSFER_TIMED_OUT.
    long lowSpeedLimit = kLowSpeedBytesPerSecond;
    std::chrono::seconds lowSpeedPeriod = kLowSpeedPeriod;
};

// Lets another thread wake a running transfer so that it looks at its cancel test at once
// instead of at its next network event.
class CTransferWaker {
public:
    void Wake();

private:
    friend class CHttpTransfer;
    void Attach(void* multi);
    void Detach();

    std::mutex m_mutex;
    void* m_multi = nullptr;
};

// One HTTP or HTTPS GET into a file. The body goes to a temporary file beside the
// destination (a FileSystem::CTemporaryFile ending in ".tmp"), which replaces the
// destination only when the whole transfer succeeded (a final status of 200 to 299 and every
// byte the response declared); otherwise the temporary is removed and an existing
// destination stays as it was. Peers and host names are verified, against the CA bundle that
// CURL_CA_BUNDLE or else SSL_CERT_FILE names when set; only http and https are followed,
// through at most 10 redirects, and a transfer that starts on https follows redirects to
// https only. Blocks the calling thread until done, failed or cancelled.
class CHttpTransfer {
public:
    struct SCallbacks {
        // Asked while the transfer runs; true ends it with TRANSFER_WRITE_ERROR.
        std::function<bool()> cancelled;
        // After every block written, with the bytes received so far.
        std::function<void(std::int64_t)> received;
    };

    CHttpTransfer(const STransferTimeouts& timeouts, CTransferWaker& waker,
                  const SCallbacks& callbacks);

    // Done; the server's answer when its final status is not 200 to 299 (a 304 or a redirect
    // without a target too); else the transfer's failure. Blanks in the URL are sent as "%20".
    SFetchResult Fetch(const wxString& destination, const wxString& url);

private:
    STransferTimeouts m_timeouts;
    CTransferWaker& m_waker;
    SCallbacks m_callbacks;
};

} // namespace Orsk::SoundLibrary
