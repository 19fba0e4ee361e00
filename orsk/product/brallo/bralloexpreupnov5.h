#pragma once

#include "orsk/product/brallo/brallobase.h"

namespace Orsk::Product {

// The "Ulvo Brallo EX" of OS 4.00 to 5.49: piano files of format 4; pianos take four
// locations before OS 5.10.
class CBralloEX_PreUPNOv5 : public CBralloBase {
public:
    explicit CBralloEX_PreUPNOv5(const SCaps& caps);
};

} // namespace Orsk::Product
