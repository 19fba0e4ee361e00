#pragma once

#include <memory>

#include "orsk/product/factoryresult.h"
#include "orsk/product/scaps.h"

namespace Orsk::Product {

class CProductBase;

// The Varro 4 class for the unit's file-transfer protocol; no OS test, so a Varro 4 is
// never refused for its OS. Always FACTORY_CREATED.
EFactoryResult SelectVarro4Class(const SCaps& caps, std::unique_ptr<CProductBase>& out);
// The oldest class's minimum OS and the newest class's recommended OS.
bool GetVarro4OsRequirements(unsigned& minOS, unsigned& recommendedOS);

} // namespace Orsk::Product
