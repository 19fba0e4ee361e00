// The file-transfer client core against the virtual instrument over the whole USB stack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "orsk/port/portusb.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/usb/usbdevicefilter.h"
#include "sim/instrumentcontent.h"
#include "sim/storedfile.h"
#include "tests/orsk/usb/virtualbus.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferdriver.h"
#include "tests/support/filetransferlistener.h"
#include "tests/support/memorystreams.h"

using Orsk::Protocol::FileTransfer::CFileTransfer;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CFileTransferDriver;
using Sorvel::Test::PatternBytes;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::_;
using testing::NiceMock;
using Orsk::Protocol::FileTransfer::IFileTransfer;

namespace {

// The client is driven directly here, one request at a time, with a mock listener as the only
// witness of its answers. The instrument is plugged in and the bus rescanned before the port is
// built, so the port finds a device as it is constructed.
class FileTransferOverUSBTest : public Sorvel::Test::CVirtualBusTest {
protected:
    FileTransferOverUSBTest()
    {
        Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(10);
        // The value comes back in OnContentVersion(7u), so the two numbers change together.
        profile.contentVersion = 7;
        m_device = Plug(profile);
        Rescan();
        m_port = std::make_unique<Orsk::Port::CPortUSB>(
            m_factory.get(), Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &m_owner, 0);
        m_client = std::make_unique<CFileTransfer>(m_port.get(), &m_listener);
        m_client->SetProtocolVersion(10);
        // Whatever this pumps out arrives before a test body has set its expectations, and the
        // NiceMock lets it pass silently.
        PumpPending();
    }
    ~FileTransferOverUSBTest() override
    {
        // The client was built on a raw pointer to the port, so it has to go before the port does.
        m_client.reset();
        m_port.reset();
    }

    // A request returns RESULT_SENT at once and its answer comes later through the event pump.
    // Waiting for STATE_IDLE both lets the listener hear the answer and frees the client for the
    // next request.
    bool Settled() { return PumpUntil([&] { return m_client->GetState() == CFileTransfer::STATE_IDLE; }, 2000); }

    wxEvtHandler m_owner;
    NiceMock<Sorvel::Test::CFileTransferListener> m_listener;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    std::unique_ptr<Orsk::Port::CPortUSB> m_port;
    std::unique_ptr<CFileTransfer> m_client;
};

} // namespace

// Each request waits for the one before it to settle, and each expectation is in place before its
// request is sent, because the answer can be delivered as soon as events are pumped.
TEST_F(FileTransferOverUSBTest, RunsTheClientCoreRequests)
{
    ASSERT_TRUE(m_port->IsOpen());
    EXPECT_CALL(m_listener, OnResetSent(IFileTransfer::STATUS_DONE, wxString("Success")));
    ASSERT_EQ(m_client->Reset(), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_CALL(m_listener, OnContentVersion(7u));
    ASSERT_EQ(m_client->QueryContentVersion(), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    // Notices are switched on for partition 1, the same partition in which the front panel later
    // adds its file.
    EXPECT_CALL(m_listener, OnInvalidateEnable(IFileTransfer::STATUS_DONE, 1));
    ASSERT_EQ(m_client->InvalidateEnable(1, true), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_DONE, 1, wxString("Success")));
    ASSERT_EQ(m_client->Begin(1), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());

    // A change made on the instrument arrives on its own, through a bulk read.
    bool noticed = false;
    EXPECT_CALL(m_listener, OnInvalidateFile(1, 2, 3)).WillOnce([&] { noticed = true; });
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        Sim::SStoredFile file;
        file.name = "Panel";
        // Partition 1, bank 2 and location 3 are the three numbers OnInvalidateFile is expected to
        // carry.
        instrument.FrontPanelAdd(1, {2, 3}, file);
    });
    EXPECT_TRUE(PumpUntil([&] { return noticed; }, 2000));

    EXPECT_CALL(m_listener, OnEndSent(IFileTransfer::STATUS_DONE, 1, wxString("Success")));
    ASSERT_EQ(m_client->End(1), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    m_device->Access([](Sim::CVirtualInstrument& instrument) { EXPECT_THAT(instrument.Violations(), testing::IsEmpty()); });
}

TEST_F(FileTransferOverUSBTest, UnplugAtARequestDisconnectsTheClient)
{
    m_device->EnableLog();
    // Replies are held before Begin is sent, so the request is still unanswered when the cable
    // comes out.
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.HoldReplies(); });
    EXPECT_CALL(m_listener, OnBeginSent(_, _, _)).Times(0);
    ASSERT_EQ(m_client->Begin(1), CFileTransfer::RESULT_SENT);
    // The first log entry shows that traffic has reached the device. Unplugging earlier could cut
    // the link before the request had got there.
    PumpUntil([&] { return !m_device->Log().empty(); });
    EXPECT_CALL(m_listener, OnDisconnected());
    m_bus->Unplug(*m_device);
    Rescan();
    ASSERT_TRUE(PumpUntil([&] { return m_client->GetState() == CFileTransfer::STATE_DISCONNECTED; }, 2000));
}

namespace {

// The generic instrument's flash sample library: 512-byte units, room for 120 MiB.
constexpr int kSampLib = 0;
// The limit covers one Download or Upload, not a whole test; the longest single transfer here is a
// little over 5 MiB.
constexpr int kTransferLimitMs = 30000;

// The file manager's side of the whole link: the client driven request by request over
// the USB port, with the I/O on the virtual bus's thread.
class FileTransferSessionOverUSBTest : public Sorvel::Test::CVirtualBusTest {
protected:
    FileTransferSessionOverUSBTest()
    {
        m_device = Plug(Sim::SInstrumentProfile::Generic(10));
        Rescan();
        m_port = std::make_unique<Orsk::Port::CPortUSB>(
            m_factory.get(), Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &m_owner, 0);
        m_driver = std::make_unique<CFileTransferDriver>(m_port.get(), 10);
    }
    ~FileTransferSessionOverUSBTest() override
    {
        // Same order as in the fixture above: the driver works through a raw pointer to the port.
        m_driver.reset();
        m_port.reset();
    }

    // Reset, partition list, Begin: the session as the file manager starts it.
    void Open(int partition)
    {
        // ASSERT_ macros return from the function they stand in, which is why this helper is void
        // and reports through the test's failure state instead of a result.
        ASSERT_TRUE(m_driver->AwaitIdle());
        ASSERT_FALSE(m_driver->ListPartitions().empty());
        ASSERT_TRUE(m_driver->Run(m_driver->Client().Begin(partition)));
    }

    // The transfer block of a partition: the largest write block in whole units.
    uint32_t Block(int partition)
    {
        // The unit is a divisor below, so it must not be zero; the tests call this only after
        // Open() has listed the partitions.
        const uint32_t unit = m_driver->Client().GetPartitionInfo(partition).transferUnit;
        const uint32_t max = m_driver->Client().GetMaxBlockSize();
        // Rounds down to a multiple of the unit: with 512-byte units, any maximum from 48640 to
        // 49151 gives 48640, which is 95 units.
        return max - max % unit;
    }

    std::optional<Sim::SStoredFile> Stored(int partition, int32_t bank, int32_t location)
    {
        std::optional<Sim::SStoredFile> file;
        // The file is copied inside the callback, so the pointer from Find() never outlives the
        // access to the instrument. An empty result means nothing is stored at that place.
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            if (const Sim::SStoredFile* found = instrument.Content().Find(partition, {bank, location}))
                file = *found;
        });
        return file;
    }

    void Replug()
    {
        // The port and the client are kept, not rebuilt: the same port object has to be open again
        // after the rescan.
        m_bus->Replug(*m_device);
        Rescan();
        ASSERT_TRUE(m_port->IsOpen());
    }

    wxEvtHandler m_owner;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    std::unique_ptr<Orsk::Port::CPortUSB> m_port;
    std::unique_ptr<CFileTransferDriver> m_driver;
};

} // namespace

TEST_F(FileTransferSessionOverUSBTest, ListsThePartitions)
{
    ASSERT_TRUE(m_driver->AwaitIdle());
    // The comparison includes the order, and the first name belongs to index 0, which is kSampLib.
    EXPECT_EQ(m_driver->ListPartitions(), (std::vector<wxString>{"Samp Lib", "Program", "Settings"}));
    EXPECT_EQ(m_driver->Client().GetPartitionInfo(kSampLib).RealBankCount(), 26u);
    EXPECT_EQ(m_driver->Client().GetPartitionInfo(kSampLib).transferUnit, 512u);
}

// Nothing, one byte, a block and either side of it, a whole message of the link, several
// megabytes: each written into the instrument and read back byte-exact.
TEST_F(FileTransferSessionOverUSBTest, TransfersAreByteExactAtEverySize)
{
    Open(kSampLib);
    const uint32_t block = Block(kSampLib);
    // Pinned as a number because the sizes below are built around it; a different block would move
    // the edges they are meant to hit.
    ASSERT_EQ(block, 48640u) << "a 0xC000-byte message less the frame, in 512-byte units";
    int location = 0;
    // The last size is 5242883 bytes: 107 full blocks of 48640 and a rest of 38403, itself three
    // bytes past a whole unit.
    for (size_t size : {size_t{0}, size_t{1}, size_t{block - 1}, size_t{block}, size_t{block + 1},
                        size_t{Orsk::Port::CPortUSB::kMaxTransferSize}, size_t{(5u << 20) + 3}}) {
        SCOPED_TRACE(size);
        // Every size gets a location of its own, so a file left by an earlier round can't satisfy
        // a later check.
        const SFileLocation where(kSampLib, 0, location++);
        const std::vector<uint8_t> data = PatternBytes(size);
        const std::string name = "Edge" + std::to_string(where.location);
        const CFileTransferDriver::SOutcome down = m_driver->Download(where, data, name, kTransferLimitMs);
        ASSERT_EQ(down.status, 0) << down.text;
        // The stored bytes are checked directly before the upload; otherwise an error made on the
        // way in and undone on the way out would go unseen.
        const std::optional<Sim::SStoredFile> stored = Stored(kSampLib, 0, where.location);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->IsComplete());
        EXPECT_TRUE(stored->data == data);

        std::vector<uint8_t> back;
        const CFileTransferDriver::SOutcome up = m_driver->Upload(where, back, kTransferLimitMs);
        ASSERT_EQ(up.status, 0) << up.text;
        EXPECT_TRUE(back == data);
    }
    EXPECT_TRUE(m_driver->IsOnGuiThread());
    m_device->Access([](Sim::CVirtualInstrument& instrument) { EXPECT_THAT(instrument.Violations(), testing::IsEmpty()); });
}

// The cable comes out as the instrument is handed the nth write or read request of a
// transfer: the request's write fails with the gone device, which the client is told of once
// and as itself, the transfer is never reported done, the disconnection follows, and after the replug it serves a whole
// transfer again.
struct SUnplugCase {
    bool download;
    // Counted from 1. The test's 6 * 48640 + 5 bytes make seven blocks, the last of five bytes, so
    // 1, 4 and 7 are the first, middle and last.
    int nth;
};

class UnplugMidTransferOverUSBTest : public FileTransferSessionOverUSBTest,
                                     public testing::WithParamInterface<SUnplugCase> {};

TEST_P(UnplugMidTransferOverUSBTest, EndsWithTheWriteErrorAndTheClientServesAfterTheReplug)
{
    using namespace Tavik::Protocol::FileTransfer;
    const SUnplugCase c = GetParam();
    Open(kSampLib);
    const SFileLocation where(kSampLib, 1, 0);
    const std::vector<uint8_t> data = PatternBytes(6 * Block(kSampLib) + 5);
    if (!c.download) {
        // An upload needs a complete source file, which is stored before the unplug is armed.
        ASSERT_EQ(m_driver->Download(where, data, "Source", kTransferLimitMs).status, 0);
    }
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.UnplugAtFrame(kProtocolId, c.download ? CODE_REQ_FILE_WRITE : CODE_REQ_FILE_READ, c.nth);
    });

    std::vector<uint8_t> back;
    const CFileTransferDriver::SOutcome outcome =
        c.download ? m_driver->Download(where, data, "Cut", kTransferLimitMs) : m_driver->Upload(where, back, kTransferLimitMs);
    EXPECT_FALSE(outcome.status.has_value()) << "a broken transfer has no completion: " << outcome.text;
    // Checked ahead of the rescan, so the loss must have been learned from the failed request and
    // not from the device list.
    EXPECT_TRUE(m_driver->IsDeviceGone());
    EXPECT_THAT(m_driver->Errors(), testing::IsEmpty()) << "the loss is told once, as itself";
    Rescan();
    EXPECT_TRUE(m_driver->IsDisconnected());
    EXPECT_EQ(m_driver->Client().GetState(), CFileTransfer::STATE_DISCONNECTED);
    EXPECT_FALSE(m_port->IsOpen());
    if (c.download) {
        // Stored() looks into the virtual instrument directly, not over the bus, so it works while
        // the device is unplugged. Either no file or an incomplete one is accepted.
        const std::optional<Sim::SStoredFile> stored = Stored(kSampLib, 1, 0);
        EXPECT_TRUE(!stored || !stored->IsComplete()) << "what stayed behind is not a whole file";
    } else {
        // Even a cut at the seventh block leaves at most the first six, 291840 of 291845 bytes.
        EXPECT_LT(back.size(), data.size());
    }

    Replug();
    // Recovery comes once the port is open again, and a new session is then started from the
    // beginning.
    m_driver->Recover();
    Open(kSampLib);
    // A fresh bank keeps the remains of the cut transfer out of this check.
    const SFileLocation again(kSampLib, 2, 0);
    ASSERT_EQ(m_driver->Download(again, data, "Whole", kTransferLimitMs).status, 0);
    ASSERT_EQ(m_driver->Upload(again, back, kTransferLimitMs).status, 0);
    // back may still hold part of the cut upload, so equality also shows that none of it survived.
    EXPECT_TRUE(back == data);
}

INSTANTIATE_TEST_SUITE_P(FirstMiddleLast, UnplugMidTransferOverUSBTest,
                         testing::Values(SUnplugCase{true, 1}, SUnplugCase{true, 4}, SUnplugCase{true, 7},
                                         SUnplugCase{false, 1}, SUnplugCase{false, 4}, SUnplugCase{false, 7}),
                         [](const testing::TestParamInfo<SUnplugCase>& info) {
                             // Gives names such as Download1 and Upload7; GoogleTest requires them
                             // to be unique and made of letters, digits and underscores.
                             return (info.param.download ? "Download" : "Upload") + std::to_string(info.param.nth);
                         });
