#include <gtest/gtest.h>

#include "orsk/usb/internal/streaminbox.h"
#include "orsk/usb/usbevents.h"

using Orsk::USB::CStreamInbox;

namespace {

CStreamInbox::SReport Written(std::int32_t sequence)
{
    CStreamInbox::SReport report;
    report.type = Orsk::USB::EVT_USB_STREAM_WRITTEN;
    report.length = 18;
    report.sequence = sequence;
    return report;
}

bool AddRead(CStreamInbox& inbox, std::uint8_t value, std::size_t length = 4)
{
    CStreamInbox::SReport report;
    report.type = Orsk::USB::EVT_USB_STREAM_READ;
    report.length = length;
    const std::vector<std::uint8_t> bytes(length, value);
    return inbox.Add(report, bytes.data());
}

} // namespace

TEST(StreamInboxTest, ReportsComeOutInOrderWhileTheRingGrows)
{
    CStreamInbox inbox;
    for (std::uint8_t i = 0; i < 20; ++i) {
        if (i % 3 == 0)
            inbox.Add(Written(i), nullptr);
        else
            AddRead(inbox, i, i);
    }
    CStreamInbox::SReport report;
    for (std::uint8_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(inbox.Take(report)) << int(i);
        if (i % 3 == 0) {
            EXPECT_EQ(report.type, Orsk::USB::EVT_USB_STREAM_WRITTEN);
            EXPECT_EQ(report.sequence, i);
            EXPECT_EQ(report.length, 18u);
            EXPECT_TRUE(report.data.empty());
        } else {
            EXPECT_EQ(report.type, Orsk::USB::EVT_USB_STREAM_READ);
            EXPECT_EQ(report.data, std::vector<std::uint8_t>(i, i));
        }
    }
    EXPECT_FALSE(inbox.Take(report));
}

// A wake-up covers what arrives until its turn begins; the first report after that asks
// again (a handler's nested event loop must hear of it), and the wake-up it asked for
// covers the rest, however many turns' worth of reports the GUI thread takes meanwhile.
TEST(StreamInboxTest, AWakeUpIsAskedOnlyWhenNoneIsOnItsWay)
{
    CStreamInbox inbox;
    CStreamInbox::SReport report;
    EXPECT_TRUE(AddRead(inbox, 1));
    EXPECT_FALSE(AddRead(inbox, 2));
    EXPECT_FALSE(inbox.Add(Written(3), nullptr));
    inbox.BeginTurn();
    ASSERT_TRUE(inbox.Take(report));
    EXPECT_TRUE(AddRead(inbox, 4)) << "a handler's nested event loop must hear of it";
    EXPECT_FALSE(AddRead(inbox, 5));
    int taken = 1;
    while (inbox.Take(report))
        ++taken;
    EXPECT_EQ(taken, 5);
    EXPECT_FALSE(AddRead(inbox, 6)) << "the wake-up asked for report 4 has not begun its turn";
    EXPECT_FALSE(inbox.EndTurn(report)) << "that wake-up takes report 6";

    inbox.BeginTurn();
    ASSERT_TRUE(inbox.Take(report));
    EXPECT_FALSE(inbox.EndTurn(report)) << "nothing waits";
    EXPECT_TRUE(AddRead(inbox, 7));
}

// A turn cut short with reports still waiting asks for the wake-up that takes them, unless
// one is on its way already.
TEST(StreamInboxTest, ATurnThatLeavesReportsAsksForTheNextOne)
{
    CStreamInbox inbox;
    CStreamInbox::SReport report;
    AddRead(inbox, 1);
    AddRead(inbox, 2);
    inbox.BeginTurn();
    ASSERT_TRUE(inbox.Take(report));
    EXPECT_TRUE(inbox.EndTurn(report));
    EXPECT_FALSE(AddRead(inbox, 3)) << "the next turn is asked for";

    inbox.BeginTurn();
    ASSERT_TRUE(inbox.Take(report));
    EXPECT_TRUE(AddRead(inbox, 4));
    EXPECT_FALSE(inbox.EndTurn(report)) << "report 4 asked for its wake-up";
    inbox.BeginTurn();
    int taken = 0;
    while (inbox.Take(report))
        ++taken;
    EXPECT_EQ(taken, 2);
}

TEST(StreamInboxTest, BuffersAreUsedAgain)
{
    CStreamInbox inbox;
    CStreamInbox::SReport report;
    AddRead(inbox, 1, 0xC000);
    ASSERT_TRUE(inbox.Take(report));
    const std::uint8_t* buffer = report.data.data();
    for (std::uint8_t i = 2; i < 6; ++i) {
        EXPECT_FALSE(inbox.Take(report));
        AddRead(inbox, i, 100 + i);
        ASSERT_TRUE(inbox.Take(report));
        EXPECT_EQ(report.data.data(), buffer) << int(i);
        EXPECT_EQ(report.data, std::vector<std::uint8_t>(100 + i, i));
    }
    // A turn that ends on a report gives its buffer back as well.
    inbox.EndTurn(report);
    EXPECT_TRUE(report.data.empty());
    AddRead(inbox, 6, 200);
    ASSERT_TRUE(inbox.Take(report));
    EXPECT_EQ(report.data.data(), buffer);
}
