#pragma once

#include "orsk/appexit/appexit.h"

namespace Orsk::Art {

// Frees the icon cache when the application exits; the next request starts a new one.
class CExitHook : public CAppExit {
public:
    void OnAppExit() override;
};

} // namespace Orsk::Art
