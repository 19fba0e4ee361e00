#pragma once

#include "orsk/product/spartition.h"

namespace Orsk::Product {

// A partition the models keep for the instrument's own files: it takes every file kind and
// checks nothing ("Piano (Native)", "E2P FFS").
class SPartitionNative : public SPartition {
public:
    explicit SPartitionNative(const wxString& name);
};

} // namespace Orsk::Product
