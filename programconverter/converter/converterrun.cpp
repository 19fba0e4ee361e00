/*
 * Runs a conversion's steps in order and turns whatever one of them throws into a failed report
 * entry. Message counts taken around a step show whether it explained its own failure.
 */
#include "programconverter/converter/converterrun.h"

#include <algorithm>
#include <exception>

namespace programConverter {

size_t CountMessages(const SReportEntry& report)
{
    size_t count = 0;
    for (const SReportSection& section : report.sections)
        count += section.messages.size();
    return count;
}

int FailConversion(SReportEntry& report, size_t messagesBefore, const std::string& why)
{
    // Equal counts mean the step threw without a message, so the general reason is added; after
    // CConverterBase::Fail the count has grown and the specific message stands alone.
    if (CountMessages(report) == messagesBefore)
        report.GetSection("Global").messages.push_back(why);
    report.severity = SReportEntry::FAILED;
    return SReportEntry::FAILED;
}

int RunConverters(SReportEntry& report, std::span<SConverterStep> steps)
{
    int severity = SReportEntry::NO_ISSUE;
    for (SConverterStep& step : steps) {
        // Counted afresh for each step, so that a message from an earlier, successful step does
        // not pass for this one's reason.
        const size_t messages = CountMessages(report);
        const std::string why = std::string("Unable to convert the ") + step.what + " settings";
        try {
            step.converter->Convert();
        } catch (int) {
            // Whatever the converter's severity, a program it gave up on is not written.
            return FailConversion(report, messages, why);
        } catch (const std::exception& error) {
            return FailConversion(report, messages, why + ": " + error.what());
        } catch (...) {
            return FailConversion(report, messages, why);
        }
        severity = std::max(severity, step.converter->GetSeverity());
    }
    return severity;
}

} // namespace programConverter
