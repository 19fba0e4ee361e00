// The file-transfer client's flows over the libusb backend, against the virtual
// instrument behind an emulated USB device.
#include <algorithm>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/port/portusb.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/libusb/libusbbackend.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbman.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/usb/libusb/emulatedusbbus.h"
#include "tests/orsk/usb/libusb/usbfsdevice.h"
#include "tests/orsk/usb/usbeventlog.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferlistener.h"
#include "tests/support/memorystreams.h"

using namespace Orsk::Protocol::FileTransfer;
using Bytes = std::vector<uint8_t>;
using Sorvel::Test::CEmulatedUSBBus;
using Sorvel::Test::CMemoryInput;
using Sorvel::Test::CMemoryOutput;
using Sorvel::Test::PatternBytes;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::_;
using testing::ElementsAre;

namespace {

constexpr int kSampLib = 0; // the generic instrument's sample library, written in 512-byte units
// The packet size the file sizes below are built around.
constexpr size_t kPacket = 512;

// Puts a file-transfer client on a USB port whose device is the emulated one. Requests go out
// through the client, the helpers pump events until they end, and the listener's callbacks leave
// the outcome in the members. What the instrument received is then read from its content and its
// frame log.
class FileTransferEmulatedTest : public testing::Test {
protected:
    FileTransferEmulatedTest()
    {
        // These defaults just record the outcome. Helpers and tests set m_status to -1 before a
        // transfer, so a 0 left by an earlier one cannot pass for success.
        ON_CALL(m_listener, OnDownloadCompleted(_, _, _, _))
            .WillByDefault([this](int status, const SFileLocation&, double, const wxString& text) {
                m_status = status;
                m_text = text;
            });
        ON_CALL(m_listener, OnUploadCompleted(_, _, _, _))
            .WillByDefault([this](int status, const SFileLocation&, double, const wxString& text) {
                m_status = status;
                m_text = text;
            });
        ON_CALL(m_listener, OnPartitionListCompleted(_, _, _, _))
            .WillByDefault([this](int status, const SPartitionInfo*, uint32_t count, const wxString&) {
                m_status = status;
                m_partitionCount = count;
            });
    }

    void SetUp() override
    {
        ASSERT_TRUE(CEmulatedUSBBus::InMockEnvironment()) << "the tests run under umockdev-wrapper";
        // The device is plugged in before the factory exists, so the first scan can already find
        // it.
        m_device = &m_bus.Plug("generic", &m_profile);
        Instrument().EnableLog();
        m_factory = std::make_unique<Orsk::USB::CFactory>(&m_log, -1, std::make_unique<Orsk::USB::CLibUSBBackend>(),
                                                           Orsk::USB::CUSBTimer::MODE_HELD);
        // The timer is in held mode and the test fires it by hand, which fixes the moment of the
        // scan.
        m_factory->GetUSBMan().GetRescanTimer().Notify();
        PumpPending();
        m_port = std::make_unique<Orsk::Port::CPortUSB>(
            m_factory.get(), Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &m_owner, 0);
        m_client = std::make_unique<CFileTransfer>(m_port.get(), &m_listener);
        m_client->SetProtocolVersion(m_profile.FileTransferVersion());
        PumpPending();
        // The body needs an open port, so a device that was not found ends the test here.
        ASSERT_TRUE(m_port->IsOpen());
    }
    void TearDown() override
    {
        // The client was given a raw pointer to the port, and the port one to the factory, so they
        // go in the reverse order of their creation.
        m_client.reset();
        m_port.reset();
        m_factory.reset();
    }

    // Needs a device plugged in with a profile, since usbfs is null otherwise.
    Sim::CVirtualUSBDevice& Instrument() { return m_device->usbfs->GetInstrument(); }

    // Pumps until the request running ends, in any way.
    bool Await()
    {
        // A true result does not mean success: a failed or disconnected request ends the wait as
        // well, so callers also check the state or the status.
        return PumpUntil([&] {
            const int state = m_client->GetState();
            return state == CFileTransfer::STATE_IDLE || state == CFileTransfer::STATE_FAILED ||
                   state == CFileTransfer::STATE_DISCONNECTED;
        });
    }
    // Sends one request and expects it to end idle. A fatal assertion leaves just this function,
    // not the test that called it.
    void Must(CFileTransfer::ERequestResult result)
    {
        ASSERT_EQ(result, CFileTransfer::RESULT_SENT);
        ASSERT_TRUE(Await());
        ASSERT_EQ(m_client->GetState(), CFileTransfer::STATE_IDLE);
    }
    // Brings the client to where files can be transferred. The partition list comes before Begin,
    // and tests read the transfer unit from it afterwards.
    void Open(int partition)
    {
        Must(m_client->Reset());
        Must(m_client->QueryPartitionList());
        Must(m_client->Begin(partition));
    }
    // Returns the status the completion callback stored, or -1 if no callback came. The location
    // goes into the name, so location 3 is stored as "Edge3".
    int Download(const SFileLocation& where, const Bytes& data)
    {
        CFile file(where);
        file.SetName("Edge" + std::to_string(where.location));
        file.SetSize(static_cast<int32_t>(data.size()));
        file.SetType(Orsk::FileStream::STypeCode("usmp"));
        CMemoryInput input(data);
        m_status = -1;
        EXPECT_EQ(m_client->Download(file, input), CFileTransfer::RESULT_SENT);
        EXPECT_TRUE(Await());
        return m_status;
    }
    // The result may be null, so callers check it before they read the file.
    const Sim::SStoredFile* Stored(const SFileLocation& where)
    {
        const Sim::SStoredFile* found = nullptr;
        Instrument().Access([&](Sim::CVirtualInstrument& i) { found = i.Content().Find(where.partition, {where.bank, where.location}); });
        return found;
    }

    // Covers what was logged since the last ClearLog and skips the frames the instrument sent.
    size_t LargestFrameFromComputer()
    {
        size_t largest = 0;
        for (const auto& entry : Instrument().Log()) {
            if (entry.direction == Sim::CVirtualInstrument::FROM_COMPUTER)
                largest = std::max(largest, entry.frame.size());
        }
        return largest;
    }

    Sim::SInstrumentProfile m_profile = Sim::SInstrumentProfile::Generic();
    CEmulatedUSBBus m_bus;
    CEmulatedUSBBus::SDevice* m_device = nullptr;
    Sorvel::Test::CUSBEventLog m_log;
    wxEvtHandler m_owner;
    testing::NiceMock<Sorvel::Test::CFileTransferListener> m_listener;
    // Members are destroyed in reverse order of declaration, so client, port and factory would go
    // before the listener and the bus they work with.
    std::unique_ptr<Orsk::USB::CFactory> m_factory;
    std::unique_ptr<Orsk::Port::CPortUSB> m_port;
    std::unique_ptr<CFileTransfer> m_client;
    int m_status = -1;
    wxString m_text;
    uint32_t m_partitionCount = 0;
};

} // namespace

TEST_F(FileTransferEmulatedTest, ListsThePartitions)
{
    Must(m_client->Reset());
    Must(m_client->QueryPartitionList());
    EXPECT_EQ(m_status, 0);
    // A wrong count stops the test, because the loop below asks the client for each index.
    ASSERT_EQ(m_partitionCount, m_profile.partitions.size());
    for (size_t i = 0; i < m_profile.partitions.size(); ++i)
        EXPECT_EQ(m_client->GetPartitionInfo(static_cast<int>(i)).name, m_profile.partitions[i].name) << i;
}

// Files at the packet boundaries (whole packets and a byte either side), the largest
// block the client writes and either side of it, and a file of several blocks, down to the
// instrument and back up, byte-exact.
TEST_F(FileTransferEmulatedTest, FilesAtThePacketBoundariesAndTheLargestBlockTravelByteExactBothWays)
{
    Open(kSampLib);
    const uint32_t unit = m_client->GetPartitionInfo(kSampLib).transferUnit;
    // Rounds the largest block down to whole transfer units: a maximum of 1000 with units of 512
    // would give 1000 - 488 = 512.
    const uint32_t block = m_client->GetMaxBlockSize() - m_client->GetMaxBlockSize() % unit;
    // What a write frame adds to its block: files whose one write frame fills two packets
    // exactly, or a byte less or more.
    Instrument().Access([](Sim::CVirtualInstrument& i) { i.ClearLog(); });
    ASSERT_EQ(Download(SFileLocation(kSampLib, 0, 0), PatternBytes(1000)), 0) << m_text;
    // The 1000-byte file must fit in one write frame, and that frame must be the largest in the
    // log; what exceeds 1000 is then the overhead. An overhead of 20 would make wholePackets 1024
    // - 20 = 1004.
    const size_t overhead = LargestFrameFromComputer() - 1000;
    const size_t wholePackets = 2 * kPacket - overhead;
    const size_t sizes[] = {1,
                            kPacket - 1,
                            kPacket,
                            kPacket + 1,
                            wholePackets - 1,
                            wholePackets,
                            wholePackets + 1,
                            block - 1,
                            block,
                            block + 1,
                            3 * block + kPacket};
    // Location 0 already holds the file used for measuring.
    int location = 1;
    for (size_t size : sizes) {
        // The instrument's count keeps running, so the check below compares it with this starting
        // value.
        const int zlpBefore = Instrument().ZeroLengthPackets();
        const Bytes data = PatternBytes(size);
        const SFileLocation where(kSampLib, 0, location++);
        ASSERT_EQ(Download(where, data), 0) << size << ": " << m_text;
        // The stored bytes are checked before the upload, which tells an error on the way down
        // from one on the way back.
        const Sim::SStoredFile* stored = Stored(where);
        ASSERT_NE(stored, nullptr) << size;
        EXPECT_TRUE(stored->IsComplete()) << size;
        EXPECT_EQ(stored->data, data) << size;
        // This frame is exactly 1024 bytes, two full packets. A bulk transfer with no short packet
        // needs a zero-length one to mark its end, and exactly one is expected.
        if (size == wholePackets) {
            EXPECT_EQ(Instrument().ZeroLengthPackets() - zlpBefore, 1) << "the frame that filled its packets ended";
        }

        CFile target;
        CMemoryOutput output;
        // The download left 0 here, which would hide an upload that never completed.
        m_status = -1;
        ASSERT_EQ(m_client->Upload(where, target, output), CFileTransfer::RESULT_SENT);
        ASSERT_TRUE(Await());
        ASSERT_EQ(m_status, 0) << size << ": " << m_text;
        EXPECT_EQ(output.m_bytes, data) << size;
        EXPECT_EQ(target.GetSize(), static_cast<int32_t>(size));
    }
    Must(m_client->End(kSampLib));
    // After all this traffic the handler must have no request listed as unserved.
    EXPECT_THAT(m_device->usbfs->GetUnservedRequests(), ElementsAre());
}

// The cable is pulled while a download of several blocks is under way: the download ends
// in the disconnection, never as done, and the device's removal is reported.
TEST_F(FileTransferEmulatedTest, AnUnplugMidDownloadEndsItWithTheDisconnection)
{
    Open(kSampLib);
    // Eight times the largest block, so that the transfer takes several writes and the cable can
    // be pulled in between.
    const Bytes data = PatternBytes(8 * m_client->GetMaxBlockSize());
    CFile file(SFileLocation(kSampLib, 0, 0));
    file.SetName("Cut");
    file.SetSize(static_cast<int32_t>(data.size()));
    file.SetType(Orsk::FileStream::STypeCode("usmp"));
    CMemoryInput input(data);
    // A write that finds the device gone tells of the loss first; where every block had gone
    // before the cable was pulled, no write is left to fail and the removal alone tells of it.
    EXPECT_CALL(m_listener, OnDeviceGone()).Times(testing::AtMost(1));
    // The expectation is set before the download starts and allows exactly one disconnection; a
    // second call would fail the test.
    bool disconnected = false;
    EXPECT_CALL(m_listener, OnDisconnected()).WillOnce([&] { disconnected = true; });
    m_status = -1;
    ASSERT_EQ(m_client->Download(file, input), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(PumpUntil([&] { return Instrument().Log().size() >= 6; })) << "a few blocks went";
    m_bus.Unplug(*m_device);
    Orsk::USB::CUSBTimer& rescan = m_factory->GetUSBMan().GetRescanTimer();
    // The hotplug notice starts the rescan timer but, as it is held, the test has to fire it.
    // Waiting for it to run shows that the notice came through libusb and not from the test.
    ASSERT_TRUE(PumpUntil([&] { return rescan.IsRunning(); })) << "no hotplug notice";
    rescan.Notify();
    ASSERT_TRUE(PumpUntil([&] { return disconnected; }));
    EXPECT_EQ(m_client->GetState(), CFileTransfer::STATE_DISCONNECTED);
    // Also holds when no completion callback came at all, as m_status is then still -1.
    EXPECT_NE(m_status, 0) << "never reported as done";
    const Sim::SStoredFile* stored = Stored(SFileLocation(kSampLib, 0, 0));
    // Either nothing was stored or the file was left incomplete; both are valid, depending on when
    // the cable was pulled.
    EXPECT_TRUE(!stored || !stored->IsComplete());
    // The removal closed the port, which is how the client learnt of it.
    EXPECT_THAT(m_log.Names(), ElementsAre("arrived", "removed"));
}
