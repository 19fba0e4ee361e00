#pragma once

#include <string>
#include <vector>

namespace programConverter {

// The messages of one section of the instrument ("Organ A", "Synth C", "Global") in the
// report of one program.
struct SReportSection {
    std::string name;
    std::vector<std::string> messages;
};

} // namespace programConverter
