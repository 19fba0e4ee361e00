#pragma once

#include <cstdint>
#include <memory>

#include "orsk/product/factoryresult.h"
#include "orsk/product/scaps.h"

namespace Orsk::Product {

class CProductBase;

// Turns the description of a connected unit into its model and holds that model for the
// connection. Before the first Select it holds a placeholder named "Generic" without
// partitions; after a refused Select it holds none. The process-wide instance serves the
// connected instrument (currentproduct.h); local instances never touch it.
//
// GUI thread only. The held model, and every reference into it, lives until the next
// Select replaces it.
class CFactory {
public:
    CFactory();
    CFactory(const CFactory&) = delete;
    CFactory& operator=(const CFactory&) = delete;
    ~CFactory();

    // Builds the model for caps into out; out is null on refusal. Unknown
    // product ids get the generic model when generic products are allowed.
    EFactoryResult Create(const SCaps& caps, std::unique_ptr<CProductBase>& out) const;
    // Drops the held model, creates the new one and lets it apply the unit's variant.
    // Remembers the product id whatever the result.
    EFactoryResult Select(const SCaps& caps);

    // The held model; null after a refused Select.
    CProductBase* GetProduct() const { return m_product.get(); }
    // The product id of the last Select; 0 before the first.
    int32_t GetProductId() const { return m_productId; }

    // Generic mode: the file operations do not enforce bank and move restrictions.
    bool IsGenericMode() const { return m_genericMode; }
    void SetGenericMode(bool on) { m_genericMode = on; }
    bool IsGenericProductAllowed() const { return m_allowGeneric; }
    void AllowGenericProduct(bool on) { m_allowGeneric = on; }

    // A throw-away model of a product id, built for the newest OS; null when refused. The
    // held model is not touched.
    std::unique_ptr<CProductBase> CreateProductForId(int32_t productId) const;
    // The lowest OS any class of the id accepts and the OS recommended for the newest one;
    // false when the id is refused.
    bool GetOsRequirements(int32_t productId, unsigned& minOS, unsigned& recommendedOS) const;

private:
    std::unique_ptr<CProductBase> m_product;
    int32_t m_productId = 0;
    bool m_allowGeneric = false;
    bool m_genericMode = false;
};

} // namespace Orsk::Product
