#pragma once

#include <vector>

#include <wx/string.h>

#include "src/commandline/startupoptions.h"

// What the command line asks the program to do.
enum ECommandLine {
    COMMAND_LINE_START,  // start with the options read
    COMMAND_LINE_HELP,   // print the usage and end, successfully
    COMMAND_LINE_VERSION,  // print the name and version and end, successfully
    COMMAND_LINE_ERROR,  // print the error and the usage and end, without starting
};

// Reads the program's arguments (the first one is the program itself): the switches
// "a"/"all", "g"/"generic", "r"/"rate", "m"/"multiple", "x"/"expert" (which sets a, g and
// r), "h"/"help", "version", and input files, which are accepted, do nothing and so are not
// offered in the usage. An unknown option or a value given to a switch is an error. For help
// the text is the usage; for the version "Sorvel 0.1.0"; for an error, the error and then the
// usage. Needs no display and no running toolkit.
ECommandLine ParseCommandLine(const std::vector<wxString>& arguments, SStartupOptions& options, wxString& text);

// The window title: the application name, then " [-agr]" with the set switches.
wxString MakeWindowTitle(const wxString& appName, const SStartupOptions& options);
