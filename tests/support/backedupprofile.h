#pragma once

#include <string>

#include <wx/string.h>

#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/demo/democontent.h"
#include "sim/modelprofiles.h"

// Instruments whose content a backup holds whole, for the tests of backups and restores.
// Header-only, so that every test program of them shares it.
namespace Sorvel::Test {

// The profile with the partitions a backup leaves out emptied.
inline Sim::SInstrumentProfile BackedUpOnly(Sim::SInstrumentProfile profile)
{
    const auto product = Orsk::Product::CreateProductForId(profile.productId);
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (!product->GetPartition(wxString(partition.name)).GetFlags().backedUp)
            partition.content.clear();
    return profile;
}

// The model's demo as its instrument holds it: sounds the program can read, programs that
// name their sounds in their data, every file of the kind and version the model takes; its
// partitions that are not backed up left empty. Without content, the same instrument empty.
inline Sim::SInstrumentProfile DemoProfile(const std::string& model, bool withContent)
{
    Sim::SInstrumentProfile profile = Sim::GetModelProfile(model);
    if (!withContent)
        return profile;
    Sim::AddDemoContent(profile, model);
    return BackedUpOnly(profile);
}

} // namespace Sorvel::Test
