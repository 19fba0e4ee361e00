#pragma once

namespace Orsk::Product {

// The OS columns of the about box for the Brallo (the oldest class's minimum, the newest
// class's recommended OS) and for the Brallo EX.
bool GetBralloOsRequirements(unsigned& minOS, unsigned& recommendedOS);
bool GetBralloEXOsRequirements(unsigned& minOS, unsigned& recommendedOS);

} // namespace Orsk::Product
