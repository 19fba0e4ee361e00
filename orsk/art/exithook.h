#pragma once

#include "orsk/appexit/appexit.h"

namespace Orsk::Art {

// Frees the icon cache when the application exits, through the release it is given; the
// next request starts a new cache.
class CExitHook : public CAppExit {
public:
    explicit CExitHook(void (*release)()) : m_release(release) {}
    void OnAppExit() override;

private:
    void (*m_release)();
};

} // namespace Orsk::Art
