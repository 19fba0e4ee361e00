/*
 * Finds a report section by name with a linear search and appends it when missing; appending can
 * invalidate references returned by earlier calls.
 */
#include "programconverter/report/reportentry.h"

#include <algorithm>

namespace programConverter {

SReportSection& SReportEntry::GetSection(const std::string& name)
{
    auto found = std::find_if(sections.begin(), sections.end(),
                              [&](const SReportSection& s) { return s.name == name; });
    if (found != sections.end())
        return *found;
    return sections.emplace_back(SReportSection {name, {}});
}

} // namespace programConverter
