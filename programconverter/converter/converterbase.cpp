/*
 * Gives section converters checked reads, writes and copies between a source and a target program
 * image. A failed access becomes a report message, a raised severity and a thrown int, so
 * converter code needs no tests of its own after a call. Messages land in the section m_section
 * names at that moment, so a converter has to set it before its first access. Writes go straight
 * into the target, and a throw partway through leaves the earlier ones there.
 */
#include "programconverter/converter/converterbase.h"

#include <algorithm>
#include <optional>

namespace programConverter {

CConverterBase::CConverterBase(SReportEntry& report, bool inBundle, CProgramImage& target,
                               const CProgramImage& source)
    : m_report(report), m_inBundle(inBundle), m_target(target), m_source(source)
{
}

// A definition without a name function contributes an empty part, since calling an unset function
// here would lose the message being built.
std::string CConverterBase::Name(const CProgramImage& image, int buffer, int param)
{
    const SProgramDefinition& definition = image.GetDefinition();
    const std::string bufferName = definition.bufferName ? definition.bufferName(buffer) : "";
    const std::string paramName = definition.paramName ? definition.paramName(param) : "";
    return bufferName + " - " + paramName;
}

// Severity only climbs: once it is FAILED, a later MINOR_ISSUES leaves it there.
void CConverterBase::RaiseSeverity(int level)
{
    m_severity = std::max(m_severity, level);
}

void CConverterBase::AddMessage(const std::string& text)
{
    m_report.GetSection(m_section).messages.push_back(text);
}

void CConverterBase::MinorIssue(const std::string& text)
{
    AddMessage(text);
    RaiseSeverity(SReportEntry::MINOR_ISSUES);
}

// Message and severity are recorded before the throw, because the int that is thrown carries no
// reason with it.
void CConverterBase::Fail(const std::string& text)
{
    AddMessage(text);
    RaiseSeverity(SReportEntry::FAILED);
    throw kFailed;
}

int CConverterBase::ReadSource(const CProgramImage& source, int buffer, int param)
{
    // The optional keeps a missing field apart from a stored 0, which is returned like any other
    // value.
    const std::optional<int> value = source.FindParam(buffer, param);
    if (!value)
        Fail("Unable to get " + Name(source, buffer, param) + "\n");
    return *value;
}

int CConverterBase::GetParam(int buffer, int param)
{
    return ReadSource(m_source, buffer, param);
}

void CConverterBase::SetParam(int buffer, int param, int value)
{
    if (!m_target.SetParam(buffer, param, value))
        Fail("Unable to set " + Name(m_target, buffer, param) + "\n");
}

void CConverterBase::CopyParams(CProgramImage& target, const CProgramImage& source,
                                int targetBuffer, int firstTarget, int sourceBuffer,
                                int firstSource, int count)
{
    for (int k = 0; k < count; ++k) {
        const SParamDescriptor& to = target.FindDescriptor(targetBuffer, firstTarget + k);
        const SParamDescriptor& from = source.FindDescriptor(sourceBuffer, firstSource + k);
        // The value is copied as it stands, so the limits must agree: 0 to 127 against 0 to 100
        // fails before this pair is read, while the pairs before it are already in the target.
        if (m_checkRange && (to.minValue != from.minValue || to.maxValue != from.maxValue))
            Fail("Unable to copy " + Name(source, sourceBuffer, firstSource) + " to " +
                 Name(target, targetBuffer, firstTarget));
        const int value = ReadSource(source, sourceBuffer, firstSource + k);
        if (!target.SetParam(targetBuffer, firstTarget + k, value))
            Fail("Unable to set " + Name(target, targetBuffer, firstTarget));
    }
}

void CConverterBase::CopyMapped(CProgramImage& target, const CProgramImage& source,
                                int targetBuffer, int firstTarget, int sourceBuffer,
                                int firstSource, const std::function<int(int)>& map, int count)
{
    for (int k = 0; k < count; ++k) {
        int value = ReadSource(source, sourceBuffer, firstSource + k);
        // An int thrown by map means it has already added its own message, so the severity is
        // raised here without going through Fail, which would add a second one. Other exception
        // types pass on to RunConverters.
        try {
            value = map(value);
        } catch (int) {
            RaiseSeverity(SReportEntry::FAILED);
            throw kFailed;
        }
        if (!target.SetParam(targetBuffer, firstTarget + k, value))
            Fail("Unable to set " + Name(target, targetBuffer, firstTarget));
    }
}

} // namespace programConverter
