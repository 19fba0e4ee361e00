#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/usb/streamduplex.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "tests/orsk/usb/virtualbus.h"
#include "tests/support/eventpump.h"

using namespace Orsk::USB;
using Sorvel::Test::PumpPending;
using testing::ElementsAre;

namespace {

class StreamTest : public Sorvel::Test::CVirtualBusTest {
protected:
    std::unique_ptr<CStreamDuplex> Open(std::int32_t product, bool noWait = false)
    {
        return std::unique_ptr<CStreamDuplex>(
            m_factory->OpenStream(SUSBDeviceFilter(product, SUSBDeviceInfo::INTERFACE_MAIN), &m_log, -1, noWait));
    }
};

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
