/*
 * Tests the local library server with real libcurl requests. Fetch makes one blocking GET and
 * returns the transfer result, HTTP status and body together, so that a test can tell a refused
 * connection from an error status. One test covers plain HTTP paths and the request log, the other
 * which certificates a client accepts.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/scratchfolder.h"
#include "tests/support/server/libraryserver.h"

using namespace Sorvel::Test;

namespace {

struct SFetch {
    CURLcode result;
    long status;
    std::string body;
};

size_t Collect(char* data, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    // libcurl takes any other number than it handed over as a write error and aborts the transfer.
    return size * count;
}

// One GET with libcurl, peer and host verified against caFile when given.
SFetch Fetch(const std::string& url, const wxString& caFile = {})
{
    SFetch fetch {CURLE_OK, 0, {}};
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetch.body);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Two redirects stay below this limit, while the endless loop runs into it and ends with
    // CURLE_TOO_MANY_REDIRECTS.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    const std::string ca = caFile.utf8_string();
    // Without a file libcurl keeps its default CA certificates.
    if (!ca.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    fetch.result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetch.status);
    curl_easy_cleanup(curl);
    return fetch;
}

} // namespace

TEST(LibraryServer, ServesFilesStatusesAndRedirectsAndLogsThePathsAsSent)
{
    CScratchFolder root;
    root.Write("Grand Piano XL_x_5.3.upno", "piano");
    CLibraryServer server(root.GetPath());

    const SFetch file = Fetch(server.Url("/Grand%20Piano%20XL_x_5.3.upno"));
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, "piano");
    EXPECT_EQ(Fetch(server.Url("/missing")).status, 404);
    EXPECT_EQ(Fetch(server.Url("/_status/500")).status, 500);
    EXPECT_EQ(Fetch(server.Url("/_redirect/2/Grand%20Piano%20XL_x_5.3.upno")).body, "piano");
    EXPECT_EQ(Fetch(server.Url("/_loop")).result, CURLE_TOO_MANY_REDIRECTS);
    EXPECT_EQ(Fetch(server.Url("/_large/200000")).body.size(), 200000u);
    EXPECT_EQ(Fetch(server.Url("/../etc/passwd")).status, 404);

    const auto log = server.GetRequestLog();
    ASSERT_FALSE(log.empty());
    // The log keeps the %20 escapes undecoded.
    EXPECT_EQ(log.front(), "/Grand%20Piano%20XL_x_5.3.upno");
}

TEST(LibraryServer, HttpsIsTrustedOnlyThroughTheTestCa)
{
    CScratchFolder root;
    root.Write("list.xml", "<morvane/>");
    CLibraryServer trusted(root.GetPath(), CLibraryServer::ETls::TRUSTED);
    const SFetch good = Fetch(trusted.Url("/list.xml"), trusted.GetCaFile());
    EXPECT_EQ(good.result, CURLE_OK);
    EXPECT_EQ(good.body, "<morvane/>");

    CLibraryServer untrusted(root.GetPath(), CLibraryServer::ETls::UNTRUSTED);
    // The first server's CA is given on purpose: it did not sign this certificate, so verification
    // fails. That server must still be alive, as its CA file lies in its scratch folder.
    EXPECT_EQ(Fetch(untrusted.Url("/list.xml"), trusted.GetCaFile()).result,
              CURLE_PEER_FAILED_VERIFICATION);
}
