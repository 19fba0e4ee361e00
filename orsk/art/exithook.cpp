#include "orsk/art/exithook.h"

#include "orsk/art/art.h"

namespace Orsk::Art {

void CExitHook::OnAppExit() { ReleaseInstance(); }

} // namespace Orsk::Art
