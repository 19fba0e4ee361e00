#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include <wx/string.h>

#include "tests/support/scratchfolder.h"

namespace Sorvel::Test {

// A local HTTP or HTTPS server for tests of the sound library's downloads: serves the files
// of a folder and the misbehaving paths of libraryserver.py on a loopback port, and keeps a
// log of the paths requested. The server stops when the object goes.
class CLibraryServer {
public:
    enum class ETls {
        NONE,       // plain HTTP on 127.0.0.1
        TRUSTED,    // HTTPS for localhost and 127.0.0.1, signed by the test CA (GetCaFile)
        UNTRUSTED,  // HTTPS with a self-signed certificate no client trusts
    };

    // Serves root; throws std::runtime_error when the server or its certificates fail.
    CLibraryServer(const wxString& root, ETls tls = ETls::NONE);
    ~CLibraryServer();
    CLibraryServer(const CLibraryServer&) = delete;
    CLibraryServer& operator=(const CLibraryServer&) = delete;

    // "http://127.0.0.1:<port>" or "https://localhost:<port>", without a trailing "/".
    std::string GetBaseUrl() const { return m_baseUrl; }
    std::string Url(const std::string& path) const { return m_baseUrl + path; }
    // The test CA's certificate (PEM), for SSL_CERT_FILE; empty without TLS.
    wxString GetCaFile() const { return m_caFile; }
    // The paths requested so far, in order, exactly as the clients sent them.
    std::vector<std::string> GetRequestLog() const;
    // Lets the held responses of that token (/_hold/<sent>/<total>/<token>) go on.
    void Release(const std::string& token) const;

private:
    void MakeCertificates(ETls tls, wxString& cert, wxString& key);

    CScratchFolder m_scratch;
    pid_t m_pid = -1;
    std::string m_baseUrl;
    wxString m_caFile;
};

} // namespace Sorvel::Test
