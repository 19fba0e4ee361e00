#pragma once

#include <wx/string.h>

// The program's version as the build names it ("0.1.0"): the one version the About box shows,
// --version prints and the package carries.
wxString ProgramVersion();

// The year the program was built, which ends the About box's rights line. It follows
// SOURCE_DATE_EPOCH, so that a rebuild of the same sources makes the same program.
wxString ProgramBuildYear();
