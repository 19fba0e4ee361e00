#pragma once

#include "orsk/product/filespec.h"
#include "orsk/product/spartition.h"

namespace Orsk::Product {

// The piano library: sound files bound to the bank of their category, saved in backups.
// Names are shown without their version suffix ("Concert 5.1" as "Concert ").
class SPartitionPiano : public SPartition {
public:
    explicit SPartitionPiano(const CFileSpec& spec);

    wxString FormatName(const wxString& name) const override;
};

} // namespace Orsk::Product
