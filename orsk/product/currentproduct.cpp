/*
 * Offers free functions over one shared CFactory, so the selected model, generic mode and the
 * permission for generic products are the same for every caller. The calls pass straight through,
 * with two exceptions. The command-line switches set two factory settings at once, and the bundle
 * lookup builds a model per catalogue entry and searches its partitions.
 */
#include "orsk/product/currentproduct.h"

#include "orsk/product/factory.h"
#include "orsk/product/factory/modelentry.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

namespace Orsk::Product {

namespace {

CFactory& TheFactory()
{
    // Built on the first call, so code that runs during static initialisation also finds it ready.
    static CFactory factory;
    return factory;
}

} // namespace

EFactoryResult SelectProduct(const SCaps& caps)
{
    return TheFactory().Select(caps);
}

CProductBase* GetProduct()
{
    return TheFactory().GetProduct();
}

int32_t GetProductId()
{
    return TheFactory().GetProductId();
}

bool IsGenericMode()
{
    return TheFactory().IsGenericMode();
}

void SetGenericMode(bool on)
{
    TheFactory().SetGenericMode(on);
}

void AllowGenericProduct(bool on)
{
    TheFactory().AllowGenericProduct(on);
}

void ApplyCommandLineSwitches(bool genericSwitch, bool expertSwitch)
{
    // With neither switch given, both settings are turned off, not left as they were.
    const bool on = genericSwitch || expertSwitch;
    SetGenericMode(on);
    AllowGenericProduct(on);
}

std::unique_ptr<CProductBase> CreateProductForId(int32_t productId)
{
    return TheFactory().CreateProductForId(productId);
}

bool IsBundleExtensionOfAnyProduct(const wxString& extension)
{
    for (const SModelEntry& entry : GetModelCatalogue()) {
        // The model is freed at the end of each pass, and the held product stays untouched.
        const std::unique_ptr<CProductBase> model = CreateProductForId(static_cast<int32_t>(entry.productId));
        if (!model)
            continue;
        for (const auto& [name, partition] : model->GetPartitionMap())
            if (partition->HasBundle() && partition->GetBundleExtension().IsSameAs(extension, false))
                return true;
    }
    return false;
}

bool GetOsRequirements(int32_t productId, unsigned& minOS, unsigned& recommendedOS)
{
    return TheFactory().GetOsRequirements(productId, minOS, recommendedOS);
}

} // namespace Orsk::Product
