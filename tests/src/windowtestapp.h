#pragma once

#include "src/app.h"

namespace Sorvel::Test {

// The shell's application object as the window tests run it: the framework's start-up and
// the resource, but no single-instance check and no main window of its own; the tests make
// their windows.
class CShellTestApp : public CApp {
public:
    bool OnInit() override;
};

inline CShellTestApp& ShellApp() { return static_cast<CShellTestApp&>(*wxTheApp); }

} // namespace Sorvel::Test
