#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "tests/support/nullfiletransferlistener.h"

namespace Orsk::Stream {
class IInput;
}

namespace Tavik::Port {
class CPortBase;
}

namespace Sorvel::Test {

// The file-transfer client driven as the file manager drives it, one request at a time,
// over any port, keeping how each request ended. For end-to-end tests and benchmarks: it
// needs the toolkit's event loop, not the test framework.
class CFileTransferDriver : public CNullFileTransferListener {
public:
    using CFileTransfer = Orsk::Protocol::FileTransfer::CFileTransfer;
    using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;
    using Bytes = std::vector<uint8_t>;

    // How a download or upload ended; no status while no completion came.
    struct SOutcome {
        std::optional<EStatus> status;
        SFileLocation location;
        wxString text;
    };

    CFileTransferDriver(Tavik::Port::CPortBase* port, int version);

    CFileTransfer& Client() { return m_client; }
    // Pumps until the client is connected and idle.
    bool AwaitIdle(int limitMs = 5000);
    // Pumps until the running request ends in any way: a completion, a failure, a protocol
    // error or the disconnection.
    bool Await(int limitMs = 5000);
    // Sends the request and waits for it; true when it ended with the client idle.
    bool Run(CFileTransfer::ERequestResult requestResult, int limitMs = 5000);
    // Reset and the partition list: the partitions' names in the instrument's order; empty
    // when the list failed.
    std::vector<wxString> ListPartitions();
    // Writes the bytes into the instrument at the location of the open partition.
    SOutcome Download(const SFileLocation& location, const Bytes& data, const std::string& name, int limitMs = 5000);
    // The same from a stream that delivers size bytes from where it stands.
    SOutcome Download(const SFileLocation& location, Orsk::Stream::IInput& input, size_t size, const std::string& name,
                      int limitMs = 5000);
    // The kind (type code) downloads give their files from now on; "usmp" until set.
    void SetDownloadKind(const std::string& type) { m_downloadKind = type; }
    // Reads the file at the location of the open partition into bytes.
    SOutcome Upload(const SFileLocation& location, Bytes& bytes, int limitMs = 5000);
    // The same into a stream.
    SOutcome Upload(const SFileLocation& location, Orsk::Stream::IOutput& output, int limitMs = 5000);
    // What the file manager does after a failure: the client accepts requests again, and
    // the errors and the loss heard so far are forgotten.
    void Recover();

    // The protocol errors reported: the user's text, and its detail.
    const std::vector<wxString>& Errors() const { return m_errors; }
    const std::vector<wxString>& ErrorDetails() const { return m_errorDetails; }
    bool IsDisconnected() const { return m_disconnected; }
    bool IsDeviceGone() const { return m_deviceGone; }
    // Whether every outcome, error and connection change reached the driver on the GUI thread.
    bool IsOnGuiThread() const { return m_onGuiThread; }

    void OnDownloadCompleted(EStatus status, const SFileLocation& location, double, const wxString& text) override;
    void OnUploadCompleted(EStatus status, const SFileLocation& location, double, const wxString& text) override;
    void OnPartitionListCompleted(EStatus, const Orsk::Protocol::FileTransfer::SPartitionInfo*, uint32_t count,
                                  const wxString&) override;
    void OnProtocolError(const wxString& text, const wxString&) override;
    void OnDeviceGone() override;
    void OnConnected() override;
    void OnDisconnected() override;

private:
    void Keep(EStatus status, const SFileLocation& location, const wxString& text);
    void NoteThread();

    SOutcome m_outcome;
    std::string m_downloadKind = "usmp";
    uint32_t m_listed = 0;
    std::vector<wxString> m_errors;
    std::vector<wxString> m_errorDetails;
    bool m_disconnected = false;
    bool m_deviceGone = false;
    bool m_onGuiThread = true;
    // Last: the client calls back into the driver while it is being built.
    CFileTransfer m_client;
};

} // namespace Sorvel::Test
