#pragma once

#include "orsk/product/brallo/brallobase.h"

namespace Orsk::Product {

// The "Ulvo Brallo" of OS 3.12 to 3.99: piano files in the older container only, each
// taking four locations.
class CBralloPreV400 : public CBralloBase {
public:
    explicit CBralloPreV400(const SCaps& caps);
};

} // namespace Orsk::Product
