/*
 * Checks how a device record is matched against a filter made of product ids and one interface
 * kind. A match needs both halves: the product must be in the list, or the list must hold ANY, and
 * the kinds must be equal unless the filter's kind is ANY. The startup filter is then held to the
 * same rules.
 */
#include <vector>

#include <gtest/gtest.h>

#include "orsk/usb/startupfilter.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"

using Orsk::USB::SUSBDeviceFilter;
using Orsk::USB::SUSBDeviceInfo;

namespace {

constexpr std::int32_t ANY = SUSBDeviceFilter::ANY;

SUSBDeviceInfo Device(std::int32_t product, std::int32_t kind)
{
    SUSBDeviceInfo device(0);
    device.SetProductId(product);
    device.SetInterfaceKind(kind);
    return device;
}

} // namespace

TEST(USBDeviceFilter, MatchesProductAndInterfaceKind)
{
    struct SCase {
        const char* m_name;
        std::vector<std::int32_t> m_products;
        std::int32_t m_kind;
        std::int32_t m_deviceProduct;
        std::int32_t m_deviceKind;
        bool m_matches;
    };
    // In the wildcard row, 77 is neither 9 nor 12, but the ANY at the end of the list accepts it,
    // and kind 0 equals kind 0. The empty list fails although its kind is ANY, because no entry
    // accepts product 9.
    const SCase cases[] = {
        {"listed product, same kind", {9, 12}, 0, 12, 0, true},
        {"unlisted product", {9, 12}, 0, 13, 0, false},
        {"other kind", {9}, 0, 9, 1, false},
        {"any kind", {9}, ANY, 9, 2, true},
        {"empty list matches nothing", {}, ANY, 9, 0, false},
        {"wildcard after other ids", {9, 12, ANY}, 0, 77, 0, true},
        {"older driver keeps kind -1", {3}, 0, 3, -1, false},
        {"older driver, any kind", {3}, ANY, 3, -1, true},
        {"trace device without descriptor", {ANY}, ANY, 65535, 1, true},
        {"fresh record", {9}, ANY, -1, -1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        // The kind comes first in this constructor, while the one-product constructor in the next
        // test takes the product first.
        const SUSBDeviceFilter filter(c.m_kind, c.m_products);
        EXPECT_EQ(Device(c.m_deviceProduct, c.m_deviceKind).Matches(filter), c.m_matches);
    }
}

TEST(USBDeviceFilter, OneProductFilterAndReaders)
{
    const SUSBDeviceFilter filter(58, ANY);
    EXPECT_EQ(filter.GetProductCount(), 1);
    EXPECT_EQ(filter.GetProduct(0), 58);
    EXPECT_EQ(filter.GetInterfaceKind(), ANY);
    EXPECT_TRUE(filter.MatchesProduct(58));
    EXPECT_FALSE(filter.MatchesProduct(57));
    EXPECT_TRUE(filter.MatchesInterfaceKind(2));
}

TEST(USBDeviceFilter, StartupFilterListsTheKnownInstrumentsInOrder)
{
    const std::vector<std::int32_t> expected{9,  12, 58, 7,  11, 35, 39, 41, 36, 37, 32, 34, 40,
                                             42, 45, 57, 43, 56, 3,  8,  33, 38, 46, 5,  44};
    const SUSBDeviceFilter filter = Orsk::USB::MakeStartupFilter(false);
    // A wrong count stops the test here, since the loop reads indices 0 to 24.
    ASSERT_EQ(filter.GetProductCount(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(filter.GetProduct(i), expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(filter.GetInterfaceKind(), SUSBDeviceInfo::INTERFACE_MAIN);
    EXPECT_FALSE(filter.MatchesProduct(1));
    EXPECT_FALSE(Device(9, SUSBDeviceInfo::INTERFACE_TRACE).Matches(filter));

    // Product 1234 is not in the list above. Only the product half is opened up: the trace kind is
    // still refused.
    const SUSBDeviceFilter generic = Orsk::USB::MakeStartupFilter(true);
    EXPECT_TRUE(Device(1234, SUSBDeviceInfo::INTERFACE_MAIN).Matches(generic));
    EXPECT_FALSE(Device(1234, SUSBDeviceInfo::INTERFACE_TRACE).Matches(generic));
}
