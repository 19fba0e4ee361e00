#pragma once

#include <functional>
#include <string>

#include "programconverter/image/programimage.h"
#include "programconverter/report/reportentry.h"

namespace programConverter {

// The state of one conversion step and the checked operations the section converters use.
// Every failed access adds its message to the current report section, raises the severity
// to 2 and throws the integer kFailed, which passes through Convert to the driver: a
// converter that throws has failed, and its program is not written.
class CConverterBase {
public:
    static constexpr int kFailed = 1;

    CConverterBase(SReportEntry& report, bool inBundle, CProgramImage& target,
                   const CProgramImage& source);
    virtual ~CConverterBase() = default;

    // Runs the converter's steps; returns normally or throws kFailed.
    virtual void Convert() = 0;

    int GetSeverity() const { return m_severity; }

protected:
    // Reads a source parameter of the given buffer.
    int GetParam(int buffer, int param);
    // Writes a target parameter of the given buffer.
    void SetParam(int buffer, int param, int value);
    // Copies count consecutive parameters unchanged. With the range check on, source and
    // target of each pair must have the same minimum and maximum.
    void CopyParams(CProgramImage& target, const CProgramImage& source, int targetBuffer,
                    int firstTarget, int sourceBuffer, int firstSource, int count);
    // Copies count consecutive parameters through map, which may throw kFailed (after its
    // own message) for a value it cannot map.
    void CopyMapped(CProgramImage& target, const CProgramImage& source, int targetBuffer,
                    int firstTarget, int sourceBuffer, int firstSource,
                    const std::function<int(int)>& map, int count);

    void RaiseSeverity(int level);
    // Appends the text to the current section of the report.
    void AddMessage(const std::string& text);
    // Adds the text and raises the severity to minor issues: the program converts, with
    // something the user should know.
    void MinorIssue(const std::string& text);
    // Adds the text, raises the severity to 2 and throws kFailed.
    [[noreturn]] void Fail(const std::string& text);

    SReportEntry& m_report;
    bool m_inBundle;          // set inside a bundle: samples are looked up by name
    bool m_checkRange = true; // copies require equal ranges
    int m_sourceBuffer = 0;
    int m_targetBuffer = 0;
    std::string m_section;
    CProgramImage& m_target;
    const CProgramImage& m_source;

private:
    // "<buffer> - <parameter>" in the image's own names.
    static std::string Name(const CProgramImage& image, int buffer, int param);
    int ReadSource(const CProgramImage& source, int buffer, int param);

    int m_severity = SReportEntry::NO_ISSUE;
};

} // namespace programConverter
