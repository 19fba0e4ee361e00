/*
 * Checks the list that pairs device paths with driver GUIDs. An entry's index is its place in the
 * order of adding, a removal moves the later entries down, and each GUID stays with its path.
 */
#include <gtest/gtest.h>

#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbdevicedriverlist.h"

using Orsk::USB::CUSBDeviceDriverList;

TEST(USBDeviceDriverList, AddFindAndSetGuid)
{
    CUSBDeviceDriverList list;
    EXPECT_EQ(list.Add("usb:1-2"), 0u);
    EXPECT_EQ(list.Add("usb:1-3"), 1u);
    // IndexOf gives an optional, so dereferencing it is valid only because the path was added just
    // above.
    list.SetGuid(*list.IndexOf("usb:1-3"), Orsk::USB::kGuidTraceDriver);

    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Get(1), "usb:1-3");
    EXPECT_EQ(list.GetGuid(1), Orsk::USB::kGuidTraceDriver);
    EXPECT_EQ(list.GetGuid(0), Orsk::USB::SGuid{});
    EXPECT_TRUE(list.Contains("usb:1-2"));
}

TEST(USBDeviceDriverList, PathsAreComparedExactly)
{
    CUSBDeviceDriverList list;
    list.Add("\\\\?\\usb#vid_1&pid_2");
    for (const char* other : {"\\\\?\\USB#VID_1&PID_2", "\\\\?\\usb#vid_1&pid_2 ", "\\\\?\\usb#vid_1&pid_", ""}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(list.Contains(other));
        // A missing path has no index; it is never mistaken for the first entry.
        EXPECT_FALSE(list.IndexOf(other).has_value());
    }
}

TEST(USBDeviceDriverList, RemoveDeletesOnlyTheFirstEntryWithThePath)
{
    CUSBDeviceDriverList list;
    list.Add("a");
    list.Add("b");
    list.Add("a");
    list.SetGuid(0, Orsk::USB::kGuidWinUSB);
    list.SetGuid(2, Orsk::USB::kGuidKaspDriver);

    // Entry 0 goes, so b moves from 1 to 0 and the second a from 2 to 1. Its GUID must move with
    // it.
    list.Remove("a");
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Get(0), "b");
    EXPECT_EQ(list.Get(1), "a");
    EXPECT_EQ(list.GetGuid(1), Orsk::USB::kGuidKaspDriver);
    EXPECT_EQ(list.IndexOf("a"), 1u);

    list.Remove("missing");
    EXPECT_EQ(list.GetCount(), 2u);
}
