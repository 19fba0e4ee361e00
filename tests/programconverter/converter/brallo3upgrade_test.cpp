// The Brallo 3 upgrade on programs built from the two layouts: defaults plus the values
// under test, saved and loaded as the conversion loads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "programconverter/converter/brallo3upgrade.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo3type2.h"
#include "tests/orsk/filestream/containerfiles.h"

using namespace programConverter;
using namespace Sorvel::Test;
using brallo3::EBuffer;
using ENew = brallo3::EParam;
using EOld = brallo3::EParamType2;

namespace {

// Section names an upgrade leaves in the report, in this order. Tests compare the whole vector, so
// a missing, extra, repeated or reordered section fails. All eight are expected even when no
// section has a message and also when the upgrade fails on a missing field.
const std::vector<std::string> kSections = {"Organ A", "Organ B", "Piano A", "Piano B",
                                            "Synth A", "Synth B", "Effects", "Global"};

std::vector<std::string> SectionNames(const SReportEntry& report)
{
    std::vector<std::string> names;
    for (const SReportSection& section : report.sections)
        names.push_back(section.name);
    return names;
}

// Flattens the messages of all sections in report order and drops the section names, so a test can
// search for a text without knowing which section holds it.
std::vector<std::string> AllMessages(const SReportEntry& report)
{
    std::vector<std::string> messages;
    for (const SReportSection& section : report.sections)
        messages.insert(messages.end(), section.messages.begin(), section.messages.end());
    return messages;
}

// A template so that it takes parameters of either layout. Only the integer reaches SetParam, so
// the compiler can't catch an enum that doesn't belong to the image's current layout; the caller
// must pair them. ASSERT_TRUE returns from this helper only: a refused value marks the test as
// failed, but the test body runs on.
template <typename TParam>
void Set(CProgramImage& image, EBuffer buffer, TParam param, int value)
{
    ASSERT_TRUE(image.SetParam(int(buffer), int(param), value)) << int(buffer) << " " << int(param) << " " << value;
}

// Accepts newer-layout parameters only, so an image that began in the older layout must have been
// upgraded before it is read through here.
int Get(const CProgramImage& image, EBuffer buffer, ENew param) { return image.GetParam(int(buffer), int(param)); }

// Builds programs of either layout with a chosen version and a header that differs from the
// layout's own. GoogleTest makes a new fixture for each test, but loops inside one test share the
// report and the folder, so a case that checks its own messages needs its own report.
class Brallo3Upgrade : public ::testing::Test {
protected:
    // A program of the older layout with the given format version in its data word, and the
    // header a stored program has (bank, location, category of its own).
    CProgramImage OldProgram(int version)
    {
        CProgramImage image(brallo3::kDefinitionType2);
        // The data word holds model times 100 plus version: version 1 of the older layout is 201,
        // version 4 of the newer one is 304.
        image.SetFormatNumber(uint16_t(200 + version));
        image.SetHeader(StoredHeader(brallo3::kHeaderType2));
        return image;
    }
    CProgramImage NewProgram(int version)
    {
        CProgramImage image(brallo3::kDefinition);
        image.SetFormatNumber(uint16_t(300 + version));
        image.SetHeader(StoredHeader(brallo3::kHeader));
        return image;
    }
    // Gives the header two kinds of values: bank, location and category, which must survive an
    // upgrade, and a version of 299 and a reserved byte, which must be replaced by those of the
    // current header.
    static SBINHeader StoredHeader(SBINHeader header)
    {
        header.bank = 4;
        header.location = 17;
        header.category = 0x30002;
        header.version = 299;
        header.reserved[3] = 9;
        return header;
    }

    // Saved and loaded again, as the conversion reads a program.
    CProgramImage Reloaded(CProgramImage& image, const SProgramDefinition& definition)
    {
        // The file name is fixed, so a second call in the same test overwrites the first file. The
        // definition passed in must be that of the image's own layout, since the loaded data is
        // read through it.
        const wxString path = m_folder.Path("program.ub3f");
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // can't be used in a function that returns one. After a failure the image is still handed
        // back and the test continues.
        EXPECT_TRUE(image.Save(path));
        CProgramImage loaded(definition);
        EXPECT_EQ(loaded.Load(path), CProgramImage::LOAD_OK);
        return loaded;
    }

    CContainerFolder m_folder;
    SReportEntry m_report {"Program"};
};

} // namespace

// Version 4 is the one version that needs no data fix. The dual keyboard style and the volume
// pedal are set to 0 because the upgrade would turn those into 1 in a version 0 program; the
// negative oscillator value shows that a signed field also passes through untouched.
TEST_F(Brallo3Upgrade, NewLayoutOfTheCurrentVersionChangesOnlyItsHeader)
{
    CProgramImage image = NewProgram(4);
    Set(image, EBuffer::MultiCommon, ENew::Param_Com_kDualKbdStyle, 0);
    Set(image, EBuffer::ExternB, ENew::Param_Ext_kVolPedalEnable, 0);
    Set(image, EBuffer::SynthA, ENew::Param_Syn_kOscMod, -60);
    image = Reloaded(image, brallo3::kDefinition);
    // Taken after the reload, so the comparison covers the upgrade alone and not what saving and
    // loading do.
    const std::vector<uint8_t> data = image.GetData();

    ASSERT_TRUE(UpgradeBrallo3(image, m_report, false));
    EXPECT_EQ(image.GetData(), data);
    SBINHeader expected = brallo3::kHeader;
    expected.bank = 4;
    expected.location = 17;
    expected.category = 0x30002;
    // Takes the checksum from the image so that the whole-header comparison leaves it out; the
    // line after next checks it on its own against the current header.
    expected.crc = image.GetHeader().crc;
    EXPECT_EQ(image.GetHeader(), expected);
    EXPECT_EQ(image.GetHeader().crc, brallo3::kHeader.crc);
    EXPECT_EQ(SectionNames(m_report), kSections);
    EXPECT_TRUE(AllMessages(m_report).empty());
    EXPECT_EQ(m_report.severity, 0);

    // Twice is once.
    ASSERT_TRUE(UpgradeBrallo3(image, m_report, false));
    EXPECT_EQ(image.GetData(), data);
    // The second run must not append the eight sections again to a report that already has them.
    EXPECT_EQ(SectionNames(m_report), kSections);
}

// Each fix has its own version limit. Style 0 becomes 1 in versions 0 and 1, pitch range 0 becomes
// 1 up to version 2, and the volume pedal is enabled up to version 3. Version 2, for example,
// keeps style 0 but ends with pitch range 1 and pedal 1.
TEST_F(Brallo3Upgrade, NewLayoutFixesDependOnItsVersion)
{
    struct SCase {
        int version;
        // Value set before the upgrade. The second version 1 row starts from 2 and expects 2, so
        // the fix must replace 0 and not overwrite every style.
        int dualStyleFrom;
        int dualStyle;
        int pitchRange;
        int volPedal;
    } cases[] = {
        {0, 0, 1, 1, 1}, {1, 0, 1, 1, 1}, {1, 2, 2, 1, 1}, {2, 0, 0, 1, 1}, {3, 0, 0, 0, 1}, {4, 0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        CProgramImage image = NewProgram(c.version);
        Set(image, EBuffer::MultiCommon, ENew::Param_Com_kDualKbdStyle, c.dualStyleFrom);
        Set(image, EBuffer::MultiCommon, ENew::Param_Syn_kPitchStickRange, 0);
        Set(image, EBuffer::ExternA, ENew::Param_Ext_kVolPedalEnable, 0);
        Set(image, EBuffer::ExternB, ENew::Param_Ext_kVolPedalEnable, 0);
        ASSERT_TRUE(UpgradeBrallo3(image, m_report, false)) << c.version;
        EXPECT_EQ(Get(image, EBuffer::MultiCommon, ENew::Param_Com_kDualKbdStyle), c.dualStyle) << c.version;
        EXPECT_EQ(Get(image, EBuffer::MultiCommon, ENew::Param_Syn_kPitchStickRange), c.pitchRange) << c.version;
        EXPECT_EQ(Get(image, EBuffer::ExternA, ENew::Param_Ext_kVolPedalEnable), c.volPedal) << c.version;
        EXPECT_EQ(Get(image, EBuffer::ExternB, ENew::Param_Ext_kVolPedalEnable), c.volPedal) << c.version;
        // The data word keeps the program's own version.
        EXPECT_EQ(image.GetFormatNumber(), 300 + c.version);
    }
}

// Takes a version 1 program of the older layout through the whole chain: fixes of old fields, the
// move to the newer layout, then the newer layout's own fixes. The sources cover the ends and
// middle of the ranges, and the A and B buffers get different values so that a mix-up between them
// would show.
TEST_F(Brallo3Upgrade, OldLayoutComesOutInTheNewLayoutWithEveryFix)
{
    CProgramImage image = OldProgram(1);
    Set(image, EBuffer::SynthA, EOld::Param_Syn_kArpRateClkDiv, 0);
    // Both synths have clock division 0 and differ only in the clock switch. With the clock off, 0
    // is expected to become 54; with it on, 0 stays.
    Set(image, EBuffer::SynthA, EOld::Param_Syn_kArpClkEnable, 0);
    Set(image, EBuffer::SynthB, EOld::Param_Syn_kArpRateClkDiv, 0);
    Set(image, EBuffer::SynthB, EOld::Param_Syn_kArpClkEnable, 1);
    Set(image, EBuffer::OrganA, EOld::Param_Org_kLevel_EOL, 23);
    Set(image, EBuffer::OrganB, EOld::Param_Org_kLevel_EOL, 0);
    Set(image, EBuffer::PianoA, EOld::Param_Pno_kLevel_EOL, 1);
    Set(image, EBuffer::PianoB, EOld::Param_Pno_kLevel_EOL, 12);
    Set(image, EBuffer::SynthCommonA, EOld::Param_Syn_kLevel_EOL, 11);
    Set(image, EBuffer::SynthCommonB, EOld::Param_Syn_kLevel_EOL, 22);
    Set(image, EBuffer::EffectsA, EOld::Param_Effects_kDlyRateClkDiv, 127);
    Set(image, EBuffer::EffectsA, EOld::Param_Effects_kDlyRateClkDiv_AT, -50);
    Set(image, EBuffer::EffectsA, EOld::Param_Effects_kDlyRateClkDiv_Pdl, 100);
    Set(image, EBuffer::EffectsA, EOld::Param_Effects_kDlyRateClkDiv_Whl, -127);
    Set(image, EBuffer::EffectsB, EOld::Param_Effects_kDlyRateClkDiv, 1);
    image = Reloaded(image, brallo3::kDefinitionType2);

    ASSERT_TRUE(UpgradeBrallo3(image, m_report, false));
    // The same index names a different parameter in each layout, so the name found at a
    // newer-layout index tells which definition the image now uses.
    EXPECT_EQ(image.GetDefinition().paramName(int(ENew::Param_Com_kDualKbdEnable)), "Param_Com_kDualKbdEnable");
    EXPECT_EQ(image.GetDefinition().readSignedAsUnsigned, 1);
    // The program comes out as version 0 of the newer layout, not as the current version. The dual
    // style, pitch range and volume pedal values expected below match the version 0 row of the
    // previous test.
    EXPECT_EQ(image.GetFormatNumber(), 300);
    EXPECT_EQ(std::string(image.GetHeader().type.data(), 4), "ub3f");
    EXPECT_EQ(image.GetHeader().version, 304u);
    EXPECT_EQ(image.GetHeader().bank, 4);
    EXPECT_EQ(image.GetHeader().location, 17);
    EXPECT_EQ(image.GetHeader().category, 0x30002);
    EXPECT_EQ(SectionNames(m_report), kSections);
    EXPECT_EQ(m_report.severity, 0);

    // Levels go from 0..23 to 0..127, with both ends kept. The expected numbers aren't plain
    // rounding: 22 * 127 / 23 is 121.48, yet 122 is expected. Delay clock divisions are multiplied
    // by 129, so 127 gives 16383 and 100 gives 12900, while the negative modulation amounts -50
    // and -127 both end at 0.
    struct SValue {
        EBuffer buffer;
        ENew param;
        int value;
    } values[] = {
        {EBuffer::MultiCommon, ENew::Param_Com_kDualKbdStyle, 1},
        {EBuffer::MultiCommon, ENew::Param_Syn_kPitchStickRange, 1},
        {EBuffer::ExternA, ENew::Param_Ext_kVolPedalEnable, 1},
        {EBuffer::ExternB, ENew::Param_Ext_kVolPedalEnable, 1},
        {EBuffer::SynthA, ENew::Param_Syn_kArpRateClkDiv, 54},
        {EBuffer::SynthB, ENew::Param_Syn_kArpRateClkDiv, 0},
        {EBuffer::OrganA, ENew::Param_Org_kLevel, 127},
        {EBuffer::OrganB, ENew::Param_Org_kLevel, 0},
        {EBuffer::PianoA, ENew::Param_Pno_kLevel, 6},
        {EBuffer::PianoB, ENew::Param_Pno_kLevel, 66},
        {EBuffer::SynthCommonA, ENew::Param_Syn_kLevel, 61},
        {EBuffer::SynthCommonB, ENew::Param_Syn_kLevel, 122},
        {EBuffer::EffectsA, ENew::Param_Effects_kDlyRateClkDiv, 16383},
        {EBuffer::EffectsA, ENew::Param_Effects_kDlyRateClkDiv_AT, 0},
        {EBuffer::EffectsA, ENew::Param_Effects_kDlyRateClkDiv_Pdl, 12900},
        {EBuffer::EffectsA, ENew::Param_Effects_kDlyRateClkDiv_Whl, 0},
        {EBuffer::EffectsB, ENew::Param_Effects_kDlyRateClkDiv, 129},
    };
    for (const SValue& v : values)
        EXPECT_EQ(Get(image, v.buffer, v.param), v.value)
            << image.GetDefinition().bufferName(int(v.buffer)) << " " << image.GetDefinition().paramName(int(v.param));
}

// Every parameter the two layouts share by name is carried unchanged, but those the upgrade
// sets itself and those it leaves at the newer layout's defaults.
TEST_F(Brallo3Upgrade, OldLayoutKeepsEveryParameterByName)
{
    // Names left out of the comparison because their value after the upgrade isn't the source's
    // value. A parameter that the upgrade starts to convert or drop has to be added here.
    const std::set<std::string> notCarried = {
        "XXX_Reserved", "Param_Org_kPresetFocus", "Param_Effects_kDlyRateClkDiv",
        "Param_Effects_kDlyRateClkDiv_AT", "Param_Effects_kDlyRateClkDiv_Pdl", "Param_Effects_kDlyRateClkDiv_Whl",
        "Param_Org_kLevel_AT", "Param_Org_kLevel_Pdl", "Param_Org_kLevel_Whl", "Param_Pno_kLevel_AT",
        "Param_Pno_kLevel_Pdl", "Param_Pno_kLevel_Whl", "Param_Syn_kLevel_AT", "Param_Syn_kLevel_Pdl",
        "Param_Syn_kLevel_Whl", "Param_Com_kDualKbdStyle"};
    CProgramImage source(brallo3::kDefinitionType2);
    source.SetFormatNumber(203); // no fix of the older layout applies
    CProgramImage fresh(brallo3::kDefinition);

    struct SExpected {
        // Buffer and parameter are indices in the newer layout, ready to read the upgraded
        // program; the name serves the failure text only.
        int buffer;
        int param;
        int value;
        std::string name;
    };
    std::vector<SExpected> expected;
    std::set<std::string> onlyOld;
    for (int buffer = 0; buffer < brallo3::kBufferCount; ++buffer) {
        const std::string bufferName = brallo3::GetBufferName(buffer);
        // The mixer buffers aren't carried over; the end of this test checks one of their fields
        // against the default instead.
        if (bufferName == "MixerA" || bufferName == "MixerB")
            continue;
        for (int old = 0; old < int(source.GetBufferLayout(buffer).size()); ++old) {
            const SParamDescriptor from = source.FindDescriptor(buffer, old);
            const std::string name = brallo3::GetParamNameType2(old);
            if (!from.IsPresent() || notCarried.count(name))
                continue;
            // The layouts number their parameters differently, so the match goes by name. When no
            // name matches, the search stops at kParamCount, and the descriptor lookup below is
            // expected to report that index as not present.
            int param = 0;
            while (param < brallo3::kParamCount && brallo3::GetParamName(param) != name)
                ++param;
            if (!fresh.FindDescriptor(buffer, param).IsPresent()) {
                // The parameter has no place in this buffer of the newer layout. Its name is
                // collected and its value left alone, so the old field keeps its default.
                onlyOld.insert(name);
                continue;
            }
            // A value other than the default, the larger end of the range where it can be.
            const int value = from.maxValue != from.defaultValue ? from.maxValue : from.minValue;
            ASSERT_TRUE(source.SetParam(buffer, old, value)) << bufferName << " " << name;
            expected.push_back({buffer, param, value, bufferName + " " + name});
        }
    }
    // Guards against a loop that skips nearly everything, which would let the comparisons below
    // pass with little checked.
    ASSERT_GT(expected.size(), 250u);
    // Compared as an exact set: a parameter that loses its counterpart in the newer layout fails
    // here instead of being skipped unnoticed.
    EXPECT_EQ(onlyOld, (std::set<std::string> {
                           "Param_Com_kDualKbd", "Param_Org_kLevel_EOL", "Param_Org_kLevel_EOL_AT",
                           "Param_Org_kLevel_EOL_Pdl", "Param_Org_kLevel_EOL_Whl", "Param_Pno_kLevel_EOL",
                           "Param_Pno_kLevel_EOL_AT", "Param_Pno_kLevel_EOL_Pdl", "Param_Pno_kLevel_EOL_Whl",
                           "Param_Syn_kLevel_EOL", "Param_Syn_kLevel_EOL_AT", "Param_Syn_kLevel_EOL_Pdl",
                           "Param_Syn_kLevel_EOL_Whl"}));

    ASSERT_TRUE(UpgradeBrallo3(source, m_report, false)) << testing::PrintToString(AllMessages(m_report));
    for (const SExpected& e : expected)
        EXPECT_EQ(source.GetParam(e.buffer, e.param), e.value) << e.name;
    // Mixers and the parameters only the newer layout has keep its defaults.
    for (const auto& [buffer, param] : std::vector<std::pair<EBuffer, ENew>> {
             {EBuffer::MixerA, ENew::Param_Com_kAudioRouteProg},
             {EBuffer::MultiCommon, ENew::Param_Com_kDualKbdEnable},
             {EBuffer::SynthCommonB, ENew::Param_Syn_kPresetNameHash_Private},
             {EBuffer::OrganA, ENew::Param_Org_kPresetFocus}}) {
        // A field that the newer layout lacks in that buffer is passed over without a failure.
        if (fresh.FindDescriptor(int(buffer), int(param)).IsPresent()) {
            EXPECT_EQ(Get(source, buffer, param), Get(fresh, buffer, param)) << int(buffer) << " " << int(param);
        }
    }
}

// The upgrade returns false for any model other than 2 or 3, and the image must then be untouched,
// both data and header.
TEST_F(Brallo3Upgrade, RefusesWhatItCannotUpgrade)
{
    struct SCase {
        const char* what;
        uint16_t formatNumber;
    } cases[] = {{"model 1", 104}, {"model 4", 413}, {"no format word", 0}};
    for (const SCase& c : cases) {
        // Format number 0 selects an image built without a definition; the other cases relabel a
        // valid newer-layout program, so the number alone must cause the refusal.
        CProgramImage image = c.formatNumber ? NewProgram(0) : CProgramImage();
        image.SetFormatNumber(c.formatNumber);
        // Copied after the format number is set, so that this change isn't mistaken for one made
        // by the upgrade.
        const std::vector<uint8_t> data = image.GetData();
        const SBINHeader header = image.GetHeader();
        EXPECT_FALSE(UpgradeBrallo3(image, m_report, false)) << c.what;
        EXPECT_EQ(image.GetData(), data) << c.what;
        EXPECT_EQ(image.GetHeader(), header) << c.what;
    }
}

// A program shorter than its layout, its checksum intact: the first field it lacks ends the
// upgrade with the field's name, and the program stays in the older layout.
TEST_F(Brallo3Upgrade, MissingFieldsFailTheUpgrade)
{
    // Each pair of version and length stops a different stage: the arpeggiator fix, the level
    // conversion, and, for version 3, which needs no older-layout fix, the carrying of parameters
    // by name. The text includes the line break that ends the message.
    struct SCase {
        int version;
        size_t keep;
        std::string message;
    } cases[] = {
        {1, 40, "Unable to get SynthA - Param_Syn_kArpRateClkDiv\n"},
        {2, 300, "Unable to get OrganB - Param_Org_kLevel_EOL\n"},
        {3, 286, "Unable to get PianoB - Param_Pno_kEnable\n"},
    };
    for (const SCase& c : cases) {
        CProgramImage full = OldProgram(c.version);
        std::vector<uint8_t> data = full.GetData();
        // Cuts the data before the container is built around it, so the file loads without error
        // and the shortage shows only when the upgrade reads a field.
        data.resize(c.keep);
        SMBINFields fields;
        fields.headerVersion = 1;
        fields.type = "ub3f";
        fields.version = 304;
        const wxString path = m_folder.Path("short.ub3f");
        WriteBytes(path, MakeMBIN(fields, data));
        CProgramImage image(brallo3::kDefinitionType2);
        ASSERT_EQ(image.Load(path), CProgramImage::LOAD_OK);

        // A new report for each case, because severity, sections and messages of an earlier
        // failure would otherwise mix with this one's.
        SReportEntry report("Short");
        EXPECT_FALSE(UpgradeBrallo3(image, report, false)) << c.version;
        EXPECT_EQ(report.severity, SReportEntry::FAILED) << c.version;
        EXPECT_EQ(SectionNames(report), kSections) << c.version;
        const std::vector<std::string> messages = AllMessages(report);
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end())
            << c.version << ": " << testing::PrintToString(messages);
        // This index carries this name in the older layout, which shows that the failed upgrade
        // didn't switch the image to the newer definition.
        EXPECT_EQ(image.GetDefinition().paramName(12), "Param_Com_kAudioRouteProg_EOL");
        EXPECT_EQ(std::string(image.GetHeader().type.data(), 4), "ub3f");
        EXPECT_EQ(image.GetHeader().version, 304u);
    }
}

// A stored program of header version 0 (24-byte header, CRC-16 trailer) comes out with the
// current header, so that it can be written again.
TEST_F(Brallo3Upgrade, VersionZeroFileTakesTheCurrentHeader)
{
    // Model 3 at version 4 needs no data fix, so that pass shows the header is replaced even then;
    // model 2 gets it along with the change of layout.
    for (int model : {2, 3}) {
        CProgramImage built = model == 2 ? OldProgram(2) : NewProgram(4);
        SMBINFields fields;
        fields.headerVersion = 0;
        fields.type = "ub3f";
        fields.bank = 3;
        fields.location = 12;
        fields.category = 7;
        fields.version = 304;
        const wxString path = m_folder.Path("version0.ub3f");
        WriteBytes(path, MakeMBIN(fields, built.GetData()));
        CProgramImage image(model == 2 ? brallo3::kDefinitionType2 : brallo3::kDefinition);
        ASSERT_EQ(image.Load(path), CProgramImage::LOAD_OK);

        ASSERT_TRUE(UpgradeBrallo3(image, m_report, false)) << model;
        EXPECT_EQ(image.GetHeader().headerVersion, 1u) << model;
        EXPECT_EQ(image.GetHeader().bank, 3) << model;
        EXPECT_EQ(image.GetHeader().location, 12) << model;
        EXPECT_EQ(image.GetHeader().category, 7) << model;
        EXPECT_EQ(image.GetHeader().crc, 0u) << model;
        EXPECT_TRUE(image.Save(m_folder.Path("saved.ub3f"))) << model;
        // Whichever model went in, the saved program is read with the newer definition, as the
        // upgrade has moved a model 2 program to that layout.
        CProgramImage saved(brallo3::kDefinition);
        EXPECT_EQ(saved.Load(m_folder.Path("saved.ub3f")), CProgramImage::LOAD_OK) << model;
        EXPECT_EQ(saved.GetData(), image.GetData()) << model;
    }
}
