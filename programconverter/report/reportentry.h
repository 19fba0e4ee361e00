#pragma once

#include <string>
#include <vector>

#include "programconverter/report/reportsection.h"

namespace programConverter {

// The report of one converted program.
struct SReportEntry {
    enum ESeverity : int {
        NO_ISSUE = 0,
        MINOR_ISSUES = 1,  // the program is written
        FAILED = 2,        // nothing is written
        NOT_CONVERTED = 5, // no conversion applied to the program
    };

    explicit SReportEntry(std::string name) : fileName(std::move(name)) {}

    // The first section of that name; a new empty one appended when there is none.
    SReportSection& GetSection(const std::string& name);

    std::string fileName;  // without extension
    int severity = NO_ISSUE;
    std::vector<SReportSection> sections;
};

} // namespace programConverter
