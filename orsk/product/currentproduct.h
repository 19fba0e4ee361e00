#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "orsk/product/factoryresult.h"
#include "orsk/product/scaps.h"

// The model of the connected instrument, held by the process-wide product factory. GUI
// thread only; a model (and every reference into it) lives until the next SelectProduct.
namespace Orsk::Product {

class CProductBase;

// Selects the model of a newly connected unit.
EFactoryResult SelectProduct(const SCaps& caps);
// The connected model: the "Generic" placeholder before the first connection, null after a
// refused one.
CProductBase* GetProduct();
// The product id of the last selection, refused or not; 0 before the first.
int32_t GetProductId();

bool IsGenericMode();
void SetGenericMode(bool on);
void AllowGenericProduct(bool on);
// The "generic" and "expert" switches of the command line each turn on both generic mode
// and the generic model for unknown products.
void ApplyCommandLineSwitches(bool genericSwitch, bool expertSwitch);

// A throw-away model for a product id (about box, bundle names); null when refused.
std::unique_ptr<CProductBase> CreateProductForId(int32_t productId);
// Whether a model of a product the factory knows makes bundles of that extension (letter
// case aside).
bool IsBundleExtensionOfAnyProduct(const wxString& extension);
// The OS versions the about box lists for a product id; false when the id is refused.
bool GetOsRequirements(int32_t productId, unsigned& minOS, unsigned& recommendedOS);

} // namespace Orsk::Product
