#pragma once

#include "orsk/product/brallo/brallobase.h"

namespace Orsk::Product {

// The "Ulvo Brallo EX" from OS 5.50 on: piano files of formats 4 and 5.
class CBralloEX : public CBralloBase {
public:
    explicit CBralloEX(const SCaps& caps);
};

} // namespace Orsk::Product
