#pragma once

#include "programconverter/converter/soundidentifier.h"

namespace programConverter {

// Identifies sounds through the process-wide sound library: the application sets it as the
// conversions' identifier once the library exists.
class CLibrarySoundIdentifier : public ISoundIdentifier {
public:
    int IdentifySound(uint32_t& hash, uint32_t sourceHash, int productId, std::string& name) override;
};

} // namespace programConverter
