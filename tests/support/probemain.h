#pragma once

// The command line both probes behind the independent checks of converted programs answer:
//
//   <probe> layout          prints every descriptor of the target layout, one a line;
//   <probe> convert FOLDER  saves the probe's source programs into FOLDER, converts them and
//                           prints one line per program.
//
// Anything else is a usage error (exit code 2), so that a check that calls a probe wrongly
// fails instead of reading nothing.
#include <cstdio>
#include <string>

#include <wx/init.h>

#include "programconverter/image/programimage.h"
#include "tests/programconverter/probesupport.h"

namespace Sorvel::Test {

inline int ProbeMain(int argc, char** argv, const programConverter::SProgramDefinition& layout,
                     int (*convert)(const std::string& folder))
{
    wxInitializer initializer;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "layout") {
        DumpLayout(layout);
        return 0;
    }
    if (command == "convert" && argc > 2)
        return convert(argv[2]);
    std::fprintf(stderr, "usage: %s layout | convert FOLDER\n", argv[0]);
    return 2;
}

} // namespace Sorvel::Test
