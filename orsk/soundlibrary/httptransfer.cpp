#include "orsk/soundlibrary/httptransfer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/temporaryfile.h"
#include "orsk/soundlibrary/curllibrary.h"
#include "orsk/soundlibrary/transferresult.h"

namespace Orsk::SoundLibrary {

static_assert(int(TRANSFER_UNSUPPORTED_PROTOCOL) == int(CURLE_UNSUPPORTED_PROTOCOL));
static_assert(int(TRANSFER_URL_MALFORMAT) == int(CURLE_URL_MALFORMAT));
static_assert(int(TRANSFER_COULDNT_CONNECT) == int(CURLE_COULDNT_CONNECT));
static_assert(int(TRANSFER_PARTIAL_FILE) == int(CURLE_PARTIAL_FILE));
static_assert(int(TRANSFER_WRITE_ERROR) == int(CURLE_WRITE_ERROR));
static_assert(int(TRANSFER_TIMED_OUT) == int(CURLE_OPERATION_TIMEDOUT));
static_assert(int(TRANSFER_TOO_MANY_REDIRECTS) == int(CURLE_TOO_MANY_REDIRECTS));
static_assert(int(TRANSFER_PEER_NOT_VERIFIED) == int(CURLE_PEER_FAILED_VERIFICATION));

namespace {

constexpr long kMaxRedirects = 10;
// The CA bundle is read once a week at most while the program runs.
constexpr long kCaCacheSeconds = 604800;
// The longest a transfer waits for the network before it looks at its cancel test again.
constexpr std::chrono::milliseconds kLongestPoll(1000);

// The running transfer, as its callbacks see it.
struct SContext {
    std::FILE* file = nullptr;
    bool writeFailed = false;
    std::int64_t received = 0;
    const CHttpTransfer::SCallbacks* callbacks = nullptr;

    bool Cancelled() const { return callbacks->cancelled && callbacks->cancelled(); }
};

size_t WriteCallback(char* data, size_t size, size_t count, void* user)
{
    SContext& context = *static_cast<SContext*>(user);
    const size_t bytes = size * count;
    if (bytes != 0 && std::fwrite(data, 1, bytes, context.file) != bytes) {
        context.writeFailed = true;
        return 0;
    }
    context.received += std::int64_t(bytes);
    if (context.callbacks->received)
        context.callbacks->received(context.received);
    // Taking no bytes ends the transfer with a write error, which is what a cancel reports.
    return context.Cancelled() ? 0 : bytes;
}

int ProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<SContext*>(user)->Cancelled() ? 1 : 0;
}

// The CA bundle the user or the tests chose, as the command-line tool finds it.
std::string ChosenCaBundle()
{
    for (const char* variable : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

// A stream of its own on the temporary file, which keeps its descriptor for the commit.
std::FILE* OpenForWriting(const FileSystem::CTemporaryFile& temporary)
{
    const int fd = temporary.IsOk() ? ::dup(temporary.GetDescriptor()) : -1;
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file && fd >= 0)
        ::close(fd);
    return file;
}

std::string UrlText(const wxString& url)
{
    wxString escaped = url;
    escaped.Replace(wxS(" "), wxS("%20"));
    return escaped.utf8_string();
}

// Redirects may not leave TLS once a transfer started on it.
const char* RedirectProtocols(const std::string& address)
{
    constexpr std::string_view kSecure = "https:";
    const bool secure = address.size() >= kSecure.size()
        && std::equal(kSecure.begin(), kSecure.end(), address.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
    return secure ? "https" : "http,https";
}

// The transfer's address, the protocols it may use and follow, its certificate checks, its
// time limits and the callbacks that write and watch it.
void Configure(const SCurlFunctions& curl, CURL* easy, const std::string& address, const STransferTimeouts& timeouts,
               SContext& context)
{
    const auto set = curl.easySetopt;
    set(easy, CURLOPT_URL, address.c_str());
    set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(address));
    set(easy, CURLOPT_FOLLOWLOCATION, 1L);
    set(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string caBundle = ChosenCaBundle();
    if (!caBundle.empty())
        set(easy, CURLOPT_CAINFO, caBundle.c_str());
    set(easy, CURLOPT_CA_CACHE_TIMEOUT, kCaCacheSeconds);
    set(easy, CURLOPT_NOSIGNAL, 1L);
    set(easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts.connect.count()));
    set(easy, CURLOPT_LOW_SPEED_LIMIT, timeouts.lowSpeedLimit);
    set(easy, CURLOPT_LOW_SPEED_TIME,
        long(std::max<long long>(1, timeouts.lowSpeedPeriod.count())));
    const std::int64_t limit = ParseDownloadLimit(std::getenv(kDownloadLimitVariable));
    if (limit > 0)
        set(easy, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t(limit));
    set(easy, CURLOPT_WRITEFUNCTION, WriteCallback);
    set(easy, CURLOPT_WRITEDATA, &context);
    set(easy, CURLOPT_XFERINFOFUNCTION, ProgressCallback);
    set(easy, CURLOPT_XFERINFODATA, &context);
    set(easy, CURLOPT_NOPROGRESS, 0L);
}

// Runs the transfer until it ends, is cancelled or stalls for longer than stall; the
// library's result. The multi interface lets a cancel wake the transfer and lets a stall be
// timed finer than the library's whole-second low-speed limit.
int Perform(const SCurlFunctions& curl, CURLM* multi, const SContext& context, std::chrono::milliseconds stall)
{
    int result = -1;
    std::int64_t lastReceived = 0;
    auto lastActivity = std::chrono::steady_clock::now();
    while (result < 0) {
        int running = 0;
        if (curl.multiPerform(multi, &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl.multiInfoRead(multi, &left))
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
        if (result >= 0)
            break;
        if (context.Cancelled()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (context.received != lastReceived) {
            lastReceived = context.received;
            lastActivity = now;
        }
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastActivity);
        if (idle >= stall) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        const auto wait = std::min(kLongestPoll, stall - idle);
        curl.multiPoll(multi, nullptr, 0, int(std::max<long long>(1, wait.count())), nullptr);
    }
    return result;
}

} // namespace

std::int64_t ParseDownloadLimit(const char* text)
{
    if (!text || !*text)
        return 0;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return 0;
    return value > 0 ? std::int64_t(value) * 1000 : 0;
}

void CTransferWaker::Wake()
{
    std::lock_guard lock(m_mutex);
    // A transfer is attached only while it runs, with the library set up.
    if (m_multi)
        if (const SCurlFunctions* curl = AcquireCurl())
            curl->multiWakeup(static_cast<CURLM*>(m_multi));
}

void CTransferWaker::Attach(void* multi)
{
    std::lock_guard lock(m_mutex);
    m_multi = multi;
}

void CTransferWaker::Detach()
{
    std::lock_guard lock(m_mutex);
    m_multi = nullptr;
}

CHttpTransfer::CHttpTransfer(const STransferTimeouts& timeouts, CTransferWaker& waker,
                             const SCallbacks& callbacks)
    : m_timeouts(timeouts), m_waker(waker), m_callbacks(callbacks)
{
}

SFetchResult CHttpTransfer::Fetch(const wxString& destination, const wxString& url)
{
    FileSystem::CTemporaryFile temporary(FileSystem::NativePath(destination), ".tmp");
    SContext context;
    context.callbacks = &m_callbacks;
    context.file = OpenForWriting(temporary);
    if (!context.file)
        return SFetchResult::TransferFailed(TRANSFER_WRITE_ERROR);

    const SCurlFunctions* curl = AcquireCurl();
    CURL* easy = curl ? curl->easyInit() : nullptr;
    CURLM* multi = curl ? curl->multiInit() : nullptr;
    if (!easy || !multi) {
        if (easy)
            curl->easyCleanup(easy);
        if (multi)
            curl->multiCleanup(multi);
        std::fclose(context.file);
        temporary.Remove();
        return SFetchResult::TransferFailed(ETransferResult(CURLE_FAILED_INIT));
    }

    const std::string address = UrlText(url);
    Configure(*curl, easy, address, m_timeouts, context);
    curl->multiAddHandle(multi, easy);
    m_waker.Attach(multi);
    const int performed = Perform(*curl, multi, context, m_timeouts.stall);
    m_waker.Detach();

    long status = 0;
    curl->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t declared = -1;
    if (curl->easyGetinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) != CURLE_OK)
        declared = -1;
    curl->multiRemoveHandle(multi, easy);
    curl->multiCleanup(multi);
    curl->easyCleanup(easy);

    const bool closed = std::fclose(context.file) == 0;
    SFetchResult result =
        TransferResult({performed, status, declared, context.received, !context.writeFailed && closed});
    if (result.IsDone() && !temporary.Commit(FileSystem::NativePath(destination), false))
        result = SFetchResult::TransferFailed(TRANSFER_WRITE_ERROR);
    if (!result.IsDone())
        temporary.Remove();
    return result;
}

} // namespace Orsk::SoundLibrary
