#pragma once

#include <wx/string.h>

// What the command line asked for, handed to the main window.
struct SStartupOptions {
    bool all = false;       // show every partition, also those the instrument hides
    bool generic = false;   // accept any device of the maker and a generic product
    bool rate = false;      // add the transfer rate to the time-left text
    bool multiple = false;  // choose among several instruments
    wxString switchMarks;   // the letters of the set switches, for the window title
};
