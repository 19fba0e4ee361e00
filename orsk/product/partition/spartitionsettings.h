/*
 * Declares the settings partition, a hidden one whose constructor takes a name and a file spec but
 * no id.
 */
#pragma once

#include "orsk/product/partition/spartitionhiddene2p.h"

namespace Orsk::Product {

// The instrument's settings.
class SPartitionSettings : public SPartitionHiddenE2P {
public:
    SPartitionSettings(const wxString& name, const CFileSpec& spec);
};

} // namespace Orsk::Product
