#pragma once

#include <wx/app.h>

namespace Sorvel::Test {

// The application of window tests that make and destroy their windows one after another:
// its event loop goes on when the last window goes.
class CWindowsApp : public wxApp {
public:
    bool OnInit() override;
};

} // namespace Sorvel::Test
