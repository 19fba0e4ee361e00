#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "programconverter/definitions/lunder6.h"
#include "programconverter/image/programimage.h"
#include "programconverter/report/reportentry.h"

namespace Sorvel::Test {

using B6 = programConverter::lunder6::EBuffer;
using P6 = programConverter::lunder6::EParam;

// One conversion: the source values to set, and what the target and the report must hold.
template <typename TBuffer, typename TParam>
struct SLunder6Case {
    struct SSource {
        TBuffer buffer;
        TParam param;
        int value;
    };
    struct STarget {
        B6 buffer;
        P6 param;
        int value;
    };
    // The messages and the severity may be left out: none, and 0.
    SLunder6Case(std::string what, std::vector<SSource> source, std::vector<STarget> target,
                 std::vector<std::string> messages = {}, int severity = 0)
        : what(std::move(what)), source(std::move(source)), target(std::move(target)),
          messages(std::move(messages)), severity(severity)
    {
    }

    std::string what;
    std::vector<SSource> source;
    std::vector<STarget> target;
    std::vector<std::string> messages; // every message of the report, as "section: text"
    int severity;
};

// A program of the source format with its defaults and the values under test, converted by the
// driver into a Lunder 6 program with its defaults.
template <typename TBuffer, typename TParam, const programConverter::SProgramDefinition* TDefinition,
          int (*TDriver)(programConverter::CProgramImage&, programConverter::CProgramImage&,
                         programConverter::SReportEntry&, bool)>
class Lunder6Conversion : public ::testing::Test {
protected:
    // Sets any value the field's bits hold, also one outside the field's range, as a stored
    // program can.
    void SetSource(TBuffer buffer, TParam param, int value)
    {
        programConverter::SParamDescriptor& descriptor =
            programConverter::GetDescriptor(m_source.GetBufferLayout(int(buffer)), int(param));
        const programConverter::SParamDescriptor kept = descriptor;
        descriptor.minValue = std::min(descriptor.minValue, value);
        descriptor.maxValue = std::max(descriptor.maxValue, value);
        const bool set = m_source.SetParam(int(buffer), int(param), value);
        descriptor = kept;
        ASSERT_TRUE(set) << TDefinition->bufferName(int(buffer)) << " " << TDefinition->paramName(int(param)) << " "
                         << value;
    }
    int Target(B6 buffer, P6 param) const { return m_target.GetParam(int(buffer), int(param)); }
    int Default(B6 buffer, P6 param) const { return m_fresh.GetParam(int(buffer), int(param)); }
    int Run() { return TDriver(m_target, m_source, m_report, false); }
    void Reset()
    {
        m_source = programConverter::CProgramImage(*TDefinition);
        m_target = programConverter::CProgramImage(programConverter::lunder6::kDefinition);
        m_report = programConverter::SReportEntry("Program");
        Prepare();
    }
    // Sets what every case of the source format starts from.
    virtual void Prepare() {}
    void SetUp() override { Prepare(); }
    std::vector<std::string> Messages(const std::string& section) const
    {
        for (const auto& s : m_report.sections)
            if (s.name == section)
                return s.messages;
        return {};
    }

    using SCase = SLunder6Case<TBuffer, TParam>;

    // Runs each case on a fresh pair of programs.
    void RunCases(const std::vector<SCase>& cases)
    {
        for (const SCase& c : cases) {
            Reset();
            for (const auto& value : c.source)
                SetSource(value.buffer, value.param, value.value);
            EXPECT_EQ(Run(), c.severity) << c.what;
            EXPECT_EQ(m_report.severity, c.severity) << c.what;
            if (c.severity < programConverter::SReportEntry::FAILED) {
                for (const auto& value : c.target)
                    EXPECT_EQ(Target(value.buffer, value.param), value.value)
                        << c.what << ": " << programConverter::lunder6::GetBufferName(int(value.buffer)) << " "
                        << programConverter::lunder6::GetParamName(int(value.param));
            }
            std::vector<std::string> messages;
            for (const auto& section : m_report.sections)
                for (const auto& text : section.messages)
                    messages.push_back(section.name + ": " + text);
            EXPECT_EQ(messages, c.messages) << c.what;
        }
    }

    programConverter::CProgramImage m_source {*TDefinition};
    programConverter::CProgramImage m_target {programConverter::lunder6::kDefinition};
    const programConverter::CProgramImage m_fresh {programConverter::lunder6::kDefinition};
    programConverter::SReportEntry m_report {"Program"};
};

} // namespace Sorvel::Test
