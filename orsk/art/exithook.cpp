/*
 * Passes the application's exit on to the stored release function.
 */
#include "orsk/art/exithook.h"

namespace Orsk::Art {

void CExitHook::OnAppExit() { m_release(); }

} // namespace Orsk::Art
