#pragma once

#include "orsk/product/brallo/brallobase.h"

namespace Orsk::Product {

// The "Ulvo Brallo" from OS 5.00 on: piano files of formats 4 and 5.
class CBrallo : public CBralloBase {
public:
    explicit CBrallo(const SCaps& caps);
};

} // namespace Orsk::Product
