/*
 * Checks error texts, sequence numbers and setup packets as plain values, with no device. Texts
 * and packets run through tables of exact expected output; the counter is stepped across its wrap.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "orsk/usb/internal/sequencecounter.h"
#include "orsk/usb/result.h"
#include "orsk/usb/setuppacket.h"

using namespace Orsk::USB;

TEST(USBResultTest, TextsNameTheResultAndTheSystemError)
{
    // Codes such as 8 append the system error's text and keep the colon when that error is 0; code
    // 2 leaves it out. Gaps such as 21 and -1 share one text, but 33 has its own.
    const std::pair<SResult, const char*> cases[] = {
        {{0, 0}, "Success"},
        {{1, ENODEV}, "Unable to open device: No such device"},
        {{2, EACCES}, "Device already opened by another application"},
        {{5, 0}, "Unable to start an async bulk read: A read already sent out"},
        {{7, EIO}, "Bulk pipe read failed: Input/output error"},
        {{8, ETIMEDOUT}, "Bulk pipe write failed: Connection timed out"},
        {{8, 0}, "Bulk pipe write failed: "},
        {{12, 0}, "Undefined product type"},
        {{16, EIO}, "BuildDeviceList failed: Input/output error"},
        {{21, 0}, "Unknown result"},
        {{32, 0}, "Unknown result"},
        {{33, 0}, "Unknown error"},
        {{34, 0}, "Unknown result"},
        {{-1, 0}, "Unknown result"},
    };
    for (const auto& [result, text] : cases)
        EXPECT_EQ(ResultText(result), text) << result.code;
    EXPECT_EQ(SResult{}.code, RESULT_UNSET);
}

TEST(USBResultTest, SequenceNumbersWrapToZeroAfterTheLast)
{
    // The last number is 2147483645, two below the largest signed 32-bit value.
    CSequenceCounter counter(CSequenceCounter::kLast - 1);
    EXPECT_EQ(counter.Next(), 2147483644);
    EXPECT_EQ(counter.Next(), 2147483645);
    EXPECT_EQ(counter.Next(), 0);
    EXPECT_EQ(counter.Next(), 1);
}

TEST(USBResultTest, SetupPacketsInTheStandardLayout)
{
    using B = std::array<std::uint8_t, 8>;
    // Two-byte fields go low byte first: language 1033 is 0x0409, sent as 09 04, and is left out
    // for descriptor type 1. In the vendor interface case 0x0304 is the value and precedes the
    // index 0x0102.
    const std::pair<SSetupPacket, B> cases[] = {
        {MakeDescriptorRequest(DEVICE_TO_HOST, 1, 0, 18, 1033), B{0x80, 6, 0, 1, 0, 0, 18, 0}},
        {MakeDescriptorRequest(DEVICE_TO_HOST, 3, 2, 255, 1033), B{0x80, 6, 2, 3, 0x09, 0x04, 255, 0}},
        {MakeDescriptorRequest(HOST_TO_DEVICE, 3, 1, 4, 1033), B{0x00, 7, 1, 3, 0x09, 0x04, 4, 0}},
        {MakeVendorDeviceRequest(DEVICE_TO_HOST, 8, 4), B{0xC0, 8, 0, 0, 0, 0, 4, 0}},
        {MakeVendorInterfaceRequest(DEVICE_TO_HOST, 6, 0x0102, 255, 0x0304), B{0xC1, 6, 4, 3, 2, 1, 255, 0}},
    };
    for (const auto& [packet, bytes] : cases) {
        EXPECT_EQ(packet.Bytes(), bytes);
        // Parsing the expected bytes must give back an equal packet.
        EXPECT_EQ(SSetupPacket::FromBytes(bytes), packet);
    }
}
