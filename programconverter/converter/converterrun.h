#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "programconverter/converter/converterbase.h"
#include "programconverter/report/reportentry.h"

namespace programConverter {

// One section converter of a conversion, and how the report names its part of the program
// when it fails ("the piano settings").
struct SConverterStep {
    const char* what;
    std::unique_ptr<CConverterBase> converter;
};

// The messages of every section of the entry.
size_t CountMessages(const SReportEntry& report);

// Marks the conversion failed (severity 2, also in the entry) and returns that severity. The
// reason goes to the "Global" section unless a message added since messagesBefore says why.
int FailConversion(SReportEntry& report, size_t messagesBefore, const std::string& why);

// Runs the converters in order and answers the largest of their severities. Any throw out of
// a converter ends the run at once as a failure with its reason in the report; the converters
// after it do not run.
int RunConverters(SReportEntry& report, std::span<SConverterStep> steps);

} // namespace programConverter
