#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "programconverter/brallo4/brallo4converter.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo4.h"

namespace Sorvel::Test {

using B3 = programConverter::brallo3::EBuffer;
using P3 = programConverter::brallo3::EParam;
using B4 = programConverter::brallo4::EBuffer;
using P4 = programConverter::brallo4::EParam;

// A sound library that knows the sounds the test tells it, and records what it was asked.
class CFakeSounds : public programConverter::ISoundIdentifier {
public:
    int IdentifySound(uint32_t& hash, uint32_t sourceHash, int productId, std::string& name) override
    {
        asked.push_back({sourceHash, productId});
        const auto found = known.find(sourceHash);
        hash = found == known.end() ? sourceHash : found->second;
        name = found == known.end() ? "" : "Known";
        return found == known.end() ? answerUnknown : IDENTIFIED;
    }

    std::map<uint32_t, uint32_t> known;
    int answerUnknown = NOT_IDENTIFIED;
    std::vector<std::pair<uint32_t, int>> asked;
};

// A Brallo 3 program of the newer layout with its defaults, the values under test set into
// it, converted into a Brallo 4 program with its defaults.
class Brallo4Conversion : public ::testing::Test {
protected:
    void SetSource(B3 buffer, P3 param, int value)
    {
        ASSERT_TRUE(m_source.SetParam(int(buffer), int(param), value))
            << programConverter::brallo3::GetBufferName(int(buffer)) << " "
            << programConverter::brallo3::GetParamName(int(param)) << " " << value;
    }
    int Target(B4 buffer, P4 param) const { return m_target.GetParam(int(buffer), int(param)); }
    int Default(B4 buffer, P4 param) const { return m_fresh.GetParam(int(buffer), int(param)); }

    int Run(bool inBundle = false)
    {
        return programConverter::brallo4::ConvertProgram(m_target, m_source, m_report, inBundle, m_sounds);
    }
    // The messages of one section.
    std::vector<std::string> Messages(const std::string& section) const
    {
        for (const auto& s : m_report.sections)
            if (s.name == section)
                return s.messages;
        return {};
    }
    // The library knows both pianos as they are, so that they add no message.
    void KnowThePianos()
    {
        for (B3 piano : {B3::PianoA, B3::PianoB}) {
            const auto hash = uint32_t(m_source.GetParam(int(piano), int(P3::Param_Pno_kNameHash_Private)));
            m_sounds.known[hash] = hash;
        }
    }

    programConverter::CProgramImage m_source {programConverter::brallo3::kDefinition};
    programConverter::CProgramImage m_target {programConverter::brallo4::kDefinition};
    const programConverter::CProgramImage m_fresh {programConverter::brallo4::kDefinition};
    programConverter::SReportEntry m_report {"Program"};
    CFakeSounds m_sounds;
};

// One conversion: the source values to set, and what the target and the report must hold.
struct SConversionCase {
    struct SSource {
        B3 buffer;
        P3 param;
        int value;
    };
    struct STarget {
        B4 buffer;
        P4 param;
        int value;
    };
    struct SMessage {
        std::string section;
        std::string text;
        bool operator==(const SMessage&) const = default;
    };

    std::string what;
    std::vector<SSource> source;
    std::vector<STarget> target;
    std::vector<SMessage> messages = {}; // every message of the report, in section order
    int severity = 0;
    bool inBundle = false;
    bool knowPianos = true;
};

inline std::ostream& operator<<(std::ostream& out, const SConversionCase::SMessage& message)
{
    return out << message.section << ": " << message.text;
}

// Runs each case on a fresh pair of programs.
class Brallo4Cases : public Brallo4Conversion {
protected:
    void RunCases(const std::vector<SConversionCase>& cases)
    {
        for (const SConversionCase& c : cases) {
            m_source = programConverter::CProgramImage(programConverter::brallo3::kDefinition);
            m_target = programConverter::CProgramImage(programConverter::brallo4::kDefinition);
            m_report = programConverter::SReportEntry("Program");
            m_sounds = CFakeSounds();
            for (const auto& value : c.source)
                SetSource(value.buffer, value.param, value.value);
            if (c.knowPianos)
                KnowThePianos();
            EXPECT_EQ(Run(c.inBundle), c.severity) << c.what;
            EXPECT_EQ(m_report.severity, c.severity) << c.what;
            for (const auto& value : c.target)
                EXPECT_EQ(Target(value.buffer, value.param), value.value)
                    << c.what << ": " << programConverter::brallo4::GetBufferName(int(value.buffer)) << " "
                    << programConverter::brallo4::GetParamName(int(value.param));
            std::vector<SConversionCase::SMessage> messages;
            for (const auto& section : m_report.sections)
                for (const auto& text : section.messages)
                    messages.push_back({section.name, text});
            EXPECT_EQ(messages, c.messages) << c.what;
        }
    }
};

} // namespace Sorvel::Test
