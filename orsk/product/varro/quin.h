#pragma once

#include "orsk/product/productbase.h"

namespace Orsk::Product {

// The synthesizer "Ulvo Varro A1": performances, programs and settings; it takes content
// versions 0 and 1.
class CQuin : public CProductBase {
public:
    explicit CQuin(const SCaps& caps);

    bool IsContentVersionSupported(int version) const override;
};

} // namespace Orsk::Product
