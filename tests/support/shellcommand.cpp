/*
 * Runs shell commands through popen and collects what they print, for tests that need outside
 * tools.
 */
#include "tests/support/shellcommand.h"

#include <array>
#include <cstdio>

namespace Sorvel::Test {

SShellRun RunShell(const std::string& command)
{
    // The status stays -1 when the pipe cannot be opened.
    SShellRun run {-1, {}};
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer {};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    // pclose waits for the command to end.
    run.status = ::pclose(pipe);
    return run;
}

bool HasTool(const char* tool)
{
    return RunShell(std::string("command -v ") + tool).status == 0;
}

std::string Quoted(const wxString& path)
{
    return "'" + path.utf8_string() + "'";
}

} // namespace Sorvel::Test
