#pragma once

#include <wx/iconbndl.h>

// The program's window icon, drawn from its SVG picture at the usual icon sizes.
wxIconBundle MakeAppIcons();
