#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Orsk::USB {

// Which devices a caller wants: a list of product ids and one interface kind. ANY in the
// list accepts every product id; ANY as the kind accepts every interface kind. An empty
// list accepts nothing.
struct SUSBDeviceFilter {
    static constexpr std::int32_t ANY = -2;

    SUSBDeviceFilter(std::int32_t product, std::int32_t kind);
    SUSBDeviceFilter(std::int32_t kind, std::span<const std::int32_t> products);

    int GetProductCount() const { return static_cast<int>(m_products.size()); }
    // index from 0 to GetProductCount()-1.
    std::int32_t GetProduct(int index) const;
    std::int32_t GetInterfaceKind() const { return m_kind; }

    bool MatchesProduct(std::int32_t product) const;
    bool MatchesInterfaceKind(std::int32_t kind) const;

private:
    std::vector<std::int32_t> m_products;
    std::int32_t m_kind;
};

} // namespace Orsk::USB
