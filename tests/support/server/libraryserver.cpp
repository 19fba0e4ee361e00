/*
 * Runs a Python server as a child process for as long as the object lives. The constructor makes
 * certificates if TLS is asked for, starts the script with its standard output on a pipe, and
 * waits there for the port number that completes the base URL. After that the two sides share only
 * the scratch folder: the server's request log is read from it, and release files are written into
 * it.
 */
#include "tests/support/server/libraryserver.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/shellcommand.h"

extern char** environ;

namespace Sorvel::Test {

namespace {

void Run(const std::string& command)
{
    const SShellRun run = RunShell(command);
    if (run.status != 0)
        throw std::runtime_error(command + ": " + run.output);
}

} // namespace

CLibraryServer::CLibraryServer(const wxString& root, ETls tls)
{
    // Puts the release folder in place before the server is told to use it.
    m_scratch.Write("release/.keep", "");
    wxString cert, key;
    if (tls != ETls::NONE)
        MakeCertificates(tls, cert, key);

    std::vector<std::string> args = {SORVEL_TEST_PYTHON, SORVEL_LIBRARY_SERVER_SCRIPT,
                                     "--root", root.utf8_string(),
                                     "--log", m_scratch.Path("requests.log").utf8_string(),
                                     "--control", m_scratch.Path("release").utf8_string()};
    if (tls != ETls::NONE)
        args.insert(args.end(), {"--cert", cert.utf8_string(), "--key", key.utf8_string()});
    // These pointers lead into the strings of args, so args must not change from here on; the
    // certificate options are added before for that reason. posix_spawn needs the null at the end.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("no pipe for the library server");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes to the pipe as its standard output. The parent closes its own copy of the
    // write end after the spawn, or the read below would never see the end of the pipe when the
    // server dies early.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int spawned = ::posix_spawn(&m_pid, SORVEL_TEST_PYTHON, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("the library server did not start");
    }

    // The server prints its port once it listens; an early exit closes the pipe instead.
    std::FILE* stream = ::fdopen(out[0], "r");
    int port = 0;
    // Blocks until a character after the digits or the end of the pipe arrives.
    const bool listening = std::fscanf(stream, "%d", &port) == 1 && port > 0;
    std::fclose(stream);
    // A constructor that throws gets no destructor call, so the child is stopped and reaped here.
    if (!listening) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        throw std::runtime_error("the library server did not listen");
    }
    m_baseUrl = (tls == ETls::NONE ? "http://127.0.0.1:" : "https://localhost:") +
                std::to_string(port);
}

// Waiting reaps the child and keeps the scratch folder, a member destroyed after this body, in
// place until the server has ended.
CLibraryServer::~CLibraryServer()
{
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

void CLibraryServer::MakeCertificates(ETls tls, wxString& cert, wxString& key)
{
    const std::string dir = Quoted(m_scratch.GetPath()) + "/";
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";
    const std::string leafExtensions =
        "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
        "basicConstraints=CA:FALSE\n"
        "keyUsage=digitalSignature\n"
        "extendedKeyUsage=serverAuth\n";
    m_scratch.Write("leaf.ext", leafExtensions);
    cert = m_scratch.Path("leaf.pem");
    key = m_scratch.Path("leaf.key");
    // The self-signed certificate is its own issuer, so there is no CA and m_caFile stays empty.
    if (tls == ETls::UNTRUSTED) {
        Run("openssl req -x509" + ec + " -subj /CN=localhost -keyout " + dir + "leaf.key -out " +
            dir + "leaf.pem -addext subjectAltName=DNS:localhost,IP:127.0.0.1");
        return;
    }
    Run("openssl req -x509" + ec + " -subj '/CN=Sorvel Test CA' -keyout " + dir + "ca.key -out " +
        dir + "ca.pem -addext basicConstraints=critical,CA:TRUE "
        "-addext keyUsage=critical,keyCertSign,cRLSign");
    // A signing request has no validity period, so the options are cut before " -days 2"; the
    // signing step below sets the days instead.
    Run("openssl req" + ec.substr(0, ec.find(" -days")) + " -subj /CN=localhost -keyout " + dir +
        "leaf.key -out " + dir + "leaf.csr");
    Run("openssl x509 -req -days 2 -in " + dir + "leaf.csr -CA " + dir + "ca.pem -CAkey " + dir +
        "ca.key -CAcreateserial -out " + dir + "leaf.pem -extfile " + dir + "leaf.ext");
    m_caFile = m_scratch.Path("ca.pem");
}

std::vector<std::string> CLibraryServer::GetRequestLog() const
{
    // A log that cannot be opened gives an empty list, not an error.
    std::vector<std::string> paths;
    std::ifstream log(m_scratch.Path("requests.log").fn_str());
    for (std::string line; std::getline(log, line);)
        paths.push_back(line);
    return paths;
}

void CLibraryServer::Release(const std::string& token) const
{
    // The release signal is an empty file named after the token.
    m_scratch.Write(wxString::FromUTF8("release/" + token), "");
}

} // namespace Sorvel::Test
