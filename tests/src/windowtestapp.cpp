#include "tests/src/windowtestapp.h"

#include "src/xmlresource.h"
#include "tests/support/windowtest.h"

namespace Sorvel::Test {

bool CShellTestApp::OnInit()
{
    Orsk::CApplication::OnInit();
    InitXmlResource();
    // The tests close and destroy main windows one after another; the loop goes on.
    SetExitOnFrameDelete(false);
    return true;
}

wxApp* MakeWindowTestApp() { return new CShellTestApp; }

} // namespace Sorvel::Test
