// A whole session of the file-transfer client against a hostile instrument: a sequence of
// steps, each the client's next request, a reply frame, a raw frame, a timer's expiry, an
// unplug and replug, or a recovery, so that replies meet the client in every state it can
// reach (mid-download, mid-erase poll, after a failure) and not only the first one.
//
// The first byte picks the protocol version (3 to 10, high bits) and whether partition 0
// is opened first (bit 0). Then each step is one byte and what it takes:
//   0: a request, chosen by the next byte;
//   1: a reply frame: a code byte, a length byte and that many field bytes, framed with the
//      client's slot and version and a correct length and CRC;
//   2: a raw frame: two length bytes (big-endian) and that many bytes, taken as they are
//      (bit 3 of the step: with its length and CRC mended);
//   3: the reply timer or the erase-poll timer fires (bit 3);
//   4: the instrument is unplugged and plugged in again;
//   5: the client is told to recover; bit 3 sets whether the listener cancels progress.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/init.h>

#include "fuzz/ftrequest.h"
#include "fuzz/fuzzport.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/support/memorystreams.h"
#include "tests/support/nullfiletransferlistener.h"

namespace {

using Sorvel::Fuzz::CFuzzPort;
using namespace Orsk::Protocol::FileTransfer;

// A listener whose progress answers can ask the client to cancel.
class CListener : public Sorvel::Test::CNullFileTransferListener {
public:
    EProgressAnswer OnDownloadProgress(double, double) override { return m_cancel; }
    EProgressAnswer OnUploadProgress(double, double) override { return m_cancel; }
    EProgressAnswer OnEraseProgress(double, double) override { return m_cancel; }

    EProgressAnswer m_cancel = PROGRESS_CONTINUE;
};

class CInput {
public:
    CInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Up to count bytes, fewer when the input ends.
    std::vector<uint8_t> Bytes(size_t count)
    {
        count = std::min(count, m_size - m_at);
        std::vector<uint8_t> bytes(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void Put32(std::vector<uint8_t>& frame, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        frame[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Sets the frame's length field and CRC, as the instrument would.
void Mend(CFuzzPort& port, CFileTransfer& client, std::vector<uint8_t>& frame)
{
    if (frame.size() < Tavik::Port::CPortUSBBase::kMinFrameSize)
        return;
    Put32(frame, 0, static_cast<uint32_t>(frame.size()));
    Tavik::CBitStreamO out(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    out.SetBitPos(static_cast<uint32_t>(frame.size() - 2) * 8);
    port.WriteTrailer(&client.Endpoint(), out);
}

void Receive(CFuzzPort& port, std::vector<uint8_t> frame)
{
    // An exactly sized copy, so that any read past the frame is caught.
    frame.shrink_to_fit();
    Tavik::CBitStreamI stream(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    port.Receive(stream);
}

// The requests beyond the ones a single reply is fuzzed against: the session ones.
void StartSessionRequest(CFileTransfer& client, unsigned choice)
{
    const SFileLocation at(0, 0, 0);
    switch (choice % 8) {
    case 0: client.Begin(choice >> 3 & 1); break;
    case 1: client.End(0); break;
    case 2: client.QueryContentVersion(); break;
    case 3: client.InvalidateEnable(0, choice >> 3 & 1); break;
    case 4: client.QueryPartitionState(0); break;
    case 5: client.SetFocus(at); break;
    case 6: client.SetCategory(at, 3); break;
    default: client.SetDependency(at, std::vector<Tavik::Protocol::FileTransfer::SDepSpec>(choice >> 3 & 7)); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer initializer;
    if (size < 2)
        return 0;
    CInput input(data, size);
    const uint8_t setup = input.Byte();

    CFuzzPort port;
    CListener listener;
    CFileTransfer client(&port, &listener);
    const int32_t version = 3 + (setup >> 5);
    client.SetProtocolVersion(version);
    int64_t now = 0;
    client.SetClock([&now] { return now += 10; });
    Sorvel::Test::CMemoryInput source(std::vector<uint8_t>(3000, 0x5A));
    Sorvel::Test::CMemoryOutput target;
    CFile file(SFileLocation(0, 0, 0));
    file.SetName("Fuzz");
    file.SetSize(3000);
    port.NotifyConnected();
    if (setup & 1)
        Sorvel::Fuzz::OpenPartition(port, client);

    // Each step takes at least its own byte, so the session ends with the input.
    while (!input.Empty()) {
        const uint8_t step = input.Byte();
        switch (step % 6) {
        case 0: {
            const uint8_t choice = input.Byte();
            if (choice & 0x80)
                StartSessionRequest(client, choice);
            else
                Sorvel::Fuzz::StartRequest(client, choice, source, target, file);
            break;
        }
        case 1: {
            const int32_t code = input.Byte() % Tavik::Protocol::FileTransfer::kCodeCount;
            std::vector<uint8_t> frame(Tavik::Port::CPortUSBBase::kHeaderSize);
            Put32(frame, 4, Tavik::Protocol::FileTransfer::kProtocolId);
            Put32(frame, 8, static_cast<uint32_t>(version));
            Put32(frame, 12, static_cast<uint32_t>(code));
            const std::vector<uint8_t> fields = input.Bytes(input.Byte());
            frame.insert(frame.end(), fields.begin(), fields.end());
            frame.resize(frame.size() + Tavik::Port::CPortUSBBase::kTrailerSize);
            Mend(port, client, frame);
            Receive(port, std::move(frame));
            break;
        }
        case 2: {
            const size_t length = size_t{input.Byte()} << 8 | input.Byte();
            std::vector<uint8_t> frame = input.Bytes(length);
            if (step & 8)
                Mend(port, client, frame);
            Receive(port, std::move(frame));
            break;
        }
        case 3:
            if (step & 8)
                client.Endpoint().FireSecondTimer();
            else
                client.Endpoint().Notify();
            break;
        case 4:
            port.NotifyDisconnected();
            port.NotifyConnected();
            break;
        default:
            listener.m_cancel = (step >> 3 & 1) != 0 ? IFileTransfer::PROGRESS_CANCEL : IFileTransfer::PROGRESS_CONTINUE;
            client.ResetState();
            break;
        }
    }
    return 0;
}
