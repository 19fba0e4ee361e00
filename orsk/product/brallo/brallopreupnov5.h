#pragma once

#include "orsk/product/brallo/brallobase.h"

namespace Orsk::Product {

// The "Ulvo Brallo" of OS 4.00 to 4.99: piano files of format 4; pianos take four
// locations before OS 4.12.
class CBrallo_PreUPNOv5 : public CBralloBase {
public:
    explicit CBrallo_PreUPNOv5(const SCaps& caps);
};

} // namespace Orsk::Product
