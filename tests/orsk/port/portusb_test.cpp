/*
 * Runs a CPortUSB against a simulated USB bus and compares what its endpoint and its owner are
 * told. Tests plug virtual devices, let Rescan announce them, and build the port with a raw
 * endpoint on it; frames go out through SendPayload and come in through FromInstrument. What the
 * endpoint hears collects in its counters and lists, the port's events to its owner in m_owner,
 * and what passes on to the factory's owner in m_log. Part of this arrives through the event
 * queue, so a test pumps before it looks at such results. The two table tests need no device, as
 * they check how errors are mapped and worded.
 */
#include <cerrno>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/port/portusb.h"
#include "orsk/port/portusbevent.h"
#include "orsk/usb/result.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "tavik/port/porterror.h"
#include "tests/orsk/port/portlog.h"
#include "tests/orsk/usb/rawendpoint.h"
#include "tests/orsk/usb/virtualbus.h"
#include "tests/support/eventpump.h"

using namespace Orsk::Port;
using namespace Orsk::USB;
using Sorvel::Test::Bytes;
using Sorvel::Test::CPortLog;
using Sorvel::Test::CRawEndpoint;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::ElementsAre;

namespace {

// The base class supplies the bus, the factory and m_log. Each test picks the moment for MakePort,
// because it matters: a port made after the rescan opens the device while it is constructed, one
// made before waits for an arrival.
class PortUSBTest : public Sorvel::Test::CVirtualBusTest {
protected:
    // The port has to exist first, since the endpoint registers with it on construction and is
    // told there and then if the port is already open.
    void MakePort()
    {
        m_port = std::make_unique<CPortUSB>(m_factory.get(), SUSBDeviceFilter(SUSBDeviceFilter::ANY, 0), &m_owner, 0);
        m_endpoint = std::make_unique<CRawEndpoint>(m_port.get());
    }
    // A device with its frame log on, then the port on it.
    std::shared_ptr<Sim::CVirtualUSBDevice> Connect(Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic())
    {
        auto device = Plug(profile);
        device->EnableLog();
        Rescan();
        MakePort();
        // Delivers the queued "opened" event, so a test that starts with Connect finds it as the
        // first entry of m_owner.
        PumpPending();
        return device;
    }
    // Sends the bytes as they are given, which lets a test pass in a damaged frame as well as one
    // built by Frame.
    void FromInstrument(Sim::CVirtualUSBDevice& device, const Bytes& frame)
    {
        device.Access([&](Sim::CVirtualInstrument& i) { i.SendRaw(frame); });
    }
    // The count is a total since the endpoint was made, not a number of new errors. When the wait
    // runs out the list is returned all the same, so a missing error shows up as a mismatch in the
    // caller's comparison.
    std::vector<std::pair<int32_t, uint32_t>> ErrorsAfter(size_t count)
    {
        PumpUntil([&] { return m_endpoint->m_errors.size() >= count; }, 2000);
        return m_endpoint->m_errors;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // endpoint goes before the port it points to, and the port before the owner it reports to.
    CPortLog m_owner;
    std::unique_ptr<CPortUSB> m_port;
    std::unique_ptr<CRawEndpoint> m_endpoint;
};

// The log holds frames of both directions, so it is searched from its end. The result is empty if
// the computer has sent nothing.
Bytes LastFromComputer(Sim::CVirtualUSBDevice& device)
{
    const auto log = device.Log();
    for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
        if (entry->direction == Sim::CVirtualInstrument::FROM_COMPUTER)
            return entry->frame;
    }
    return {};
}

} // namespace

// Goes without Connect because that pumps: here the first checks must run before the queued
// "opened" event is delivered, to show that the port is already open and the endpoint already
// told.
TEST_F(PortUSBTest, OpensAtOnceAndTellsEndpointsThatRegisterLater)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    profile.productString = "Varro 4";
    profile.maxMessageSize = 0x8000;
    Plug(profile);
    Rescan();
    MakePort();
    EXPECT_TRUE(m_port->IsOpen());
    EXPECT_EQ(m_endpoint->m_connects, 1) << "told while registering";
    PumpPending();
    EXPECT_EQ(m_port->MaxMessageSize(), 0x8000u);
    EXPECT_EQ(m_port->GetDeviceInfo().GetProductName(), "Varro 4");
    EXPECT_EQ(m_port->GetDeviceProduct(), "Varro 4") << "what the file-transfer client compares";
    EXPECT_THAT(m_owner.m_names, ElementsAre("opened"));
    EXPECT_EQ(m_owner.m_texts[0], "Varro 4");
    EXPECT_EQ(m_endpoint->m_connects, 1) << "not told again when the open is reported: that would reset a "
                                            "client whose first request is already out";
    CRawEndpoint late(m_port.get());
    EXPECT_EQ(late.m_connects, 1) << "an endpoint that registers after the report is told at once";
}

// The device info keeps the figure the instrument gave, while the port offers the smaller of that
// and its own limit. The 0x8000 of the test above lies below the limit and comes through
// unchanged.
TEST_F(PortUSBTest, TheMessageSizeIsCappedAtOneTransfer)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    profile.maxMessageSize = 0x100000;
    Connect(profile);
    EXPECT_EQ(m_port->GetDeviceInfo().GetMaxMessageSize(), 0x100000u);
    EXPECT_EQ(m_port->MaxMessageSize(), CPortUSB::kMaxTransferSize);
}

// One port and one endpoint live through the whole cycle, so the counts add up: the replug brings
// m_connects to 2. The arrival is kept from the factory's owner but the removal is not, which is
// why m_log shows one and not the other.
TEST_F(PortUSBTest, AWaitingPortConnectsWhenTheDeviceArrivesAndAgainAfterAReplug)
{
    MakePort();
    EXPECT_FALSE(m_port->IsOpen());
    EXPECT_EQ(m_port->GetDeviceInfo().GetPortIndex(), SUSBDeviceInfo::kNoPort);
    EXPECT_EQ(m_endpoint->m_connects, 0);

    auto device = Plug();
    Rescan();
    EXPECT_EQ(m_endpoint->m_connects, 1);
    EXPECT_THAT(m_owner.m_names, ElementsAre("opened"));
    EXPECT_THAT(m_log.Names(), ElementsAre()) << "the stream took the arrival";

    m_bus->Unplug(*device);
    Rescan();
    EXPECT_EQ(m_endpoint->m_disconnects, 1);
    EXPECT_THAT(m_owner.m_names, ElementsAre("opened", "closed"));
    EXPECT_EQ(m_owner.m_texts[1], "");
    EXPECT_THAT(m_log.Names(), ElementsAre("removed")) << "passed on to the factory's owner";

    m_bus->Replug(*device);
    Rescan();
    EXPECT_EQ(m_endpoint->m_connects, 2);
    EXPECT_TRUE(m_port->IsOpen());
}

// Frames at the sizes where transfers break: the smallest, packet sizes and one either
// side, and the largest a transfer carries. Writes that fill their last packet end with a
// zero-length packet.
TEST_F(PortUSBTest, FramesOfEverySizeCrossTheLinkByteExact)
{
    auto device = Connect();
    // A frame is 18 bytes longer than its payload, so size 18 is an empty payload and 512 carries
    // 494 bytes. Of these sizes 512, 1024 and 0xC000 (96 packets of 512) fill their last packet;
    // 0xBFFF leaves it one byte short and gets no zero-length packet.
    for (size_t size : {18u, 19u, 511u, 512u, 513u, 1024u, 0xBFFFu, 0xC000u}) {
        const Bytes payload = CRawEndpoint::Pattern(size - 18, static_cast<uint8_t>(size));
        // The device's counter runs on through the loop, so the check takes the difference for
        // this one write.
        const int zlpBefore = device->ZeroLengthPackets();
        const int32_t sequence = m_endpoint->SendPayload(payload);
        ASSERT_GE(sequence, 0) << size;
        ASSERT_TRUE(PumpUntil([&] { return !m_endpoint->m_completed.empty(); }, 2000)) << size;
        EXPECT_EQ(m_endpoint->m_completed.back(), sequence) << size;
        // Without this the next round's wait would be met by the old entry and end before its own
        // write had completed.
        m_endpoint->m_completed.clear();
        EXPECT_EQ(LastFromComputer(*device), CRawEndpoint::Frame(payload)) << size;
        EXPECT_EQ(device->ZeroLengthPackets() - zlpBefore, size % 512 == 0 ? 1 : 0) << size;

        FromInstrument(*device, CRawEndpoint::Frame(payload));
        ASSERT_TRUE(PumpUntil([&] { return !m_endpoint->m_received.empty(); }, 2000)) << size;
        EXPECT_EQ(m_endpoint->m_received.back(), payload) << size;
        m_endpoint->m_received.clear();
    }
    EXPECT_TRUE(m_endpoint->m_errors.empty());
}

TEST_F(PortUSBTest, AFrameLargerThanATransferIsRefusedAndReported)
{
    Connect();
    // The payload is 49135 bytes and its frame 49153, one more than the 0xC000 a transfer carries.
    // The endpoint has the error before SendPayload returns, as no pump comes between; the owner's
    // event is queued and needs one.
    EXPECT_EQ(m_endpoint->SendPayload(Bytes(0xC000 - 17, 0)), -1);
    EXPECT_EQ(m_endpoint->m_errors, (std::vector<std::pair<int32_t, uint32_t>>{{20, EMSGSIZE}}));
    PumpPending();
    EXPECT_THAT(m_owner.m_names, ElementsAre("opened", "error"));
    EXPECT_EQ(m_owner.m_texts[1], "Bulk pipe write failed: Message too long");
}

TEST_F(PortUSBTest, SendsCompleteInOrderWithTheirSequenceNumbers)
{
    // The second payload goes out after the first has completed, so this covers the numbering from
    // one send to the next and not two writes in flight together.
    Connect();
    const int32_t first = m_endpoint->SendPayload({1});
    ASSERT_TRUE(PumpUntil([&] { return m_endpoint->m_completed.size() == 1; }));
    const int32_t second = m_endpoint->SendPayload({2});
    ASSERT_TRUE(PumpUntil([&] { return m_endpoint->m_completed.size() == 2; }));
    EXPECT_EQ(m_endpoint->m_completed, (std::vector<int32_t>{first, second}));
    EXPECT_EQ(second, first + 1);
}

TEST_F(PortUSBTest, ACompletionForAnEndpointThatLeftCallsNothing)
{
    auto device = Connect();
    // Keeps the write pending while its endpoint is destroyed. The wait on the device's log makes
    // sure that the frame has arrived there before that happens.
    device->WithholdWriteCompletions(true);
    m_endpoint->SendPayload({1});
    PumpUntil([&] { return !device->Log().empty(); });
    m_endpoint.reset();
    device->WithholdWriteCompletions(false);
    m_port->Close(); // the withheld completion ends as cancelled; nothing is told
    PumpPending();
    // An endpoint that registers next must not inherit the completion of the one that left.
    m_endpoint = std::make_unique<CRawEndpoint>(m_port.get());
    PumpPending();
    EXPECT_TRUE(m_endpoint->m_completed.empty());
}

TEST_F(PortUSBTest, DamagedFramesFromTheInstrumentAreDroppedAndReported)
{
    auto device = Connect();
    struct SCase {
        Bytes frame;
        int32_t code;
        const char* text;
    };
    Bytes badCrc = CRawEndpoint::Frame({1, 2, 3});
    badCrc.back() ^= 0xFF;
    // Byte 7 is changed once the frame is built, and the port reports it under the same code as
    // the frame with the flipped last byte.
    Bytes badSlot = CRawEndpoint::Frame({});
    badSlot[7] = 16;
    // The second frame is 12 bytes long, less than the 18 of the smallest frame, and is refused
    // for its size and not for its checksum.
    const SCase cases[] = {
        {badCrc, Tavik::Port::PORT_CRC_ERROR, "Message CRC error"},
        {Bytes{0, 0, 0, 12, 1, 2, 3, 4, 5, 6, 7, 8}, Tavik::Port::PORT_BUFFER_SIZE_ERROR, "Buffer size error"},
        {badSlot, Tavik::Port::PORT_CRC_ERROR, "Message CRC error"},
    };
    size_t count = 0;
    for (const SCase& c : cases) {
        FromInstrument(*device, c.frame);
        // The list is not cleared between cases, so the running count must match exactly: one
        // damaged frame gives one error, and the port goes on reading to receive the next.
        ASSERT_EQ(ErrorsAfter(++count).size(), count);
        EXPECT_EQ(m_endpoint->m_errors.back(), (std::pair<int32_t, uint32_t>{c.code, 0}));
        PumpPending();
        EXPECT_EQ(m_owner.m_texts.back(), c.text);
    }
    EXPECT_TRUE(m_endpoint->m_received.empty());
}

TEST_F(PortUSBTest, AFailedReadBecomesAPortErrorWithTheSystemError)
{
    auto device = Connect();
    device->FailNextRead(EIO);
    // 19 is the port's code for a failed read, USB result 7 plus 12. The system error travels
    // beside it and supplies the end of the owner's text.
    EXPECT_EQ(ErrorsAfter(1), (std::vector<std::pair<int32_t, uint32_t>>{{19, EIO}}));
    PumpPending();
    EXPECT_EQ(m_owner.m_texts.back(), "Bulk pipe read failed: Input/output error");
}

TEST_F(PortUSBTest, USBResultsBecomePortErrorsAndBack)
{
    // The port's code is the result plus 12, as in 7 to 19, except in three rows: 0 stays 0, while
    // 25 and 34 give 36 and 45, the codes that 24 and 33 have too. With system error 0 nothing
    // follows the colon of a text.
    const std::tuple<int32_t, int32_t, const char*> cases[] = {
        {0, 0, "Success"},
        {1, 13, "Unable to open device: "},
        {7, 19, "Bulk pipe read failed: "},
        {19, 31, "Unable to create IOCompletionPort: "},
        {20, 32, "No free USB port left for another device"},
        {23, 35, "Unknown result"},
        {24, 36, "Unknown result"},
        {25, 36, "Unknown result"},
        {26, 38, "Unknown result"},
        {32, 44, "Unknown result"},
        {33, 45, "Unknown result"},
        {34, 45, "Unknown result"},
    };
    // A port without factory or owner stays closed, but can still put errors into words.
    CPortUSB placeholder(nullptr, nullptr, 0);
    for (const auto& [result, code, text] : cases) {
        const Tavik::Port::SPortError error = CPortUSB::ToPortError({result, 0});
        EXPECT_EQ(error.code, code) << result;
        EXPECT_EQ(placeholder.GetPortErrorText(error), text) << result;
    }
    // The system error is passed through unchanged, here 31.
    EXPECT_EQ(CPortUSB::ToPortError({RESULT_READ_FAILED, 31}).systemError, 31u);
    // A device that has gone is one error whatever the USB layer was doing.
    for (const int32_t result : {RESULT_OPEN_FAILED, RESULT_READ_FAILED, RESULT_WRITE_FAILED})
        EXPECT_EQ(CPortUSB::ToPortError({result, ENODEV}).code, Tavik::Port::PORT_DEVICE_GONE) << result;
    EXPECT_FALSE(placeholder.IsOpen());
    EXPECT_EQ(placeholder.GetDeviceInfo().GetPortIndex(), SUSBDeviceInfo::kNoPort);
}

// The status line gets the user's words for every error: what became of the connection,
// with the system's reason where there is one, never the pipe or the call that failed.
TEST(PortUSBPlainText, EveryErrorIsToldInTheUsersWords)
{
    using Tavik::Port::SPortError;
    // The system's reason goes in brackets and is left out when the system error is 0, as the two
    // rows for a failed write show. ENODEV outranks the failed call: write and read both become
    // "disconnected". EBUSY adds no reason to the access denied sentence, which already says it.
    const std::pair<SPortError, const char*> cases[] = {
        {CPortUSB::ToPortError({RESULT_WRITE_FAILED, ENODEV}), "The instrument was disconnected."},
        {CPortUSB::ToPortError({RESULT_READ_FAILED, ENODEV}), "The instrument was disconnected."},
        {CPortUSB::ToPortError({RESULT_WRITE_FAILED, ETIMEDOUT}), "Sending to the instrument failed (Connection timed out)."},
        {CPortUSB::ToPortError({RESULT_READ_FAILED, EIO}), "Reading from the instrument failed (Input/output error)."},
        {CPortUSB::ToPortError({RESULT_WRITE_FAILED, 0}), "Sending to the instrument failed."},
        {CPortUSB::ToPortError({RESULT_OPEN_FAILED, EACCES}), "The instrument could not be opened (Permission denied)."},
        {CPortUSB::ToPortError({RESULT_ACCESS_DENIED, EBUSY}), "Another program is using the instrument."},
        {CPortUSB::ToPortError({RESULT_ENUMERATION_FAILED, EIO}),
         "The connected USB devices could not be listed (Input/output error)."},
        {CPortUSB::ToPortError({RESULT_NO_FREE_PORT, 0}), "Too many instruments are connected."},
        {CPortUSB::ToPortError({RESULT_UNSET, 0}), "The connection to the instrument failed."},
        {CPortUSB::ToPortError({RESULT_POST_FAILED, 0}), "The connection to the instrument failed."},
        {{Tavik::Port::PORT_CRC_ERROR, 0}, "The instrument sent a message the program could not read."},
        {{Tavik::Port::PORT_SEND_FAILED, 0}, "A message could not be sent to the instrument."},
        {{Tavik::Port::PORT_DEVICE_GONE, 0}, "The instrument was disconnected."},
    };
    for (const auto& [error, text] : cases) {
        const std::string plain = CPortUSB::PlainErrorText(error);
        EXPECT_EQ(plain, text) << error.code << "/" << error.systemError;
        // The search is case-sensitive, so the words are matched exactly as they are spelled here.
        for (const char* jargon : {"pipe", "Bulk", "Interrupt", "Async", "Post", "result"})
            EXPECT_EQ(plain.find(jargon), std::string::npos) << plain;
    }
}

// Another application holds the device: one retry after 500 ms, then access denied.
TEST_F(PortUSBTest, ABusyDeviceIsRetriedOnceThenReportedAsAccessDenied)
{
    auto device = Plug();
    // The refusal is for OPEN_IO alone; the device is still found by the rescan and fails when the
    // port tries to open it for transfers.
    device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_ACCESS_DENIED, EBUSY);
    Rescan();
    // Drops what the rescan reported before there was a port, so that the empty log further down
    // speaks for the port alone.
    m_log.Take();
    MakePort();
    EXPECT_FALSE(m_port->IsOpen());
    PumpPending();
    // The endpoint gets code 14 with system error 0, although the backend refused with EBUSY.
    EXPECT_EQ(m_endpoint->m_errors, (std::vector<std::pair<int32_t, uint32_t>>{{14, 0}}));
    EXPECT_TRUE(m_port->GetReopenTimer().IsRunning());
    EXPECT_EQ(m_port->GetReopenTimer().GetInterval(), CPortUSB::kReopenDelayMs);
    EXPECT_THAT(m_log.Names(), ElementsAre()) << "the port took the busy report";

    // Runs the timer's callback directly, so the test does not wait the 500 ms.
    m_port->GetReopenTimer().Notify();
    PumpPending();
    EXPECT_THAT(m_owner.m_names, ElementsAre("error", "access denied"));
    EXPECT_EQ(m_owner.m_texts[0], "Device already opened by another application");
    EXPECT_EQ(m_owner.m_texts[1], "Access denied");
    EXPECT_EQ(m_owner.m_values[1], 0);
    EXPECT_FALSE(m_port->GetReopenTimer().IsRunning()) << "one retry, not one every 500 ms";
    EXPECT_THAT(m_log.Names(), ElementsAre());

    // Plugged in again once the other application has let go: the port takes it.
    m_bus->Unplug(*device);
    Rescan();
    device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_OK, 0);
    m_bus->Replug(*device);
    Rescan();
    EXPECT_TRUE(m_port->IsOpen());
    EXPECT_EQ(m_owner.m_names.back(), "opened");
}

TEST_F(PortUSBTest, ABusyDeviceFreedBeforeTheRetryIsOpenedThen)
{
    auto device = Plug();
    device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_ACCESS_DENIED, EBUSY);
    Rescan();
    MakePort();
    PumpPending();
    ASSERT_TRUE(m_port->GetReopenTimer().IsRunning());
    // Freed between the first refusal and the retry, so the owner sees "error" and then "opened",
    // with no "access denied".
    device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_OK, 0);
    m_port->GetReopenTimer().Notify();
    PumpPending();
    EXPECT_TRUE(m_port->IsOpen());
    EXPECT_EQ(m_port->GetDeviceInfo().GetPortIndex(), 0);
    EXPECT_THAT(m_owner.m_names, ElementsAre("error", "opened"));

    // Held again after a replug: retried again.
    m_bus->Unplug(*device);
    Rescan();
    device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_ACCESS_DENIED, EBUSY);
    m_bus->Replug(*device);
    Rescan();
    // The limit of one retry does not last for the port's lifetime: after a successful open and a
    // replug, a refusal starts the timer again.
    EXPECT_TRUE(m_port->GetReopenTimer().IsRunning());
}

TEST_F(PortUSBTest, TheBusyReportOfAnotherDevicePassesOn)
{
    Connect();
    m_log.Take();
    auto other = Plug();
    // Refusing OPEN_QUERY makes the rescan itself report the device as busy. The port holds device
    // 0 and the report is for device 1, so the port leaves it to the factory's owner and starts no
    // retry.
    other->SetOpenRefusal(IUSBBackend::OPEN_QUERY, IUSBBackend::OPEN_ACCESS_DENIED, EBUSY);
    Rescan();
    EXPECT_THAT(m_log.Names(), ElementsAre("busy"));
    EXPECT_EQ(m_log.m_entries[0].port, 1);
    EXPECT_FALSE(m_port->GetReopenTimer().IsRunning());
}

TEST_F(PortUSBTest, OpenNextDeviceLeavesTheFirstAndTakesTheNext)
{
    Plug();
    Plug();
    Rescan();
    MakePort();
    ASSERT_EQ(m_port->GetDeviceInfo().GetPortIndex(), 0);
    EXPECT_TRUE(m_port->OpenNextDevice());
    EXPECT_EQ(m_port->GetDeviceInfo().GetPortIndex(), 1);
    EXPECT_TRUE(m_port->IsOpen());
    // The device left behind is marked busy although it is no longer open: the two states are kept
    // apart.
    EXPECT_TRUE(Manager().GetDeviceInfo(0)->IsBusy());
    EXPECT_FALSE(Manager().IsOpen(0));
}

TEST_F(PortUSBTest, AfterCloseNothingMoreReachesTheEndpoints)
{
    auto device = Connect();
    // Leaves a write in flight, so that Close has a completion to suppress as well as later
    // frames.
    device->WithholdWriteCompletions(true);
    m_endpoint->SendPayload({1});
    PumpUntil([&] { return !device->Log().empty(); });
    m_port->Close();
    EXPECT_EQ(m_endpoint->m_disconnects, 1);
    // The frame of payload {1} has 19 bytes, so a last frame of 18 cannot be that one and was sent
    // by Close.
    EXPECT_EQ(LastFromComputer(*device).size(), 18u) << "the version query ended the pending read";
    FromInstrument(*device, CRawEndpoint::Frame({7}));
    PumpPending();
    // A second round also gives events posted during the first one their chance to do harm.
    PumpPending();
    EXPECT_TRUE(m_endpoint->m_completed.empty());
    EXPECT_TRUE(m_endpoint->m_received.empty());
    EXPECT_TRUE(m_endpoint->m_errors.empty());
    EXPECT_FALSE(m_port->IsOpen());
}

TEST_F(PortUSBTest, UnplugMidTransferEndsTheWriteWithItsErrorThenDisconnects)
{
    auto device = Connect();
    // The write must still be pending when the device goes, or there would be nothing to end with
    // an error.
    device->WithholdWriteCompletions(true);
    m_endpoint->SendPayload(Bytes(4000, 1));
    PumpUntil([&] { return !device->Log().empty(); });
    m_bus->Unplug(*device);
    // The error comes before Rescan, from the write itself, and as "device gone" instead of the
    // write's own code 20. The endpoint's disconnect and the owner's "closed" are checked after
    // the rescan has noticed the removal.
    EXPECT_EQ(ErrorsAfter(1), (std::vector<std::pair<int32_t, uint32_t>>{{Tavik::Port::PORT_DEVICE_GONE, ENODEV}}));
    Rescan();
    EXPECT_EQ(m_endpoint->m_disconnects, 1);
    EXPECT_EQ(m_owner.m_names.back(), "closed");
}
