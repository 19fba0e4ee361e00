#pragma once

#include <string>

#include <wx/string.h>

namespace Sorvel::Test {

// What a shell command printed (standard output and error) and its exit status.
struct SShellRun {
    int status;
    std::string output;
};

// Runs a shell command to completion.
SShellRun RunShell(const std::string& command);
// True when the shell finds the program on the path.
bool HasTool(const char* tool);
// The path in single quotes for the shell (UTF-8).
std::string Quoted(const wxString& path);

} // namespace Sorvel::Test
