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

// Reads the switches "a"/"all", "g"/"generic", "r"/"rate", "m"/"multiple" and "x"/"expert"
// (which sets a, g and r). Unknown options are reported by the toolkit's parser with the
// usage text; start-up goes on with what was recognised. File parameters are accepted and
// do nothing.
void ParseCommandLine(int argc, const wxString* argv, SStartupOptions& options);

// The window title: the application name, then " [-agr]" with the set switches.
wxString MakeWindowTitle(const wxString& appName, const SStartupOptions& options);
