/*
 * Looks up a product id in the model catalogue and has the entry build the model, falling back to
 * CGeneric when that is allowed. Create does this without touching the held model, and both Select
 * and CreateProductForId go through it. Select replaces the held model and applies the unit's
 * variant, while CreateProductForId passes caps made up for the newest OS.
 */
#include "orsk/product/factory.h"

#include "orsk/product/factory/generic.h"
#include "orsk/product/factory/modelentry.h"
#include "orsk/product/factoryresult.h"

namespace Orsk::Product {

namespace {

// Throw-away models describe the newest OS of their product.
constexpr uint32_t kNewestOS = 0xEFFFFFFF;

SCaps ProbeCaps(int32_t productId)
{
    const SModelEntry* entry = FindModelEntry(static_cast<uint32_t>(productId));
    return SCaps{static_cast<uint32_t>(productId), kNewestOS, kNewestOS, 0,
                 entry != nullptr ? entry->probeVariant : 0u};
}

} // namespace

CFactory::CFactory()
    : m_product(std::make_unique<CProductBase>(kProductGeneric,
                                               SCaps{0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0}))
{
}

CFactory::~CFactory() = default;

EFactoryResult CFactory::Create(const SCaps& caps, std::unique_ptr<CProductBase>& out) const
{
    out.reset();
    EFactoryResult result = FACTORY_PRODUCT_NOT_SUPPORTED;
    if (const SModelEntry* entry = FindModelEntry(caps.productId)) {
        result = entry->create(caps, out);
    } else if (m_allowGeneric) {
        out = std::make_unique<CGeneric>(caps);
        result = FACTORY_CREATED;
    }
    if (result != FACTORY_CREATED) {
        // Clears whatever a refusing entry left in out, because CreateProductForId passes on only
        // the pointer, not the result.
        out.reset();
        return result;
    }
    out->NameSoundUsers();
    return result;
}

EFactoryResult CFactory::Select(const SCaps& caps)
{
    // The old model is destroyed before the new one is built, so pointers from GetProduct end here
    // even when the selection is refused.
    m_product.reset();
    const EFactoryResult result = Create(caps, m_product);
    if (result == FACTORY_CREATED) {
        // Only the low 16 bits count: 0x00012345 is passed as 0x2345.
        m_product->ApplyVariant(static_cast<uint16_t>(caps.variant & 0xFFFF));
    }
    m_productId = static_cast<int32_t>(caps.productId);
    return result;
}

std::unique_ptr<CProductBase> CFactory::CreateProductForId(int32_t productId) const
{
    std::unique_ptr<CProductBase> model;
    Create(ProbeCaps(productId), model);
    return model;
}

bool CFactory::GetOsRequirements(int32_t productId, unsigned& minOS, unsigned& recommendedOS) const
{
    const SModelEntry* entry = FindModelEntry(static_cast<uint32_t>(productId));
    // An entry's own function goes first, since a probe model describes only the class built for
    // the newest OS.
    if (entry != nullptr && entry->osRequirements != nullptr) {
        return entry->osRequirements(minOS, recommendedOS);
    }
    const std::unique_ptr<CProductBase> model = CreateProductForId(productId);
    if (!model) {
        return false;
    }
    minOS = model->GetMinOSVersion();
    recommendedOS = model->GetRecommendedOSVersion();
    return true;
}

} // namespace Orsk::Product
