#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "orsk/usb/ioevent.h"
#include "orsk/usb/streamduplex.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbevents.h"
#include "tavik/protocol/ctrl/ctrlmessages.h"
#include "tests/orsk/usb/rawendpoint.h"
#include "tests/orsk/usb/virtualbus.h"
#include "tests/support/eventpump.h"

using namespace Orsk::USB;
using Sorvel::Test::CRawEndpoint;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::ElementsAre;

namespace {

class StreamTest : public Sorvel::Test::CVirtualBusTest {
protected:
    std::unique_ptr<CStreamDuplex> Open(std::int32_t product, bool noWait = false, wxEvtHandler* handler = nullptr)
    {
        return m_factory->OpenStream(SUSBDeviceFilter(product, SUSBDeviceInfo::INTERFACE_MAIN),
                                     handler ? handler : &m_log, -1, noWait);
    }
};

// The stream's port handler: keeps a clone of every read, and lets a test act on each.
class CReadKeeper : public wxEvtHandler {
public:
    CReadKeeper()
    {
        Bind(EVT_USB_STREAM_READ, [this](CIOEvent& event) {
            m_reads.emplace_back(static_cast<CIOEvent*>(event.Clone()));
            if (m_onRead)
                m_onRead(event);
        });
    }
    // The first payload byte of each frame read: the test frames carry their number there.
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        for (const auto& read : m_reads)
            numbers.push_back(read->GetLength() > 16 ? read->GetData()[16] : -1);
        return numbers;
    }

    std::vector<std::unique_ptr<CIOEvent>> m_reads;
    std::function<void(CIOEvent&)> m_onRead;
};

void Send(Sim::CVirtualUSBDevice& device, const std::vector<Sim::Bytes>& frames)
{
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        for (const Sim::Bytes& frame : frames)
            instrument.SendRaw(frame);
    });
}

// The control protocol's version query: the instrument answers it whatever it is doing.
const Sim::Bytes kVersionQuery{0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x07, 0x00,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x47, 0xD3};

void AskVersion(CStreamDuplex& stream) { stream.WriteAsync(kVersionQuery.data(), kVersionQuery.size(), 0); }

} // namespace

TEST_F(StreamTest, OpensTheFirstFreeMatchingDevice)
{
    Plug(Product(9));
    Plug(Product(12));
    Rescan();
    m_log.Take();
    auto stream = Open(12);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->IsOpen());
    EXPECT_EQ(stream->GetPortIndex(), 1);
    PumpPending();
    EXPECT_THAT(m_log.Take(), ElementsAre("opened"));
    EXPECT_EQ(stream->GetFilter().GetProduct(0), 12);

    auto second = Open(12, true);
    EXPECT_FALSE(second) << "an open port is not handed out twice";
}

// Ports are freed lowest first, so a matching device can sit above as many ports as
// there are known devices.
TEST_F(StreamTest, FindsADeviceAboveFreedPorts)
{
    auto a = Plug(Product(9));
    auto b = Plug(Product(9));
    Plug(Product(12));
    Rescan();
    m_bus->Unplug(*a);
    m_bus->Unplug(*b);
    Rescan();
    ASSERT_EQ(Manager().GetDeviceCount(), 1u);
    auto stream = Open(12, true);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetPortIndex(), 2);
    EXPECT_TRUE(stream->IsOpen());
}

TEST_F(StreamTest, WithNoWaitAndNoDeviceNothingIsCreated)
{
    EXPECT_FALSE(Open(12, true));
}

TEST_F(StreamTest, AWaitingStreamOpensItsDeviceOnArrivalAndAgainAfterAReplug)
{
    auto stream = Open(12);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetPortIndex(), SUSBDeviceInfo::kNoPort);
    EXPECT_FALSE(stream->IsOpen());

    Plug(Product(9)); // not the stream's: the arrival passes on
    auto device = Plug(Product(12));
    Rescan();
    EXPECT_THAT(m_log.Take(), ElementsAre("arrived", "opened"));
    EXPECT_TRUE(stream->IsOpen());
    EXPECT_EQ(stream->GetPortIndex(), 1);

    m_bus->Unplug(*device);
    Rescan();
    EXPECT_THAT(m_log.Take(), ElementsAre("stream removed", "removed"));
    EXPECT_EQ(stream->GetPortIndex(), SUSBDeviceInfo::kNoPort);

    m_bus->Replug(*device);
    Rescan();
    EXPECT_THAT(m_log.Take(), ElementsAre("opened"));
    EXPECT_TRUE(stream->IsOpen());
}

// Whether the stream opened its first device at once or waited for it, once that device is
// unplugged an instrument of another model its filter takes is opened in its place, and one
// its filter does not take passes on.
TEST_F(StreamTest, AfterAnUnplugTheStreamOpensAnotherModelItsFilterTakes)
{
    static constexpr std::int32_t kTaken[] = {9, 12};
    const SUSBDeviceFilter filter(SUSBDeviceInfo::INTERFACE_MAIN, kTaken);
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "device present at the start" : "device plugged in later");
        std::shared_ptr<Sim::CVirtualUSBDevice> first;
        if (present) {
            first = Plug(Product(12));
            Rescan();
        }
        m_log.Take();
        auto stream = m_factory->OpenStream(filter, &m_log, -1, false);
        ASSERT_TRUE(stream);
        if (!present) {
            first = Plug(Product(12));
            Rescan();
        }
        PumpPending();
        ASSERT_TRUE(stream->IsOpen());
        m_log.Take();

        m_bus->Unplug(*first);
        Rescan();
        EXPECT_THAT(m_log.Take(), ElementsAre("stream removed", "removed"));

        auto untaken = Plug(Product(13));
        Rescan();
        EXPECT_THAT(m_log.Take(), ElementsAre("arrived")) << "a product outside the filter is not opened";
        EXPECT_FALSE(stream->IsOpen());

        auto other = Plug(Product(9));
        Rescan();
        EXPECT_THAT(m_log.Take(), ElementsAre("opened"));
        ASSERT_TRUE(stream->IsOpen());
        EXPECT_EQ(stream->GetDeviceInfo()->GetProductId(), 9);

        stream.reset();
        m_bus->Unplug(*untaken);
        m_bus->Unplug(*other);
        Rescan();
        m_log.Take();
    }
}

TEST_F(StreamTest, ABusyDeviceRaisesTheBusyEventAndIsSkippedAfterwards)
{
    auto device = Plug(Product(12));
    device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_ACCESS_DENIED, EBUSY);
    Rescan();
    m_log.Take();

    auto stream = Open(12);
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->IsOpen());
    PumpPending();
    ASSERT_THAT(m_log.Names(), ElementsAre("busy", "stream error"));
    EXPECT_EQ(m_log.m_entries[0].port, 0);
    EXPECT_EQ(m_log.m_entries[1].result, (SResult{RESULT_ACCESS_DENIED, 0}));
    EXPECT_TRUE(Manager().GetDeviceInfo(0)->IsBusy());
    m_log.Take();

    device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_OK, 0);
    EXPECT_FALSE(Open(12, true)) << "a busy record is skipped even when it matches";
}

TEST_F(StreamTest, WithErrorsSwitchedOffAnArrivalStopsAtTheStream)
{
    auto stream = Open(12);
    stream->SetReportErrors(0);
    Plug(Product(12));
    Rescan();
    EXPECT_TRUE(m_log.m_entries.empty());
    EXPECT_FALSE(stream->IsOpen());
}

TEST_F(StreamTest, ADeletedStreamClosesItsPortAndLeavesTheChain)
{
    Plug(Product(12));
    Rescan();
    auto stream = Open(12);
    ASSERT_TRUE(stream->IsOpen());
    stream.reset();
    EXPECT_FALSE(Manager().IsOpen(0));
    EXPECT_EQ(m_factory->GetDelegate(), &m_log);
    m_log.Take();
    auto again = Open(12);
    EXPECT_TRUE(again->IsOpen());
}

// A stream that closed its port and is deleted later leaves alone the stream that has
// opened the same device meanwhile.
TEST_F(StreamTest, AClosedStreamLeavesItsDeviceToTheStreamThatOpenedItSince)
{
    Plug(Product(12));
    Rescan();
    auto first = Open(12);
    ASSERT_TRUE(first->IsOpen());
    first->Close();
    auto second = Open(12, true);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->IsOpen());
    first.reset();
    EXPECT_TRUE(second->IsOpen());
    EXPECT_TRUE(Manager().IsOpen(0));
}

// The handler sees each frame's bytes while it handles the event; a clone keeps its own
// copy, which the reports after it, in the stream's reused buffers, leave alone.
TEST_F(StreamTest, ReadsReachTheHandlerInOrderAndClonesKeepTheirBytes)
{
    auto device = Plug(Product(12));
    Rescan();
    CReadKeeper keeper;
    auto stream = Open(12, true, &keeper);
    ASSERT_TRUE(stream);
    std::vector<Sim::Bytes> frames;
    for (std::uint8_t i = 1; i <= 6; ++i)
        frames.push_back(CRawEndpoint::Frame(CRawEndpoint::Pattern(i * 1000, i)));
    Send(*device, frames);
    ASSERT_TRUE(PumpUntil([&] { return keeper.m_reads.size() >= frames.size(); }, 2000));
    ASSERT_EQ(keeper.m_reads.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const CIOEvent& read = *keeper.m_reads[i];
        EXPECT_EQ(read.GetSession(), stream->GetSession());
        ASSERT_EQ(read.GetLength(), frames[i].size()) << i;
        EXPECT_EQ(Sim::Bytes(read.GetData(), read.GetData() + read.GetLength()), frames[i]) << i;
    }
}

TEST_F(StreamTest, AHandlerThatDeletesTheStreamEndsTheDelivery)
{
    auto device = Plug(Product(12));
    Rescan();
    CReadKeeper keeper;
    auto stream = Open(12, true, &keeper);
    ASSERT_TRUE(stream);
    keeper.m_onRead = [&](CIOEvent&) { stream.reset(); };
    Send(*device, {CRawEndpoint::Frame({1}), CRawEndpoint::Frame({2}), CRawEndpoint::Frame({3})});
    ASSERT_TRUE(PumpUntil([&] { return !stream; }, 2000));
    PumpPending();
    EXPECT_EQ(keeper.m_reads.size(), 1u);
    EXPECT_FALSE(Manager().IsOpen(0));
}

// Every frame the instrument sends in answer to a write is read before the write returns,
// so that the answer is whole when the GUI thread's next turn hands it out.
TEST_F(StreamTest, AnAnswerOfSeveralFramesIsReadBeforeTheWriteReturns)
{
    auto device = Plug(Product(12));
    Rescan();
    CReadKeeper keeper;
    auto stream = Open(12, true, &keeper);
    ASSERT_TRUE(stream);
    device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.InjectFaultAt(Tavik::Protocol::Ctrl::kProtocolId, Tavik::Protocol::Ctrl::CODE_RPY_VERSION,
                                 [](Sim::Bytes frame) { return std::vector<Sim::Bytes>{frame, frame, frame}; });
    });
    AskVersion(*stream);
    PumpPending();
    EXPECT_EQ(keeper.m_reads.size(), 3u);
}

// A handler that waits in a nested event loop (a modal window, say) still hears what
// arrives meanwhile, in order after what it is handling: what the instrument sends on its
// own, which the I/O thread reads, and the answer to the handler's own write, which the
// virtual bus gives on the GUI thread before the write returns.
TEST_F(StreamTest, ANestedEventLoopInAHandlerHearsWhatArrivesMeanwhile)
{
    auto device = Plug(Product(12));
    Rescan();
    const std::pair<const char*, std::function<void(CStreamDuplex&)>> cases[] = {
        {"sent by the instrument", [&](CStreamDuplex&) { Send(*device, {CRawEndpoint::Frame({2})}); }},
        {"answer to the handler's write", [](CStreamDuplex& stream) { AskVersion(stream); }},
    };
    for (const auto& [name, meanwhile] : cases) {
        SCOPED_TRACE(name);
        CReadKeeper keeper;
        auto stream = Open(12, true, &keeper);
        ASSERT_TRUE(stream);
        bool heard = false;
        keeper.m_onRead = [&](CIOEvent& event) {
            if (keeper.m_reads.size() != 1)
                return;
            EXPECT_EQ(event.GetData()[16], 1);
            meanwhile(*stream);
            heard = PumpUntil([&] { return keeper.m_reads.size() == 2; }, 2000);
        };
        Send(*device, {CRawEndpoint::Frame({1})});
        ASSERT_TRUE(PumpUntil([&] { return keeper.m_reads.size() == 2; }, 3000));
        EXPECT_TRUE(heard);
        PumpPending();
        EXPECT_EQ(keeper.m_reads.size(), 2u);
    }
}

// The virtual bus answers a write before the write returns. The answer still reaches the
// handler only after the handler that wrote has returned, and an exchange that goes on by
// itself (each answer asks again) lets the event loop run between its turns.
TEST_F(StreamTest, AnswersGivenAtOnceComeAfterTheWritingHandlerAndLetTheLoopRun)
{
    Plug(Product(12));
    Rescan();
    CReadKeeper keeper;
    auto stream = Open(12, true, &keeper);
    ASSERT_TRUE(stream);
    const size_t exchanges = 4 * CStreamDuplex::kReportsPerTurn;
    bool answeredInside = false;
    keeper.m_onRead = [&](CIOEvent&) {
        const size_t heard = keeper.m_reads.size();
        if (heard < exchanges)
            AskVersion(*stream);
        answeredInside = answeredInside || keeper.m_reads.size() != heard;
    };
    AskVersion(*stream);
    EXPECT_TRUE(keeper.m_reads.empty()) << "an answer is never handed out inside the write";
    std::set<size_t> seenByTheLoop;
    ASSERT_TRUE(PumpUntil(
        [&] {
            seenByTheLoop.insert(keeper.m_reads.size());
            return keeper.m_reads.size() >= exchanges;
        },
        5000));
    PumpPending();
    EXPECT_EQ(keeper.m_reads.size(), exchanges);
    EXPECT_FALSE(answeredInside);
    EXPECT_GT(seenByTheLoop.size(), 3u) << "the event loop ran between the turns of the exchange";
}
