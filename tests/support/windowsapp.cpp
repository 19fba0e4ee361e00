/*
 * Initialises the application with no window and without wxApp::OnInit's command-line parsing.
 */
#include "tests/support/windowsapp.h"

namespace Sorvel::Test {

bool CWindowsApp::OnInit()
{
    SetExitOnFrameDelete(false);
    return true;
}

} // namespace Sorvel::Test
