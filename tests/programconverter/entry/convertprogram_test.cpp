// The conversion entry on program files: which conversion a pair of extensions picks, which
// source formats it takes, and what it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/filename.h>

#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo3type2.h"
#include "programconverter/definitions/brallo4.h"
#include "programconverter/definitions/lunder5.h"
#include "programconverter/definitions/lunder6.h"
#include "programconverter/definitions/ostra2.h"
#include "programconverter/entry/convertprogram.h"
#include "programconverter/image/programimage.h"
#include "tests/support/scratchfolder.h"

using namespace programConverter;
using namespace Sorvel::Test;

namespace {

// Each test saves a source program into m_folder, runs it through Convert and then judges three
// things: the returned code, the severity left in m_report and the target file. Source and Save
// make the input, and Exists or a second CProgramImage reads the output. Sources and targets share
// one folder, so a case that converts within a format needs a second name, such as g.ub3f to
// g2.ub3f.
class ConvertProgramTest : public ::testing::Test {
protected:
    // Saves a program of the definition with the format number, its defaults otherwise.
    wxString Source(const char* name, const SProgramDefinition& definition, uint16_t formatNumber)
    {
        // The constructor fills in the definition's defaults, and the number is set afterwards, so
        // a test can stamp a format number that the definition itself does not carry.
        CProgramImage image(definition);
        image.SetFormatNumber(formatNumber);
        return Save(name, image);
    }
    wxString Save(const char* name, CProgramImage& image)
    {
        // The check is EXPECT_TRUE because the ASSERT macros work only in functions that return
        // void. After a failed save the test therefore goes on with a path to a file that may not
        // exist.
        const wxString path = m_folder.Path(name);
        EXPECT_TRUE(image.Save(path));
        return path;
    }
    int Convert(const wxString& source, const char* target)
    {
        // A new report for each conversion keeps the severity of an earlier case out of the next
        // one. The tests that loop over cases and then read m_report depend on this.
        m_report = SReportEntry("Program");
        // The entry takes the target before the source, the reverse of this helper's own order.
        // Both are strings, so swapping them would still compile.
        return ConvertProgram(m_folder.Path(target), source, m_report, false);
    }
    bool Exists(const char* name) const { return wxFileName::FileExists(m_folder.Path(name)); }

    CScratchFolder m_folder;
    SReportEntry m_report {"Program"};
};

} // namespace

TEST(GetExtension, IsTheTextAfterTheNamesLastDot)
{
    // Dots in a folder name do not count, so "/tmp/old.v2/Grand" has no extension, while a name
    // that starts with its one dot, ".uo2p", is all extension. A trailing dot gives the empty
    // string, just as no dot does.
    struct SCase {
        const char* path;
        const char* extension;
    } cases[] = {
        {"/tmp/Grand.ub3f", "ub3f"}, {"Grand.Piano.ul5p", "ul5p"}, {"/tmp/Grand", ""},
        {"/tmp/old.v2/Grand", ""},   {"Grand.", ""},                 {"", ""},
        {".uo2p", "uo2p"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GetExtension(c.path), c.extension) << c.path;
}

TEST_F(ConvertProgramTest, ExtensionsWithoutAPairConvertNothing)
{
    // The same valid program is saved with and without an extension. It could be converted to
    // "Out.ub4p", so a refusal below can come only from the pair of extensions. Matching is exact:
    // "UB4P" in capitals and "ub4px" are both refused.
    const wxString brallo3 = Source("Grand.ub3f", brallo3::kDefinition, 304);
    const wxString noExtension = Source("Grand", brallo3::kDefinition, 304);
    struct SCase {
        wxString source;
        const char* target;
    } cases[] = {
        {brallo3, "Out.UB4P"}, {brallo3, "Out.ul6p"}, {brallo3, "Out"}, {brallo3, "Out.ub4px"},
        {noExtension, "Out.ub4p"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Convert(c.source, c.target), CONVERT_FAILED) << c.target;
        EXPECT_EQ(m_report.severity, SReportEntry::NOT_CONVERTED) << c.target;
        EXPECT_FALSE(Exists(c.target)) << c.target;
    }
}

TEST_F(ConvertProgramTest, SourceFormatNumbers)
{
    // The numbers sit on both sides of each accepted range. For ub3f, 201 and 304 pass while 200
    // and 305 fail; for uo2p, 100 passes and 103 fails; for ul5p, 101 passes but its neighbours
    // 100 and 102 do not. The number is checked for a conversion within the same format too, as
    // the 313 and 202 rows show.
    struct SCase {
        const char* source;
        const SProgramDefinition* definition;
        uint16_t number;
        const char* target;
        int result;
    } cases[] = {
        {"a.ub3f", &brallo3::kDefinitionType2, 200, "a.ub4p", CONVERT_VERSION_NOT_SUPPORTED},
        {"b.ub3f", &brallo3::kDefinitionType2, 201, "b.ub4p", CONVERT_OK},
        {"c.ub3f", &brallo3::kDefinition, 300, "c.ub4p", CONVERT_OK},
        {"d.ub3f", &brallo3::kDefinition, 304, "d.ub4p", CONVERT_OK},
        {"e.ub3f", &brallo3::kDefinition, 305, "e.ub4p", CONVERT_VERSION_NOT_SUPPORTED},
        {"f.ub3f", &brallo3::kDefinition, 313, "f2.ub3f", CONVERT_VERSION_NOT_SUPPORTED},
        {"g.ub3f", &brallo3::kDefinitionType2, 203, "g2.ub3f", CONVERT_OK},
        {"h.uo2p", &ostra2::kDefinition, 100, "h.ul6p", CONVERT_OK},
        {"i.uo2p", &ostra2::kDefinition, 103, "i.ul6p", CONVERT_VERSION_NOT_SUPPORTED},
        {"j.uo2p", &ostra2::kDefinition, 202, "j2.uo2p", CONVERT_VERSION_NOT_SUPPORTED},
        {"k.ul5p", &lunder5::kDefinition, 101, "k.ul6p", CONVERT_OK},
        {"l.ul5p", &lunder5::kDefinition, 102, "l.ul6p", CONVERT_VERSION_NOT_SUPPORTED},
        {"m.ul5p", &lunder5::kDefinition, 100, "m.ul6p", CONVERT_VERSION_NOT_SUPPORTED},
    };
    for (const SCase& c : cases) {
        // The definition decides the layout and the number is stamped over it, so the file stays
        // well formed and only its number can cause a refusal.
        CProgramImage image(*c.definition);
        image.SetFormatNumber(c.number);
        // Envelopes that convert without a message of their own.
        for (int synth : {int(lunder5::EBuffer::SynthA), int(lunder5::EBuffer::SynthB)})
            if (c.definition == &lunder5::kDefinition)
                image.SetParam(synth, int(lunder5::EParam::Edt_Syn_kAmpEnvDcyRls), -1);
        const wxString source = Save(c.source, image);
        EXPECT_EQ(Convert(source, c.target), c.result) << c.source << " " << c.number;
        // The target must exist exactly when the result is CONVERT_OK, so a refused version may
        // not leave an empty or partial file behind.
        EXPECT_EQ(Exists(c.target), c.result == CONVERT_OK) << c.source << " " << c.number;
    }
}

TEST_F(ConvertProgramTest, UnreadableSources)
{
    // A changed data byte no longer matches the checksum.
    const wxString source = Source("Corrupt.uo2p", ostra2::kDefinition, 102);
    // The container header takes 44 bytes, so byte 60 is data byte 16. The exclusive or flips one
    // bit, which changes the byte whatever it held, and writing back under the same name leaves
    // source pointing at the damaged file.
    std::string bytes = ReadFile(source);
    bytes[60] ^= 0x10;
    m_folder.Write("Corrupt.uo2p", bytes);
    EXPECT_EQ(Convert(source, "Corrupt.ul6p"), CONVERT_CORRUPTED);
    EXPECT_FALSE(Exists("Corrupt.ul6p"));

    EXPECT_EQ(Convert(m_folder.Path("Missing.uo2p"), "Missing.ul6p"), CONVERT_FAILED);
    // A missing source leaves the report at NO_ISSUE, so a caller has to look at the returned code
    // as well as the severity to notice this failure.
    EXPECT_EQ(m_report.severity, SReportEntry::NO_ISSUE);

    // Too short to hold a format number.
    m_folder.Write("Short.ul5p", "MBIN");
    // Four bytes are far from enough: the format word lies in data bytes 2 and 3, so a file needs
    // at least 48 bytes before it can be read.
    EXPECT_EQ(Convert(m_folder.Path("Short.ul5p"), "Short.ul6p"), CONVERT_FAILED);
}

TEST_F(ConvertProgramTest, AnOstra2ProgramOfTheCurrentVersionIsOnlyRestamped)
{
    // The vibrato delay, the bank and the location get values of their own so that losing them
    // would show. The header version 99 is deliberately not the current one, as it is the one
    // thing the conversion should replace.
    CProgramImage image(ostra2::kDefinition);
    image.SetParam(int(ostra2::EBuffer::SynA), int(ostra2::EParam::Edt_Syn_kVibDly), 25);
    SBINHeader header = image.GetHeader();
    header.bank = 3;
    header.location = 17;
    header.version = 99;
    image.SetHeader(header);
    const wxString source = Save("Current.uo2p", image);

    ASSERT_EQ(Convert(source, "Current2.uo2p"), CONVERT_OK);
    EXPECT_EQ(m_report.severity, SReportEntry::NO_ISSUE);
    std::string expected = ReadFile(source);
    // Byte 20 is the low byte of the header version, which goes from 99 to 102. The checksum
    // covers the data and not the header, so the stamp changes no other byte and the files can be
    // compared whole.
    expected[20] = 102;
    EXPECT_EQ(ReadFile(m_folder.Path("Current2.uo2p")), expected);
}

TEST_F(ConvertProgramTest, OlderOstra2ProgramsAreUpgradedInTheirFormat)
{
    // Format 101 is one step behind 102, so the values themselves are upgraded: a reverb amount of
    // 100 comes out as 78. The format number in the data and the version in the header are stored
    // apart, and both must end at 102.
    CProgramImage image(ostra2::kDefinition);
    image.SetFormatNumber(101);
    image.SetParam(int(ostra2::EBuffer::PnoFxA), int(ostra2::EParam::Edt_Effects_kRvbAmt), 100);
    const wxString source = Save("Older.uo2p", image);

    ASSERT_EQ(Convert(source, "Older2.uo2p"), CONVERT_OK);
    CProgramImage converted(ostra2::kDefinition);
    ASSERT_EQ(converted.Load(m_folder.Path("Older2.uo2p")), CProgramImage::LOAD_OK);
    EXPECT_EQ(converted.GetFormatNumber(), 102);
    EXPECT_EQ(converted.GetHeader().version, 102u);
    EXPECT_EQ(converted.GetParam(int(ostra2::EBuffer::PnoFxA), int(ostra2::EParam::Edt_Effects_kRvbAmt)), 78);
}

TEST_F(ConvertProgramTest, ABrallo3ProgramIsUpgradedInItsFormat)
{
    const wxString source = Source("Old.ub3f", brallo3::kDefinitionType2, 201);
    ASSERT_EQ(Convert(source, "New.ub3f"), CONVERT_OK);
    // The source was written with the type 2 layout, but the result is read with
    // brallo3::kDefinition, because the upgrade moves the program from number 201 to 300. It lands
    // on 300, not on 304, which is also accepted as a source.
    CProgramImage converted(brallo3::kDefinition);
    ASSERT_EQ(converted.Load(m_folder.Path("New.ub3f")), CProgramImage::LOAD_OK);
    EXPECT_EQ(converted.GetFormatNumber(), 300);
    EXPECT_EQ(converted.GetHeader().version, brallo3::kHeader.version);
}

// Minor issues are written; a failure writes nothing and leaves an older target as it was.
TEST_F(ConvertProgramTest, SeverityDecidesWhatIsWritten)
{
    // A stored envelope of 0 only comes near: a minor issue.
    const wxString minor = Source("Minor.ul5p", lunder5::kDefinition, 101);
    // A minor issue still counts as success: the code is CONVERT_OK and the file is written, and
    // the report's severity alone tells it from a clean conversion.
    EXPECT_EQ(Convert(minor, "Minor.ul6p"), CONVERT_OK);
    EXPECT_EQ(m_report.severity, SReportEntry::MINOR_ISSUES);
    CProgramImage converted(lunder6::kDefinition);
    ASSERT_EQ(converted.Load(m_folder.Path("Minor.ul6p")), CProgramImage::LOAD_OK);
    EXPECT_EQ(converted.GetHeader().type, lunder6::kHeader.type);
    EXPECT_EQ(converted.GetFormatNumber(), 102);

    CProgramImage image(lunder5::kDefinition);
    // SetParam checks a value against the image's own descriptor, so raising maxValue here lets
    // the test store a selector of 7. The change lives in this image and the file holds just the
    // bits, so the conversion meets the 7 with its normal layout.
    SParamDescriptor& source = GetDescriptor(image.GetBufferLayout(int(lunder5::EBuffer::Effects)),
                                             int(lunder5::EParam::Edt_Effects_kFx1Src));
    source.maxValue = 7;
    ASSERT_TRUE(image.SetParam(int(lunder5::EBuffer::Effects), int(lunder5::EParam::Edt_Effects_kFx1Src), 7));
    const wxString failing = Save("Failing.ul5p", image);
    // The target exists beforehand with known text. If the entry opened the target before it knew
    // the outcome, the failed conversion would empty or replace this file.
    m_folder.Write("Failing.ul6p", "older");
    EXPECT_EQ(Convert(failing, "Failing.ul6p"), CONVERT_FAILED);
    EXPECT_EQ(m_report.severity, SReportEntry::FAILED);
    EXPECT_EQ(ReadFile(m_folder.Path("Failing.ul6p")), "older");

    // A target that cannot be written.
    EXPECT_EQ(Convert(minor, "No such folder/Minor.ul6p"), CONVERT_FAILED);
}

TEST_F(ConvertProgramTest, ABrallo3ProgramBecomesABrallo4Program)
{
    // Number 304 is the highest ub3f number accepted. The result carries 313, a number that
    // SourceFormatNumbers shows is refused in a ub3f file, and its header names bank 6.
    const wxString source = Source("Grand.ub3f", brallo3::kDefinition, 304);
    ASSERT_EQ(Convert(source, "Grand.ub4p"), CONVERT_OK);
    CProgramImage converted(brallo4::kDefinition);
    ASSERT_EQ(converted.Load(m_folder.Path("Grand.ub4p")), CProgramImage::LOAD_OK);
    EXPECT_EQ(converted.GetFormatNumber(), 313);
    EXPECT_EQ(converted.GetHeader().bank, 6);
}
