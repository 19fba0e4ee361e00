#pragma once

#include <memory>

#include "orsk/product/factoryresult.h"
#include "orsk/product/fennik/fennikbase.h"

namespace Orsk::Product {

// The "Ulvo Fennik 4" in its three hardware variants (4D is variant 1, with a backup kind
// of its own): programs that use a piano and a sample together, program bundles.
class CFennik4 : public CFennikBase {
public:
    explicit CFennik4(const SCaps& caps);
};

// The factory's rule for the Fennik 4: only the variants 1 to 3 are known; any other is
// refused as an unsupported product.
EFactoryResult CreateFennik4(const SCaps& caps, std::unique_ptr<CProductBase>& out);

} // namespace Orsk::Product
