/*
 * Checks how CHttpTransfer fetches a URL into a file, together with the functions that read the
 * speed limit, classify a transfer's end and word a failure. The fixture tests run real transfers
 * against a local server whose paths, such as /_redirect/10/ or /_stall, choose how it behaves. A
 * test first sets the shared time-outs, callbacks or environment, then calls Fetch, and afterwards
 * compares the result, the destination's content and what lies in the folder. The plain tests at
 * the end of each topic feed tables of values to the functions and need no server.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <climits>
#include <future>
#include <ostream>
#include <thread>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "orsk/filesystem/atomic/tempowner.h"
#include "orsk/soundlibrary/fetchreason.h"
#include "orsk/soundlibrary/httptransfer.h"
#include "orsk/soundlibrary/transferresult.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/steadywatch.h"
#include "tests/support/server/libraryserver.h"

using namespace Orsk::SoundLibrary;
using namespace Sorvel::Test;

namespace Orsk::SoundLibrary {

// A failed case names the outcome, not the bytes of the result.
void PrintTo(const SFetchResult& result, std::ostream* out)
{
    // The outcome is used directly as the index, so the order of these words must follow the
    // values of the outcome's enumeration, and a new outcome needs its word here. An answer of 404
    // prints as "server answered 404".
    const char* outcomes[] = {"done", "transfer failed", "server answered"};
    *out << outcomes[result.outcome] << ' ' << result.number;
}

} // namespace Orsk::SoundLibrary

namespace {

constexpr SFetchResult kFetchDone = SFetchResult::Done();
constexpr SFetchResult FetchFailed(ETransferResult code) { return SFetchResult::TransferFailed(code); }
constexpr SFetchResult FetchAnswered(int status) { return SFetchResult::ServerAnswered(status); }

// Served by the fixture's server and compared with the destination, so one constant decides both
// sides.
const std::string kPiano = "piano data";

// A transfer into the scratch folder "local" from a server serving its folder "served",
// with the CA variables cleared so that only what a test sets counts.
class HttpTransfer : public testing::Test {
protected:
    HttpTransfer()
    {
        // The file name holds blanks, so fetching it also exercises the escaping of the address.
        m_scratch.Write("served/Grand Piano XL_x_5.3.upno", kPiano);
        // Writing this file makes the folder "local" exist before the first fetch; a transfer does
        // not create a missing destination folder but fails with a write error.
        m_scratch.Write("local/.keep", "");
    }

    // Builds a new CHttpTransfer for each call from the fixture's current members, so time-outs
    // and callbacks must be set before the call. The URL comes first here, while
    // CHttpTransfer::Fetch takes the destination first.
    SFetchResult Fetch(const wxString& url, const wxString& destination)
    {
        return CHttpTransfer(m_timeouts, m_waker, m_callbacks).Fetch(destination, url);
    }
    wxString Local(const char* name) const { return m_scratch.Path(wxString("local/") + name); }
    wxString Url(const std::string& path) const { return wxString::FromUTF8(m_server->Url(path)); }

    // Declared before m_server, which is built from its path; members are destroyed in reverse
    // order, so the server is gone before the folder it serves.
    CScratchFolder m_scratch;
    CEnvOverride m_caBundle{"CURL_CA_BUNDLE", std::nullopt};
    CEnvOverride m_certFile{"SSL_CERT_FILE", std::nullopt};
    // Cleared as well, or a limit set in the environment of the test run would slow the transfers
    // down.
    CEnvOverride m_limit{kDownloadLimitVariable, std::nullopt};
    std::unique_ptr<CLibraryServer> m_server =
        std::make_unique<CLibraryServer>(m_scratch.Path("served"));
    STransferTimeouts m_timeouts;
    CTransferWaker m_waker;
    CHttpTransfer::SCallbacks m_callbacks;
};

// One row of the table below: "what" labels a failure, "path" is asked of the server and "result"
// is what Fetch must return.
struct SFetchCase {
    const char* what;
    const char* path;
    SFetchResult result;
    std::string body;  // what the destination holds afterwards
};

// Every failure leaves the old destination as it was and no temporary file.
TEST_F(HttpTransfer, ResultsOfStatusesRedirectsAndBodies)
{
    // The rows fix the limits: ten redirects are followed and the eleventh is refused. An empty
    // body is still a success and replaces "old" with nothing. A 304, or a 302 that names no
    // target, counts as the server's answer and not as a file. With /_short/10/100 only 10 of 100
    // declared bytes arrive, so the transfer ends as a partial file.
    const SFetchCase cases[] = {
        {"a file", "/Grand Piano XL_x_5.3.upno", kFetchDone, kPiano},
        {"a 302 to 200", "/_redirect/1/Grand Piano XL_x_5.3.upno", kFetchDone, kPiano},
        {"ten redirects", "/_redirect/10/Grand Piano XL_x_5.3.upno", kFetchDone, kPiano},
        {"an empty body", "/_empty", kFetchDone, ""},
        {"a large body", "/_large/300000", kFetchDone, std::string(300000, 'L')},
        {"404", "/missing.upno", FetchAnswered(404), "old"},
        {"500", "/_status/500", FetchAnswered(500), "old"},
        {"eleven redirects", "/_redirect/11/Grand Piano XL_x_5.3.upno", FetchFailed(TRANSFER_TOO_MANY_REDIRECTS), "old"},
        {"a redirect loop", "/_loop", FetchFailed(TRANSFER_TOO_MANY_REDIRECTS), "old"},
        {"a redirect to a local file", "/_goto?file:///etc/hostname", FetchFailed(TRANSFER_UNSUPPORTED_PROTOCOL), "old"},
        {"a redirect to ftp", "/_goto?ftp://127.0.0.1/x", FetchFailed(TRANSFER_UNSUPPORTED_PROTOCOL), "old"},
        {"304 without a body", "/_status/304", FetchAnswered(304), "old"},
        {"a 302 without a target", "/_status/302", FetchAnswered(302), "old"},
        {"a body shorter than declared", "/_short/10/100", FetchFailed(TRANSFER_PARTIAL_FILE), "old"},
        {"no body of a declared one", "/_short/0/100", FetchFailed(TRANSFER_PARTIAL_FILE), "old"},
    };
    for (const SFetchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each row, so that a success in one row cannot hide a destination that
        // the next row should have left alone.
        const wxString destination = m_scratch.Write("local/file", "old");
        EXPECT_EQ(Fetch(Url(c.path), destination), c.result);
        EXPECT_EQ(ReadFile(destination), c.body);
        // The five entries are the folders "served" and "local", the piano file, .keep and the
        // destination. A leftover temporary file would be the sixth, whatever its name.
        EXPECT_EQ(m_scratch.List().size(), 5u) << "a temporary file was left";
    }
}

TEST_F(HttpTransfer, BlanksAreSentEscaped)
{
    ASSERT_EQ(Fetch(Url("/Grand Piano XL_x_5.3.upno"), Local("a")), kFetchDone);
    EXPECT_EQ(m_server->GetRequestLog(),
              std::vector<std::string>{"/Grand%20Piano%20XL_x_5.3.upno"});
}

TEST_F(HttpTransfer, OnlyHttpAndHttpsAreFetched)
{
    // The source exists and can be read, so the failure comes from the protocol and not from a
    // missing file.
    const wxString source = m_scratch.Write("secret.txt", "secret");
    EXPECT_EQ(Fetch("file://" + source, Local("copy")), FetchFailed(TRANSFER_UNSUPPORTED_PROTOCOL));
    EXPECT_FALSE(wxFileExists(Local("copy")));
}

TEST_F(HttpTransfer, HttpsIsVerifiedAgainstTheChosenCaBundle)
{
    // Both servers serve the same folder, so the same path gives the same file and only their
    // certificates differ.
    CLibraryServer trusted(m_scratch.Path("served"), CLibraryServer::ETls::TRUSTED);
    CLibraryServer untrusted(m_scratch.Path("served"), CLibraryServer::ETls::UNTRUSTED);
    const wxString file = wxString::FromUTF8(trusted.Url("/Grand Piano XL_x_5.3.upno"));
    const wxString other = wxString::FromUTF8(untrusted.Url("/Grand Piano XL_x_5.3.upno"));
    const std::string ca(trusted.GetCaFile().utf8_str());

    // Neither variable is set at this point, and the test's own CA is not among those of the
    // system.
    EXPECT_EQ(Fetch(file, Local("a")), FetchFailed(TRANSFER_PEER_NOT_VERIFIED));  // the system's CAs
    {
        // Limited to this block, so that the last fetch of the test depends on CURL_CA_BUNDLE
        // alone.
        CEnvOverride certFile("SSL_CERT_FILE", ca);
        EXPECT_EQ(Fetch(file, Local("a")), kFetchDone);
        EXPECT_EQ(ReadFile(Local("a")), kPiano);
        // Naming a CA file does not switch the check off: a certificate from outside it is still
        // refused, and no file appears.
        EXPECT_EQ(Fetch(other, Local("b")), FetchFailed(TRANSFER_PEER_NOT_VERIFIED));
        EXPECT_FALSE(wxFileExists(Local("b")));
    }
    CEnvOverride bundle("CURL_CA_BUNDLE", ca);
    EXPECT_EQ(Fetch(file, Local("c")), kFetchDone);
}

TEST_F(HttpTransfer, ATransferThatStartedOnHttpsIsNeverRedirectedOffIt)
{
    // Both servers offer this file from the one folder, so either redirect would find it if it
    // were followed.
    m_scratch.Write("served/plain.upno", "plain");
    CLibraryServer secure(m_scratch.Path("served"), CLibraryServer::ETls::TRUSTED);
    // Stays set for the whole test; without it the secure fetches would end as unverified before
    // any redirect was seen.
    CEnvOverride certFile("SSL_CERT_FILE", std::string(secure.GetCaFile().utf8_str()));
    const std::string plain = m_server->Url("/plain.upno");
    const std::string encrypted = secure.Url("/plain.upno");

    const wxString destination = m_scratch.Write("local/file", "old");
    EXPECT_EQ(Fetch(wxString::FromUTF8(secure.Url("/_goto?" + plain)), destination),
              FetchFailed(TRANSFER_UNSUPPORTED_PROTOCOL));
    EXPECT_EQ(ReadFile(destination), "old");
    EXPECT_FALSE(wxFileExists(destination + ".tmp"));
    // The result alone could also come from a refusal after the request. The empty log shows that
    // the redirect was turned down before the plain server heard of it.
    EXPECT_TRUE(m_server->GetRequestLog().empty()) << "the plain server was asked";

    // The same redirect to a secure address succeeds, so it is the change of protocol that was
    // refused above, not redirects from a secure server.
    EXPECT_EQ(Fetch(wxString::FromUTF8(secure.Url("/_goto?" + encrypted)), destination), kFetchDone);
    EXPECT_EQ(ReadFile(destination), "plain");
    // A plain transfer may still move to a secure one.
    EXPECT_EQ(Fetch(Url("/_goto?" + encrypted), Local("upgraded")), kFetchDone);
    EXPECT_EQ(ReadFile(Local("upgraded")), "plain");
}

// One byte every 20 ms is 50 bytes per second: under a limit of 1000 for a second it is
// given up long before its 250 bytes are through.
TEST_F(HttpTransfer, ATransferUnderTheLowSpeedLimitForItsPeriodIsGivenUp)
{
    // The two values work together: the rate must stay under the limit for the whole period before
    // the transfer is given up.
    m_timeouts.lowSpeedLimit = 1000;
    m_timeouts.lowSpeedPeriod = std::chrono::seconds(1);
    const wxString destination = m_scratch.Write("local/file", "old");
    std::int64_t received = 0;
    m_callbacks.received = [&](std::int64_t bytes) { received = bytes; };
    // 250 bytes at 20 ms each take 5 seconds, five times the period, so the transfer cannot finish
    // first.
    EXPECT_EQ(Fetch(Url("/_drip/250/20"), destination), FetchFailed(TRANSFER_TIMED_OUT));
    // Tells this case from a stall: data kept coming, only too slowly. Both end with the same
    // code.
    EXPECT_GT(received, 0) << "bytes were still arriving";
    EXPECT_EQ(ReadFile(destination), "old");
    EXPECT_FALSE(wxFileExists(destination + ".tmp"));
}

TEST_F(HttpTransfer, AStalledResponseEndsAfterTheStallTime)
{
    // Short, so that the test ends soon; the default low speed limit is left as it is.
    m_timeouts.stall = std::chrono::milliseconds(150);
    const wxString destination = m_scratch.Write("local/file", "old");
    EXPECT_EQ(Fetch(Url("/_stall"), destination), FetchFailed(TRANSFER_TIMED_OUT));
    EXPECT_EQ(ReadFile(destination), "old");
    EXPECT_FALSE(wxFileExists(destination + ".tmp"));
}

// A port that takes connections and never answers: the secure handshake counts as
// connecting, so the connect time-out ends the wait long before the stall time.
TEST_F(HttpTransfer, AServerThatNeverAnswersTheHandshakeTimesOutWhileConnecting)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The zeroed port lets the system choose a free one, so test runs beside each other do not
    // collide.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    // Nothing calls accept. The system completes the TCP connection for a listening socket by
    // itself, so the client gets through and then waits for a handshake reply that does not come.
    ASSERT_EQ(::listen(listener, 4), 0);
    // Reads back the port that bind chose; it is in network byte order, hence the ntohs when the
    // URL is made.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    m_timeouts.connect = std::chrono::milliseconds(150);
    const wxString url = wxString::Format("https://127.0.0.1:%d/a.upno", ntohs(address.sin_port));
    EXPECT_EQ(Fetch(url, Local("a")), FetchFailed(TRANSFER_TIMED_OUT));
    EXPECT_FALSE(wxFileExists(Local("a")));
    ::close(listener);
}

TEST_F(HttpTransfer, ACancelEndsAWaitingTransferAtOnceAsAWriteError)
{
    // Atomic because the transfer runs on a second thread and asks for the flag there, while the
    // test sets it here.
    std::atomic<bool> cancel{false};
    std::promise<void> halfway;
    std::atomic<bool> told{false};
    m_callbacks.cancelled = [&] { return cancel.load(); };
    m_callbacks.received = [&](std::int64_t bytes) {
        // A promise can be fulfilled only once and a second set_value would throw, so "told" lets
        // the first report of 100 bytes through and drops any repeat.
        if (bytes == 100 && !told.exchange(true))
            halfway.set_value();
    };
    const wxString destination = m_scratch.Write("local/file", "old");
    auto result = std::async(std::launch::async, [&] {
        return Fetch(Url("/_hold/100/200/never"), destination);
    });
    // Makes sure that the transfer is really under way, with half of its 200 bytes received and
    // the rest held by the server. The limit turns a transfer that does not get there into a
    // failure.
    ASSERT_EQ(halfway.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The flag must be set before the wake-up: a transfer woken first could ask, hear that it is
    // not cancelled and go back to waiting.
    cancel = true;
    m_waker.Wake();
    // A cancel has no code of its own here; it is reported like a failed write, so a caller must
    // know from its own flag which of the two happened.
    EXPECT_EQ(result.get(), FetchFailed(TRANSFER_WRITE_ERROR));
    EXPECT_EQ(ReadFile(destination), "old");
    EXPECT_FALSE(wxFileExists(destination + ".tmp"));
}

TEST_F(HttpTransfer, FailsWhenTheFileCannotBeWrittenOrPutInPlace)
{
    const wxString url = Url("/Grand Piano XL_x_5.3.upno");
    // The missing parent folder makes the write fail, and the next check shows that it was not
    // created on the way.
    EXPECT_EQ(Fetch(url, m_scratch.Path("missing/file")), FetchFailed(TRANSFER_WRITE_ERROR));
    EXPECT_FALSE(wxDirExists(m_scratch.Path("missing")));

    // A folder in the destination's place cannot be replaced by the file.
    m_scratch.Write("local/folder/inside", "kept");
    // The download itself can succeed here; putting the file in place is what fails, and the
    // folder keeps its content.
    EXPECT_EQ(Fetch(url, Local("folder")), FetchFailed(TRANSFER_WRITE_ERROR));
    EXPECT_EQ(ReadFile(Local("folder/inside")), "kept");
    EXPECT_FALSE(wxFileExists(Local("folder.tmp")));
}

// Whatever lies at the temporary's old fixed name ("<destination>.tmp") or is put at its new
// one while the body arrives is never written through, moved or removed.
TEST_F(HttpTransfer, NothingFoundAtTheTemporaryNameIsWrittenThroughOrRemoved)
{
    // What is put in the transfer's way: a link or a plain file that lies at the old name
    // beforehand, or a link that takes the new name during the transfer.
    enum EPlant { Plant_LinkAtOldName, Plant_FileAtOldName, Plant_LinkAtNewName };
    struct SCase {
        const char* what;
        EPlant plant;
        const char* path;
        SFetchResult result;
        std::string body;
    };
    // The old name is tried with both a success and a failure, since putting the file in place and
    // cleaning up are separate chances to touch what lies there. A link at the new name must make
    // the transfer fail, as the name no longer leads to the file it wrote.
    const SCase cases[] = {
        {"a link at the old name, done", Plant_LinkAtOldName, "/_large/300000", kFetchDone, std::string(300000, 'L')},
        {"a link at the old name, failed", Plant_LinkAtOldName, "/missing.upno", FetchAnswered(404), "old"},
        {"a file at the old name, done", Plant_FileAtOldName, "/_large/300000", kFetchDone, std::string(300000, 'L')},
        {"a file at the old name, failed", Plant_FileAtOldName, "/missing.upno", FetchAnswered(404), "old"},
        {"a link put at the new name", Plant_LinkAtNewName, "/_large/300000", FetchFailed(TRANSFER_WRITE_ERROR), "old"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each row keeps the count of entries at the end exact; the server goes
        // on serving from the fixture's folder.
        CScratchFolder scratch;
        const wxString victim = scratch.Write("victim", "precious");
        const wxString destination = scratch.Write("file", "old");
        const wxString oldName = destination + ".tmp";
        if (c.plant == Plant_LinkAtOldName) {
            // Anything written through this link would end up in the victim and change "precious".
            ASSERT_EQ(::symlink(victim.fn_str(), oldName.fn_str()), 0);
        }
        if (c.plant == Plant_FileAtOldName)
            scratch.Write("file.tmp", "unrelated");
        wxString swapped;
        // Set again in each round because it refers to that round's folder and variables.
        m_callbacks.received = [&](std::int64_t) {
            // Swaps once at most: the callback may run for many pieces of the body, and a filled
            // "swapped" marks the work as done.
            if (c.plant != Plant_LinkAtNewName || !swapped.empty())
                return;
            // The temporary's name is not fixed, so it is searched for by its parts: the prefix of
            // this process, the destination's name with a dot, and the ending ".tmp".
            for (const std::string& name : scratch.List())
                if (name.rfind(Orsk::FileSystem::CTempOwner::Self().Prefix(true) + "file.", 0) == 0 && name.size() > 4 &&
                    name.substr(name.size() - 4) == ".tmp")
                    swapped = scratch.Path(name);
            ASSERT_FALSE(swapped.empty());
            // Removing the name does not stop the transfer, since an open file can still be
            // written after its name is gone. The link then takes the free name.
            ASSERT_EQ(::unlink(swapped.fn_str()), 0);
            ASSERT_EQ(::symlink(victim.fn_str(), swapped.fn_str()), 0);
        };
        EXPECT_EQ(Fetch(Url(c.path), destination), c.result);
        EXPECT_EQ(ReadFile(destination), c.body);
        EXPECT_EQ(ReadFile(victim), "precious");
        if (c.plant == Plant_FileAtOldName) {
            EXPECT_EQ(ReadFile(oldName), "unrelated");
        } else {
            const wxString link = c.plant == Plant_LinkAtOldName ? oldName : swapped;
            // Looks at the link itself and not at its target; following it would find the victim
            // and prove nothing about the link.
            EXPECT_TRUE(wxFileName::Exists(link, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
        }
        // The victim, the destination and what was planted; no temporary file.
        EXPECT_EQ(scratch.List().size(), 3u);
    }
}

TEST(DownloadLimit, TheWholeTextMustBeAPositive32BitNumber)
{
    // The number counts thousands of bytes per second, so "250" gives 250000. Leading blanks and a
    // plus sign are accepted, while anything after the digits, even one blank, refuses the whole
    // text. The largest accepted value, 2147483647, gives 2147483647000, which needs the 64-bit
    // result. Refused text gives 0, the same as no text at all.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"250", 250000},
        {"  250", 250000},
        {"+250", 250000},
        {"1", 1000},
        {"2147483647", std::int64_t(INT_MAX) * 1000},
        {"250kb", 0},
        {"250 ", 0},
        {"", 0},
        {" ", 0},
        {"-", 0},
        {"0", 0},
        {"-250", 0},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
        {"0x10", 0},
        {"2.5", 0},
    };
    for (const auto& [text, limit] : cases)
        EXPECT_EQ(ParseDownloadLimit(text), limit) << '"' << text << '"';
    EXPECT_EQ(ParseDownloadLimit(nullptr), 0);
}

// A status and a transfer code of the same number stay apart, and only a whole, written
// body of a success status is done.
TEST(TransferResult, TellsTheServersAnswerFromTheTransfersFailure)
{
    constexpr int kWeirdReply = 8;
    constexpr int kAbortedByCallback = 42;
    // The five values of an end are the transfer's code, the server's status, the declared length
    // (-1 for none), the bytes received and whether they were written. A transfer code other than
    // 0 decides first, so {7, 500, ...} is a failed connection and not a 500. Only a success
    // status goes on to the body: 9 of 10 bytes make a partial file. A status too large for int is
    // held at INT_MAX.
    const struct {
        const char* what;
        STransferEnd end;
        SFetchResult result;
    } cases[] = {
        {"done", {0, 200, 10, 10, true}, kFetchDone},
        {"done without a declared length", {0, 204, -1, 0, true}, kFetchDone},
        {"a status numbered as a transfer code", {0, 404, -1, 0, true}, FetchAnswered(404)},
        {"a code numbered as a status", {404, 0, -1, 0, true}, FetchFailed(ETransferResult(404))},
        {"the transfer's failure before the status", {7, 500, -1, 0, true}, FetchFailed(TRANSFER_COULDNT_CONNECT)},
        {"a cancel", {kAbortedByCallback, 200, 10, 5, true}, FetchFailed(TRANSFER_WRITE_ERROR)},
        {"no status at all", {0, 0, -1, 0, true}, FetchFailed(ETransferResult(kWeirdReply))},
        {"an informational status", {0, 101, -1, 0, true}, FetchAnswered(101)},
        {"a status beyond int", {0, long(INT_MAX) + 1, -1, 0, true}, FetchAnswered(INT_MAX)},
        {"a cut body", {0, 200, 10, 9, true}, FetchFailed(TRANSFER_PARTIAL_FILE)},
        {"a failed write", {0, 200, 10, 10, false}, FetchFailed(TRANSFER_WRITE_ERROR)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransferResult(c.end), c.result) << c.what;
}

// Each failure the user is shown comes with its reason in their words: never a transfer
// library's name, never a blank.
TEST(TransferResult, EveryFailureHasAReasonInTheUsersWords)
{
    // Codes and statuses without words of their own fall back to general ones: code 99 just
    // "failed", and 418 is worded like 403. The texts are parts of the reason, so the words around
    // them may change.
    const std::pair<SFetchResult, const char*> cases[] = {
        {SFetchResult::TransferFailed(ETransferResult(6)), "not found; please check the internet connection"},
        {SFetchResult::TransferFailed(TRANSFER_COULDNT_CONNECT), "could not be reached"},
        {SFetchResult::TransferFailed(TRANSFER_TIMED_OUT), "did not answer in time"},
        {SFetchResult::TransferFailed(TRANSFER_PARTIAL_FILE), "before the whole file had arrived"},
        {SFetchResult::TransferFailed(TRANSFER_WRITE_ERROR), "could not be written to the disk"},
        {SFetchResult::TransferFailed(TRANSFER_URL_MALFORMAT), "address is not valid"},
        {SFetchResult::TransferFailed(ETransferResult(99)), "failed"},
        {SFetchResult::ServerAnswered(404), "no longer has this file"},
        {SFetchResult::ServerAnswered(403), "refused the download"},
        {SFetchResult::ServerAnswered(503), "try again later"},
        {SFetchResult::ServerAnswered(418), "refused the download"},
    };
    for (const auto& [result, words] : cases) {
        const wxString reason = FetchReasonText(result);
        EXPECT_TRUE(reason.Contains(words)) << reason;
        // The two blanks in this list catch a sentence in which an inserted piece was left empty.
        for (const char* jargon : {"CURL", "curl", "HTTP", "  "})
            EXPECT_FALSE(reason.Contains(jargon)) << reason;
    }
    EXPECT_TRUE(FetchReasonText(SFetchResult::Done()).empty());
}

// The cap is the transfer library's: 2000 bytes received at once at 2000 bytes per second
// hold the rest back for about a second, although the server sends it at once.
TEST_F(HttpTransfer, TheDownloadLimitCapsTheReceiveSpeed)
{
    // The value counts thousands, so "2" is 2000 bytes per second.
    CEnvOverride limit(kDownloadLimitVariable, "2");
    m_callbacks.received = [&](std::int64_t bytes) {
        // The callback gets the running total. The server holds back everything after 2000 bytes
        // until it is released, so the total has to stop at exactly 2000 before the last 1000 can
        // follow.
        if (bytes == 2000)
            m_server->Release("capped");
    };
    Sorvel::Test::CSteadyWatch watch;
    ASSERT_EQ(Fetch(Url("/_hold/2000/3000/capped"), Local("capped")), kFetchDone);
    // Half of the expected second is enough to tell a capped transfer from a local one without a
    // cap, and leaves room for timing that varies.
    EXPECT_GE(watch.Time(), 500);
    EXPECT_EQ(ReadFile(Local("capped")).size(), 3000u);
}

} // namespace
