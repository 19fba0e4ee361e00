#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "orsk/product/factoryresult.h"
#include "orsk/product/scaps.h"

namespace Orsk::Product {

class CProductBase;

// How the product factory serves one product id: the rule that picks the model class
// (one class, or a family of classes by OS or protocol range) and what the about box and
// the bundle names need of a throw-away model.
struct SModelEntry {
    using CCreate = EFactoryResult (*)(const SCaps& caps, std::unique_ptr<CProductBase>& out);
    using COsRequirements = bool (*)(unsigned& minOS, unsigned& recommendedOS);

    uint32_t productId;
    // Builds the model for caps into out; out stays null on refusal.
    CCreate create;
    // The OS columns of the about box for a family of several classes (the oldest class's
    // minimum, the newest class's recommendation); null when one model answers both.
    COsRequirements osRequirements = nullptr;
    // The variant a throw-away model of this id is built with.
    uint16_t probeVariant = 0;
};

// Every product id the factory knows, in ascending order.
std::span<const SModelEntry> GetModelCatalogue();
// The entry of a product id; null when the factory does not know it.
const SModelEntry* FindModelEntry(uint32_t productId);

} // namespace Orsk::Product
