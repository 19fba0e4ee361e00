#pragma once

#include <wx/string.h>

class wxApp;
class wxWindow;

// The harness of the window tests. Each window test program has one application object,
// made by the program's own MakeWindowTestApp before any test runs; the tests run under a
// virtual X server in a scratch home folder (settings, single-instance lock, data folders),
// and drive the windows by ids, events and the toolkit's dialog-testing helpers.
namespace Sorvel::Test {

// Defined by each window test program: its application object, not yet initialised.
wxApp* MakeWindowTestApp();

// The scratch home folder the program runs in.
wxString GetTestHome();

// Shows the window, lets the display settle and saves a picture of it as <name>.png in the
// build folder's "screenshots", for a person to look at. The path, or empty when the
// picture could not be taken.
wxString SaveScreenshot(wxWindow* window, const wxString& name);

// Asks the shown top-level window of another program (by its process id) to close, as a
// window manager's close button does. False when that program shows none.
bool CloseProgramWindow(long pid);

} // namespace Sorvel::Test
