/*
 * Tests a device's product id and interface kind against the values a caller accepts, with ANY as
 * a wildcard in either place.
 */
#include "orsk/usb/usbdevicefilter.h"

#include <algorithm>

#include <wx/debug.h>

namespace Orsk::USB {

SUSBDeviceFilter::SUSBDeviceFilter(std::int32_t product, std::int32_t kind) : m_products{product}, m_kind(kind) {}

SUSBDeviceFilter::SUSBDeviceFilter(std::int32_t kind, std::span<const std::int32_t> products)
    : m_products(products.begin(), products.end()), m_kind(kind)
{
}

std::int32_t SUSBDeviceFilter::GetProduct(int index) const
{
    wxASSERT(index >= 0 && index < GetProductCount());
    return m_products[static_cast<std::size_t>(index)];
}

bool SUSBDeviceFilter::MatchesProduct(std::int32_t product) const
{
    // The list {3, ANY} accepts 7 through its second entry, while {3} refuses it; for an empty
    // list any_of is false.
    return std::any_of(m_products.begin(), m_products.end(),
                       [product](std::int32_t id) { return id == ANY || id == product; });
}

bool SUSBDeviceFilter::MatchesInterfaceKind(std::int32_t kind) const { return m_kind == ANY || m_kind == kind; }

} // namespace Orsk::USB
