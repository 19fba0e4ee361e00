// The converter base's checked operations on two small formats of the tests' own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programconverter/converter/converterbasestrict.h"
#include "programconverter/definitions/layoutfield.h"

using namespace programConverter;

namespace {

enum class EBuf : int { Main = 0 };
enum class EPar : int { A = 0, B = 1, C = 2, Wide = 3 };

// Leaves the descriptor's third and fourth members at zero, so a test field varies just in place,
// width, range and default.
SParamDescriptor Field(int32_t offset, int32_t bits, int32_t min, int32_t max, int32_t def = 0)
{
    return {offset, bits, 0, 0, min, max, def};
}

// One buffer of four 8-bit fields; the source's third field has a wider range.
SProgramDefinition Definition(const char* prefix, int32_t maxC)
{
    SProgramDefinition definition;
    definition.header = SBINHeader::Template("test", 101);
    definition.formatWord = {1, 1};
    // The prefix is captured as a pointer, so the string passed in must outlive the definition;
    // the fixture passes literals. It tells the two sides apart in messages, as in SrcPar1 and
    // DstPar1.
    definition.bufferName = [prefix](int buffer) { return prefix + std::string("Buf") + std::to_string(buffer); };
    definition.paramName = [prefix](int param) { return prefix + std::string("Par") + std::to_string(param); };
    // Offsets 40 to 71 give each field a byte of its own, bytes 5 to 8. The last field's default
    // of 200 is above the others' maximum in the target, which the refused-write case relies on.
    const std::vector<SLayoutField> fields = {
        {0, 0, Field(40, 8, 0, 100, 1)}, {0, 1, Field(48, 8, 0, 100, 2)},
        {0, 2, Field(56, 8, 0, maxC, 3)}, {0, 3, Field(64, 8, 0, 255, 200)},
    };
    // The closure keeps its own copy of the fields because this local vector is gone by the time
    // an image calls it.
    definition.buildLayout = [fields](CProgramImage& image) { SetLayout(image, fields); };
    return definition;
}

// A converter whose steps are the test's.
class CTestConverter : public CConverterBaseStrict<EBuf, EPar, EBuf, EPar> {
public:
    CTestConverter(SReportEntry& report, CProgramImage& target, const CProgramImage& source)
        : CConverterBaseStrict(report, false, target, source)
    {
        // Must match the section name that Run reads the messages from.
        m_section = "Global";
        // Calls that name parameters alone, such as Copy(EPar::A, EPar::A), work on the buffers
        // selected here.
        SelectBuffers(EBuf::Main, EBuf::Main);
    }

    void Convert() override { m_steps(*this); }

    // Must be set before Convert is called: an empty std::function throws std::bad_function_call,
    // which Run's int handler does not catch.
    std::function<void(CTestConverter&)> m_steps;
    using CConverterBaseStrict::Copy;
    using CConverterBaseStrict::Get;
    using CConverterBaseStrict::Map;
    using CConverterBaseStrict::RaiseSeverity;
    using CConverterBaseStrict::Set;
    bool& CheckRange() { return m_checkRange; }
};

struct SRun {
    bool threw;
    int severity;
    std::vector<std::string> messages;
};

class ConverterBase : public testing::Test {
protected:
    // Builds a new converter for each call, so severity starts afresh, while the report and both
    // images belong to the fixture and keep what earlier calls wrote.
    SRun Run(std::function<void(CTestConverter&)> steps, bool checkRange = true)
    {
        CTestConverter converter(m_report, m_target, m_source);
        converter.CheckRange() = checkRange;
        converter.m_steps = std::move(steps);
        bool threw = false;
        // A failing step ends the run by throwing an int, so later steps are skipped. Severity and
        // messages are still read afterwards, since the converter lives outside the try block.
        try {
            converter.Convert();
        } catch (int code) {
            EXPECT_EQ(code, CConverterBase::kFailed);
            threw = true;
        }
        return {threw, converter.GetSeverity(), m_report.GetSection("Global").messages};
    }

    SReportEntry m_report {"Program"};
    // The third field allows 200 here and 100 in the target; this one difference drives the range
    // check cases.
    CProgramImage m_source {Definition("Src", 200)};
    CProgramImage m_target {Definition("Dst", 100)};
};

} // namespace

TEST_F(ConverterBase, ChecksEveryAccessAndNamesWhatFailed)
{
    // In Copy and Map the target parameter comes first and the source second. Copy(B, Wide, 2)
    // thus writes Wide's 200 into B, whose maximum is 100, and is refused at the first element.
    // Messages are compared exactly, including whether they end in a newline.
    struct SCase {
        const char* what;
        std::function<void(CTestConverter&)> steps;
        bool checkRange;
        bool threw;
        int severity;
        std::vector<std::string> messages;
    } cases[] = {
        {"copy of equal ranges", [](CTestConverter& c) { c.Copy(EPar::A, EPar::A, 2); }, true, false, 0, {}},
        {"copy of different ranges names the run's first parameters",
         [](CTestConverter& c) { c.Copy(EPar::B, EPar::B, 2); }, true, true, 2,
         {"Unable to copy SrcBuf0 - SrcPar1 to DstBuf0 - DstPar1"}},
        {"the same copy without the range check", [](CTestConverter& c) { c.Copy(EPar::B, EPar::B, 2); },
         false, false, 0, {}},
        {"a refused write in a run names the run's first target parameter",
         [](CTestConverter& c) { c.Copy(EPar::B, EPar::Wide, 2); }, false, true, 2,
         {"Unable to set DstBuf0 - DstPar1"}},
        {"an absent source parameter", [](CTestConverter& c) { c.Get(EPar(9)); }, true, true, 2,
         {"Unable to get SrcBuf0 - SrcPar9\n"}},
        {"a copy from an absent source fails the converter",
         [](CTestConverter& c) { c.Copy(EPar::A, EPar(8)); }, false, true, 2, {"Unable to get SrcBuf0 - SrcPar8\n"}},
        {"a value out of range", [](CTestConverter& c) { c.Set(EPar::A, 101); }, true, true, 2,
         {"Unable to set DstBuf0 - DstPar0\n"}},
        {"a map that cannot map fails the converter",
         [](CTestConverter& c) { c.Map(EPar::A, EPar::A, [](int) -> int { throw 1; }); }, true, true, 2, {}},
        {"a mapped value out of range", [](CTestConverter& c) { c.Map(EPar::A, EPar::A, [](int) { return 500; }); },
         true, true, 2, {"Unable to set DstBuf0 - DstPar0"}},
        {"a minor issue", [](CTestConverter& c) { c.RaiseSeverity(1); c.RaiseSeverity(0); }, true, false, 1, {}},
    };
    for (SCase& c : cases) {
        // Messages would otherwise pile up from case to case. The target image is not reset, which
        // is harmless as the cases compare just the throw, severity and messages.
        m_report = SReportEntry("Program");
        const SRun run = Run(c.steps, c.checkRange);
        EXPECT_EQ(run.threw, c.threw) << c.what;
        EXPECT_EQ(run.severity, c.severity) << c.what;
        EXPECT_EQ(run.messages, c.messages) << c.what;
    }
}

TEST_F(ConverterBase, CopiesAndMapsWriteTheTargetOnly)
{
    ASSERT_TRUE(m_source.SetParam(0, 0, 40));
    ASSERT_TRUE(m_source.SetParam(0, 1, 50));
    // Taken after the two writes above, so the final comparison covers the converter's steps
    // alone.
    const std::vector<uint8_t> sourceBefore = m_source.GetData();
    Run([](CTestConverter& c) {
        c.Copy(EPar::A, EPar::A);
        c.Map(EPar::B, EPar::B, [](int v) { return v / 2; });
        c.Set(EBuf::Main, EPar::C, 7);
    });
    EXPECT_EQ(m_target.GetParam(0, 0), 40);
    // The source's 50 went through the map: 50 / 2 = 25.
    EXPECT_EQ(m_target.GetParam(0, 1), 25);
    EXPECT_EQ(m_target.GetParam(0, 2), 7);
    EXPECT_EQ(m_source.GetData(), sourceBefore);
}
