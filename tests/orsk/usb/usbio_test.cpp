/*
 * Checks the manager's transfers on an open port against a simulated device. The fixture plugs a
 * device into the virtual bus, rescans so that the manager finds it, and opens port 0 with a
 * callback log as its stream. Tests then write through the manager or make the device send, fail
 * or vanish, wait until the log holds enough calls, and compare them. Calls arrive on I/O threads,
 * so the log is guarded by a lock. Both the WinUSB path and the kernel driver path are covered.
 */
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "orsk/usb/internal/sequencecounter.h"
#include "orsk/usb/istreamcallback.h"
#include "orsk/usb/result.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/xusbexception.h"
#include "tests/orsk/usb/rawendpoint.h"
#include "tests/orsk/usb/virtualbus.h"
#include "tests/support/eventpump.h"
#include "tests/support/scriptedport.h"

using namespace Orsk::USB;
using Sorvel::Test::CRawEndpoint;
using Sorvel::Test::PumpUntil;

namespace {

// What the manager tells a port's stream, from its I/O threads.
class CCallbackLog : public IStreamCallback {
public:
    // One record serves every callback: cookie and sequence keep their defaults of 0 and -1 unless
    // the call is a completed write.
    struct SCall {
        std::string what;
        SResult result;
        Sim::Bytes data;
        std::uint64_t cookie = 0;
        std::int32_t sequence = -1;
    };

    void OnInterruptData(const SResult& r, const std::uint8_t* d, std::uint32_t n) override { Add({"interrupt", r, {d, d + n}}); }
    void OnReadData(const SResult& r, const std::uint8_t* d, std::uint32_t n) override { Add({"read", r, {d, d + n}}); }
    void OnWriteComplete(const SResult& r, std::uint32_t, std::uint64_t cookie, std::int32_t sequence) override
    {
        Add({"written", r, {}, cookie, sequence});
    }
    void OnError(const SResult& r) override { Add({"error", r, {}}); }
    void OnRemoved() override { Add({"removed", {}, {}}); }

    // Returns a copy made under the lock, so a test can look through it while I/O threads go on
    // adding calls.
    std::vector<SCall> Calls()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_calls;
    }
    // Handles GUI events while it waits and succeeds with count calls or more. A test that wants
    // no further call must check the size itself.
    bool WaitFor(size_t count)
    {
        return PumpUntil([&] { return Calls().size() >= count; }, 2000);
    }
    // Without handling the GUI thread's queued events.
    bool WaitUnpumped(size_t count)
    {
        // The steady clock keeps the two-second limit independent of changes to the system time.
        // The count is read once more after the loop, so a call that arrives during the last sleep
        // still counts.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (Calls().size() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Calls().size() >= count;
    }

private:
    void Add(SCall call)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_calls.push_back(std::move(call));
    }
    std::mutex m_lock;
    std::vector<SCall> m_calls;
};

class USBIOTest : public Sorvel::Test::CVirtualBusTest {
protected:
    // A device on port 0, opened with the log as its stream; its frame log is on.
    std::shared_ptr<Sim::CVirtualUSBDevice> Open(const SGuid& guid = kGuidWinUSB,
                                                 Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic())
    {
        auto device = Plug(profile, guid);
        // Logging starts before the port is opened, so the first logged frame is the first one
        // exchanged on it. Tests that look at Log().front() depend on this order.
        device->EnableLog();
        Rescan();
        Manager().OpenPort(0, &m_calls);
        return device;
    }

    // Turns the outcome of a call into a value to compare: the result carried by an XUSBException,
    // or success with code 0 when nothing is thrown. Other exceptions pass through and fail the
    // test.
    SResult Thrown(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const XUSBException& e) {
            return e.GetResult();
        }
        return {RESULT_SUCCESS, 0};
    }

    CCallbackLog m_calls;
};

// 18 bytes, the size of a frame without payload. The closing test compares it byte for byte.
const Sim::Bytes kVersionQueryBytes = Sorvel::Test::FromHex("00 00 00 12 00 00 00 07 00 00 00 00 00 00 00 00 47 D3");

} // namespace

TEST_F(USBIOTest, OnlyOneReadIsPendingAtATime)
{
    Open();
    // Opening the port has already started a read, so even the first explicit one is refused.
    EXPECT_EQ(Thrown([&] { Manager().ReadAsync(0); }), (SResult{RESULT_READ_PENDING, 0}));
    auto device = m_bus->Plug(); // unrelated; the port's read is still there
    Rescan();
    EXPECT_EQ(Thrown([&] { Manager().ReadAsync(0); }), (SResult{RESULT_READ_PENDING, 0}));
}

TEST_F(USBIOTest, WritesUpToOneTransferAreAcceptedAndCompleteInOrder)
{
    auto device = Open();
    // One byte more than the 0xC000 that a transfer may hold. It must be refused at once with
    // EMSGSIZE, without a completion, since the log below starts with the write that has cookie 7.
    const Sim::Bytes big(0xC001, 0);
    EXPECT_EQ(Thrown([&] { Manager().WriteAsync(0, big.data(), big.size(), 7); }), (SResult{RESULT_WRITE_FAILED, EMSGSIZE}));

    // Framing adds 18 bytes, so a payload of 0xC000 - 18 gives a frame of exactly 0xC000, the
    // largest that is accepted.
    const Sim::Bytes frame = CRawEndpoint::Frame(CRawEndpoint::Pattern(0xC000 - 18));
    const std::int32_t first = Manager().WriteAsync(0, frame.data(), frame.size(), 7);
    const std::int32_t second = Manager().WriteAsync(0, frame.data(), 18, 8);
    ASSERT_TRUE(m_calls.WaitFor(2));
    const auto calls = m_calls.Calls();
    EXPECT_EQ(calls[0].what, "written");
    EXPECT_EQ(calls[0].cookie, 7u);
    EXPECT_EQ(calls[0].sequence, first);
    EXPECT_EQ(calls[1].cookie, 8u);
    EXPECT_EQ(calls[1].sequence, second);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(device->Log().front().frame, frame) << "the largest frame reaches the instrument whole";
}

TEST_F(USBIOTest, AWriteThatNeverCompletesDoesNotHangTheNext)
{
    auto device = Open();
    device->WithholdWriteCompletions(true);
    // A short wait keeps the test quick. The first write stays pending, so the second waits this
    // long for it and fails with ETIMEDOUT, while the synchronous write fails with EBUSY.
    Manager().SetWriteWait(30);
    const Sim::Bytes frame = CRawEndpoint::Frame({1});
    Manager().WriteAsync(0, frame.data(), frame.size(), 1);
    EXPECT_EQ(Thrown([&] { Manager().WriteAsync(0, frame.data(), frame.size(), 2); }),
              (SResult{RESULT_WRITE_FAILED, ETIMEDOUT}));
    EXPECT_EQ(Thrown([&] { Manager().WriteSync(0, frame.data(), 18); }), (SResult{RESULT_WRITE_FAILED, EBUSY}));
}

TEST_F(USBIOTest, ClosingAsksTheInstrumentToEndThePendingReadAndReportsNothingAfter)
{
    auto device = Open();
    Manager().ClosePort(0);
    const auto log = device->Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().direction, Sim::CVirtualInstrument::FROM_COMPUTER);
    // The frame comes from the computer although the test wrote nothing: closing sends a version
    // query, whose answer lets the pending read end.
    EXPECT_EQ(log.front().frame, kVersionQueryBytes);
    EXPECT_FALSE(Manager().IsOpen(0));
    EXPECT_TRUE(Manager().HasDevice(0)) << "the device is still there";
    // Sent after the close, so that a read still active would show up as a call in the log.
    device->Access([](Sim::CVirtualInstrument& i) { i.SendRaw(CRawEndpoint::Frame({1, 2})); });
    Sorvel::Test::PumpPending();
    EXPECT_TRUE(m_calls.Calls().empty());
}

// The next read starts as soon as the stream has the bytes of the last one: frames the
// instrument sends back to back are all read while the GUI thread handles nothing, each
// once, in order, with a write in between.
TEST_F(USBIOTest, ReadingGoesOnWithoutTheGUIThread)
{
    auto device = Open();
    device->Access([](Sim::CVirtualInstrument& i) { i.SendRaw(CRawEndpoint::Frame({1})); });
    const Sim::Bytes frame = CRawEndpoint::Frame({2});
    Manager().WriteAsync(0, frame.data(), frame.size(), 5);
    device->Access([](Sim::CVirtualInstrument& i) {
        i.SendRaw(CRawEndpoint::Frame({3}));
        i.SendRaw(CRawEndpoint::Frame({4}));
    });
    // Four calls are three reads and one completed write. Waiting without pumping is the point
    // here: a read that needed the GUI thread to start would never come, and the wait would time
    // out.
    ASSERT_TRUE(m_calls.WaitUnpumped(4));
    std::vector<std::string> reads;
    // Of the 18 bytes of framing, 16 come before the payload, so byte 16 is the payload's first
    // byte and tells the frames apart. The write's place among the reads is left open.
    for (const auto& call : m_calls.Calls())
        if (call.what == "read")
            reads.push_back(std::to_string(call.data.at(16)));
    EXPECT_EQ(reads, (std::vector<std::string>{"1", "3", "4"}));
}

TEST_F(USBIOTest, AFailedReadIsReportedAndReadingStops)
{
    auto device = Open();
    // The read started by the open is the one that fails. No new read follows it, so the frame
    // sent afterwards must not add a second call.
    device->FailNextRead(EIO);
    ASSERT_TRUE(m_calls.WaitFor(1));
    EXPECT_EQ(m_calls.Calls()[0].what, "error");
    EXPECT_EQ(m_calls.Calls()[0].result, (SResult{RESULT_READ_FAILED, EIO}));
    device->Access([](Sim::CVirtualInstrument& i) { i.SendRaw(CRawEndpoint::Frame({1})); });
    Sorvel::Test::PumpPending();
    EXPECT_EQ(m_calls.Calls().size(), 1u);
}

TEST_F(USBIOTest, AReadThatCannotBeStartedAgainIsReported)
{
    auto device = Open();
    // The pending read is not affected: it delivers the frame first, and only the attempt to start
    // the next one fails. The stream therefore gets the data before the error.
    device->RefuseNextReadStart(EIO);
    device->Access([](Sim::CVirtualInstrument& i) { i.SendRaw(CRawEndpoint::Frame({1})); });
    ASSERT_TRUE(m_calls.WaitFor(2));
    EXPECT_EQ(m_calls.Calls()[0].what, "read");
    EXPECT_EQ(m_calls.Calls()[1].what, "error");
    EXPECT_EQ(m_calls.Calls()[1].result, (SResult{RESULT_READ_FAILED, EIO}));
}

TEST_F(USBIOTest, InterruptDataReachesTheStream)
{
    auto device = Open();
    device->SendInterrupt({1, 2, 3});
    ASSERT_TRUE(m_calls.WaitFor(1));
    EXPECT_EQ(m_calls.Calls()[0].what, "interrupt");
    EXPECT_EQ(m_calls.Calls()[0].data, (Sim::Bytes{1, 2, 3}));
}

TEST_F(USBIOTest, AWinUSBDeviceWithoutAllThreePipesCannotBeOpened)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    profile.usb.missingPipe = true;
    Plug(profile);
    Rescan();
    EXPECT_EQ(Thrown([&] { Manager().OpenPort(0, &m_calls); }), (SResult{RESULT_OPEN_FAILED, ENXIO}));
    EXPECT_FALSE(Manager().IsOpen(0));
}

TEST_F(USBIOTest, KernelDriverNotificationsOldOnesDiscardedNewOnesReported)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    profile.productId = 12;
    auto device = Plug(profile, kGuidGenericDriver);
    Rescan();
    // The rest of the test depends on notifications being in use for this device, so it stops here
    // if they are not.
    ASSERT_TRUE(Manager().GetDeviceInfo(0)->UsesNotifyEvent());
    device->RaiseNotification(Sim::Bytes(16, 0xAA));
    Sorvel::Test::PumpPending();
    Manager().OpenPort(0, &m_calls);
    // The notification filled with 0xAA was raised before the open and must be dropped. Different
    // fill bytes show which of the two was reported.
    device->RaiseNotification(Sim::Bytes(16, 0xBB));
    ASSERT_TRUE(m_calls.WaitFor(1));
    const auto calls = m_calls.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "interrupt");
    EXPECT_EQ(calls[0].data, Sim::Bytes(16, 0xBB));
}

TEST_F(USBIOTest, KernelDriverRequestFailuresAtOpenAndClose)
{
    struct SCase {
        std::uint32_t failing;
        SResult open;
        SResult close;
    };
    // Each row makes one driver request fail. The first two break the open, and closing the port
    // that never opened must then succeed; the third lets the open succeed and breaks only the
    // close.
    const SCase cases[] = {
        {0x22200C, {RESULT_INTERRUPT_FAILED, EIO}, {RESULT_SUCCESS, 0}},
        {0x222000, {RESULT_REGISTER_EVENT_FAILED, EIO}, {RESULT_SUCCESS, 0}},
        {0x222004, {RESULT_SUCCESS, 0}, {RESULT_UNREGISTER_EVENT_FAILED, EIO}},
    };
    for (const SCase& c : cases) {
        Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
        profile.productId = 12;
        profile.usb.failDriverRequests = {c.failing};
        auto device = Plug(profile, kGuidGenericDriver);
        Rescan();
        // Earlier devices stay plugged in, so the new one takes the last port: 0, 1 and 2 for the
        // three cases.
        const std::uint8_t port = static_cast<std::uint8_t>(Manager().GetDeviceCount() - 1);
        EXPECT_EQ(Thrown([&] { Manager().OpenPort(port, &m_calls); }), c.open) << std::hex << c.failing;
        EXPECT_EQ(Thrown([&] { Manager().ClosePort(port); }), c.close) << std::hex << c.failing;
        // The port counts as closed even in the third case, where ClosePort throws.
        EXPECT_FALSE(Manager().IsOpen(port));
        EXPECT_TRUE(Manager().HasDevice(port)) << "the device keeps its port";
    }
}

TEST_F(USBIOTest, OnTheKernelPathAFirstReadThatFailsCountsAsEmpty)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    profile.productId = 12;
    auto device = Plug(profile, kGuidGenericDriver);
    Rescan();
    // Set before the open, so that it hits the open's own first read. That failure must not reach
    // the stream: the first call is the frame sent afterwards, whereas on the WinUSB path above a
    // read that fails after the open is reported as an error.
    device->FailNextRead(EIO);
    Manager().OpenPort(0, &m_calls);
    device->Access([](Sim::CVirtualInstrument& i) { i.SendRaw(CRawEndpoint::Frame({9})); });
    ASSERT_TRUE(m_calls.WaitFor(1));
    EXPECT_EQ(m_calls.Calls()[0].what, "read");
}

TEST_F(USBIOTest, UnplugEndsPendingTransfersQuietlyAndTheRemovalTellsTheStream)
{
    auto device = Open();
    device->WithholdWriteCompletions(true);
    const Sim::Bytes frame = CRawEndpoint::Frame({1});
    Manager().WriteAsync(0, frame.data(), frame.size(), 5);
    // The write is still pending because its completion is withheld, so it is the unplugging that
    // ends it, with ENODEV.
    m_bus->Unplug(*device);
    ASSERT_TRUE(m_calls.WaitFor(1));
    EXPECT_EQ(m_calls.Calls()[0].what, "written");
    EXPECT_EQ(m_calls.Calls()[0].result, (SResult{RESULT_WRITE_FAILED, ENODEV}));
    // The stream hears of the removal only once a rescan has noticed that the device is gone.
    Rescan();
    ASSERT_TRUE(m_calls.WaitFor(2));
    EXPECT_EQ(m_calls.Calls()[1].what, "removed");
    EXPECT_EQ(m_calls.Calls().size(), 2u) << "the read that ended with the device is not reported";
}
