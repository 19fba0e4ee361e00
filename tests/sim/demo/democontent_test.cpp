// The demo content of every model key, judged by the program's own models and readers: each
// file is of a kind and version its partition takes, its data reads as what its metadata
// says, a file fetched to the computer as the program stores it opens again at the same
// place with the same bytes, and programs name the sounds they play in their data.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orsk/codec/memorycoding.h"
#include "orsk/filestream/binfileoutputstream.h"
#include "orsk/filestream/filetypes.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/openinputstream.h"
#include "orsk/filestream/ulvofileinputstreambase.h"
#include "orsk/product/factory.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/contentdependencies.h"
#include "sim/demo/democontent.h"
#include "sim/demo/profilecaps.h"
#include "sim/filedata.h"
#include "sim/modelprofiles.h"
#include "orsk/filestream/uspheader.h"
#include "tests/support/memorystreams.h"
#include "tests/support/scratchfolder.h"

using Orsk::FileStream::STypeCode;
using Orsk::Product::CProductBase;
using Orsk::Product::SPartition;

namespace {

// Builds the program's model from the capabilities the profile would report. The result is null
// when the factory creates no model, so the variant is applied only after a check, and SetUp
// asserts on the result.
std::unique_ptr<CProductBase> ModelOf(const Sim::SInstrumentProfile& profile)
{
    Orsk::Product::CFactory factory;
    factory.AllowGenericProduct(true);
    const Orsk::Product::SCaps caps = Sim::Demo::CapsOf(profile);
    std::unique_ptr<CProductBase> model;
    factory.Create(caps, model);
    if (model)
        model->ApplyVariant(profile.variant);
    return model;
}

// Takes each byte as one Latin-1 character, so byte 0xE9 becomes "é" whatever the locale. The
// explicit length keeps the conversion from relying on a terminator.
wxString Latin1(const std::string& text) { return wxString::From8BitData(text.c_str(), text.size()); }

// Names a file in failure messages, for example: Program 0/3 "Tone".
std::string Place(const Sim::SPartitionProfile& partition, const Sim::SPlacedFile& placed)
{
    std::ostringstream out;
    out << partition.name << " " << placed.key.bank << "/" << placed.key.location << " \"" << placed.file.name << "\"";
    return out.str();
}

// True for an empty list of kinds and for a list whose first entry is the any type. Callers then
// skip the match against the list, which would have nothing definite to compare with.
bool TakesAnyKind(const SPartition& partition)
{
    return partition.GetKinds().GetPrimarySpecs().Size() == 0 || partition.GetKinds().GetPrimarySpecs().At(0).GetType().IsAny();
}

// Turns dependencies into text, so that two lists can be compared and printed by what they point
// at. One by place reads 0 1/2 (partition, bank, location); one by name has the quoted name after
// the partition. Other fields, such as the status, do not take part.
std::vector<std::string> Places(const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies)
{
    std::vector<std::string> places;
    for (const auto& dependency : dependencies)
        places.push_back(std::to_string(dependency.partition) + " " +
                         (dependency.depType == Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_NAME
                              ? std::string("\"") + dependency.GetName() + "\""
                              : std::to_string(dependency.bank) + "/" + std::to_string(dependency.location)));
    return places;
}

// Reads bytes 2 and 3 with the high byte first: 0x01 0x39 gives 313. Data of four bytes or fewer
// gives 0, which then fails the comparison with any real version.
uint16_t FormatNumber(const Sim::Bytes& data)
{
    return data.size() > 4 ? static_cast<uint16_t>(data[2] << 8 | data[3]) : 0;
}

// Each test runs once per model key, with a profile, model and scratch folder of its own.
class DemoContent : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        m_profile = Sim::GetModelProfile(GetParam());
        Sim::AddDemoContent(m_profile, GetParam());
        m_model = ModelOf(m_profile);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the model
        // without checking it again.
        ASSERT_TRUE(m_model) << "the program has no model for " << GetParam();
    }

    const SPartition& ModelPartition(const Sim::SPartitionProfile& partition) const
    {
        // Profile and model are matched by partition name, not by index. A name the model lacks
        // shows up as a partition with an empty name, which the first test checks for.
        return m_model->GetPartition(Latin1(partition.name));
    }

    // Looks through the partition's content for the place. An index outside the partitions gives
    // null just as an empty place does, so a bad dependency fails an expectation instead of
    // reading out of range. The pointer leads into m_profile and holds only while the content is
    // not changed.
    const Sim::SStoredFile* FileAt(int32_t partition, int32_t bank, int32_t location) const
    {
        if (partition < 0 || partition >= static_cast<int32_t>(m_profile.partitions.size()))
            return nullptr;
        for (const Sim::SPlacedFile& placed : m_profile.partitions[partition].content) {
            if (placed.key.bank == bank && placed.key.location == location)
                return &placed.file;
        }
        return nullptr;
    }

    // The counterpart of FileAt for dependencies by name. Where names repeat, the first file in
    // content order is returned; the callers only need to know that there is one.
    const Sim::SStoredFile* FileNamed(int32_t partition, const std::string& name) const
    {
        if (partition < 0 || partition >= static_cast<int32_t>(m_profile.partitions.size()))
            return nullptr;
        for (const Sim::SPlacedFile& placed : m_profile.partitions[partition].content) {
            if (placed.file.name == name)
                return &placed.file;
        }
        return nullptr;
    }

    // Fetched as the program stores a file it fetches, then opened as it opens one to send.
    void ExpectSentBackAsFetched(const Sim::SPartitionProfile& partition, const Sim::SPlacedFile& placed)
    {
        const Sim::SStoredFile& file = placed.file;
        // The counter gives every file of a test its own path, f0, f1 and so on, so no round trip
        // reads what an earlier one wrote.
        const wxString path = m_folder.Path(wxString::Format("f%zu", m_written++));
        Orsk::FileStream::CMetaData fetched;
        fetched.SetName(Latin1(file.name));
        fetched.SetType(STypeCode::FromInt(static_cast<int32_t>(file.typeCode)));
        fetched.SetVersion(static_cast<int32_t>(file.fileVersion));
        fetched.SetBank(placed.key.bank);
        fetched.SetLocation(placed.key.location);
        fetched.SetCategory(file.category);
        fetched.SetSize(static_cast<int32_t>(file.size));
        {
            // The stream lives in its own block, so it is closed and destroyed before the same
            // path is opened for reading.
            Orsk::FileStream::CBINFileOutputStream out(path, &fetched, 1);
            out.Write(file.data.data(), file.data.size());
            ASSERT_TRUE(out.Close());
        }
        // Starts empty, so what is compared below comes from the stored file and not from the
        // metadata it was written with.
        Orsk::FileStream::CMetaData sent;
        std::unique_ptr<Orsk::FileStream::CUlvoFileInputStreamBase> in;
        ASSERT_EQ(Orsk::FileStream::OpenInputStream(path, in, &sent, m_model->GetConvert(), false), 0);
        EXPECT_EQ(sent.GetVersion(), static_cast<int32_t>(file.fileVersion));
        EXPECT_EQ(sent.GetCategory(), file.category);
        if (!TakesAnyKind(ModelPartition(partition))) {
            EXPECT_EQ(ModelPartition(partition).GetKinds().GetPrimarySpecs().Match(sent.GetType(), sent.GetVersion()),
                      Orsk::Product::CFileSpecList::FOUND);
        }
        // The model sends it back to where it lay (a free location is any location).
        EXPECT_EQ(sent.GetBank(), placed.key.bank);
        if (sent.GetLocation() >= 0) {
            EXPECT_EQ(sent.GetLocation(), placed.key.location);
        }
        // One byte more than expected: for a 100-byte file the buffer holds 101, so a stream that
        // delivers too much makes the sizes differ instead of being cut to fit. It also keeps the
        // buffer from being empty for an empty file.
        Sim::Bytes payload(file.data.size() + 1);
        in->Read(payload.data(), payload.size());
        payload.resize(in->LastRead());
        // A plain truth check keeps gtest from printing two whole payloads when they differ.
        EXPECT_TRUE(payload == file.data) << "the payload differs";
    }

    Sim::SInstrumentProfile m_profile;
    std::unique_ptr<CProductBase> m_model;
    Sorvel::Test::CScratchFolder m_folder;
    size_t m_written = 0;
};

TEST_P(DemoContent, EveryFileIsOfAKindAndVersionItsPartitionTakesAndReadsAsItsMetadataSays)
{
    for (const Sim::SPartitionProfile& partition : m_profile.partitions) {
        SCOPED_TRACE(partition.name);
        const SPartition& model = ModelPartition(partition);
        // Fatal, because the limits and kinds read from the model below would mean nothing for an
        // unknown partition.
        ASSERT_FALSE(model.GetName().empty()) << "a partition the model does not know";
        EXPECT_GE(partition.content.size(), 3u) << "too few files";
        std::set<int32_t> banks;
        std::set<Sim::SFileKey> keys;
        for (const Sim::SPlacedFile& placed : partition.content) {
            SCOPED_TRACE(Place(partition, placed));
            const Sim::SStoredFile& file = placed.file;
            banks.insert(placed.key.bank);
            // The insertion reports false when the key is already in the set.
            EXPECT_TRUE(keys.insert(placed.key).second) << "two files at one place";
            // Both bank checks are fatal because the next line uses the bank as an index.
            ASSERT_GE(placed.key.bank, 0);
            ASSERT_LT(placed.key.bank, static_cast<int32_t>(partition.banks.size()));
            EXPECT_LT(placed.key.location, static_cast<int32_t>(partition.banks[placed.key.bank].size));
            EXPECT_EQ(file.size, file.data.size());
            // Instrument and model each have a limit, and a name has to fit the tighter one: with
            // 16 and 20, 16 counts.
            EXPECT_LE(file.name.size(), std::min<size_t>(partition.maxNameLength, model.GetNameLimit()));
            const STypeCode type = STypeCode::FromInt(static_cast<int32_t>(file.typeCode));
            if (!TakesAnyKind(model)) {
                EXPECT_EQ(model.GetKinds().GetPrimarySpecs().Match(type, file.fileVersion), Orsk::Product::CFileSpecList::FOUND)
                    << "version " << file.fileVersion;
            }
            // Pedal and pipe sounds start with a piano sound's header too.
            const bool piano = type == Orsk::FileStream::kTypePiano || type == STypeCode(Orsk::FileStream::kExtUSP) ||
                               type == Orsk::FileStream::kTypePedal || type == Orsk::FileStream::kTypePipe;
            if (piano) {
                Sorvel::Test::CMemoryInput data(file.data);
                int version = 0;
                EXPECT_EQ(Orsk::FileStream::ReadUSPVersion(data, &version), 0);
                EXPECT_EQ(version, static_cast<int>(file.fileVersion)) << "the piano header's version";
            } else if (type == Orsk::FileStream::kTypeSample) {
                // Samples are checked by decoding them whole, not only by their header.
                const Orsk::Codec::SMemoryDecoded decoded = Orsk::Codec::DecodeInMemory(file.data);
                EXPECT_EQ(decoded.result, Orsk::Codec::DECODE_SUCCESS);
                EXPECT_EQ(decoded.strokes, 2u);
                // The index packs both numbers into one: category 3 with subcategory 5 is 3 *
                // 65536 + 5 = 196613.
                EXPECT_EQ(decoded.category * 65536 + decoded.subCategory, file.category);
            } else if (!TakesAnyKind(model)) {
                EXPECT_EQ(FormatNumber(file.data), file.fileVersion) << "the image's format number";
            }
            // Sounds, programs and presets name what they play in their data, as the index does.
            const auto named = Sim::DependenciesInData(file.data);
            if (!file.dependencies.empty()) {
                // Fatal, since the next line dereferences the optional. A file without listed
                // dependencies is not checked against its data here.
                ASSERT_TRUE(named.has_value());
                EXPECT_EQ(Places(*named), Places(file.dependencies));
            }
            // Before version 9 the protocol carries a dependency's name only, so programs name
            // their sounds by name; from then on by place.
            const bool byName = m_profile.FileTransferVersion() < 9;
            for (const auto& dependency : file.dependencies) {
                EXPECT_EQ(dependency.depType == Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_NAME, byName)
                    << Places({dependency})[0];
                // The lookup follows the way the profile's version names sounds: by name below 9,
                // by place from 9 on. Either way the file played has to exist in the same demo
                // content.
                EXPECT_NE(byName ? FileNamed(dependency.partition, dependency.GetName())
                                 : FileAt(dependency.partition, dependency.bank, dependency.location),
                          nullptr)
                    << "plays a sound that is not there: " << Places({dependency})[0];
            }
            // The round trip is limited to partitions the model backs up and to the sounds with a
            // piano header, whatever their partition.
            if (model.GetFlags().backedUp || piano)
                ExpectSentBackAsFetched(partition, placed);
        }
        // A partition with a single bank cannot spread its files, so it is left out.
        if (partition.banks.size() > 1) {
            EXPECT_GE(banks.size(), 2u) << "all files in one bank";
        }
    }
}

// Names a user meets: blanks, "#", "_", letters beyond ASCII, "Str/Pad" beside "Str_Pad",
// and in every partition one name as long as it takes.
TEST_P(DemoContent, NamesNeedingCareAreThere)
{
    // These gather over all partitions: one example of each anywhere in the instrument is enough.
    // The longest name, in contrast, is judged for each partition.
    bool blank = false, hash = false, underscore = false, latin1 = false, slashAndUnderscore = false;
    for (const Sim::SPartitionProfile& partition : m_profile.partitions) {
        std::set<std::string> names;
        size_t longest = 0;
        for (const Sim::SPlacedFile& placed : partition.content) {
            const std::string& name = placed.file.name;
            names.insert(name);
            longest = std::max(longest, name.size());
            blank |= name.find(' ') != std::string::npos;
            hash |= name.find('#') != std::string::npos;
            underscore |= name.find('_') != std::string::npos;
            // Without the cast, a signed char would hold 0xE9 as -23 and the comparison with 0xA0
            // would miss it.
            latin1 |= std::any_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) >= 0xA0; });
        }
        // The set belongs to one partition, so both names have to lie in the same one to count.
        slashAndUnderscore |= names.count("Str/Pad") && names.count("Str_Pad");
        EXPECT_EQ(longest, std::min<size_t>(partition.maxNameLength, ModelPartition(partition).GetNameLimit()))
                << partition.name;
    }
    EXPECT_TRUE(blank);
    EXPECT_TRUE(hash);
    EXPECT_TRUE(underscore);
    EXPECT_TRUE(latin1);
    EXPECT_TRUE(slashAndUnderscore);
}

// Where the instrument lets files share a name, the demo holds two files of one name, so a
// user meets them in every transfer; an instrument of a model that keeps one file per name
// never lets them share one.
TEST_P(DemoContent, TwoFilesShareANameWhereThePartitionAllowsIt)
{
    bool anyRepeating = false;
    for (const Sim::SPartitionProfile& partition : m_profile.partitions) {
        SCOPED_TRACE(partition.name);
        std::map<std::string, int> counts;
        for (const Sim::SPlacedFile& placed : partition.content)
            ++counts[placed.file.name];
        const bool twice = std::any_of(counts.begin(), counts.end(), [](const auto& c) { return c.second > 1; });
        const bool repeating = partition.Flag(Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES);
        anyRepeating |= repeating;
        // Checked both ways: a partition with the flag must hold a repeated name, and one without
        // it must hold none.
        EXPECT_EQ(twice, repeating);
        // A repeating partition rules out a model with unique names. The other direction is
        // checked after the loop, and only for instruments with a "Program" partition.
        if (repeating) {
            EXPECT_FALSE(m_model->HasUniqueFileNames());
        }
    }
    const bool hasPrograms = std::any_of(m_profile.partitions.begin(), m_profile.partitions.end(),
                                         [](const Sim::SPartitionProfile& p) { return p.name == "Program"; });
    if (hasPrograms && !m_model->HasUniqueFileNames()) {
        EXPECT_TRUE(anyRepeating) << "a model without unique names, and no partition lets names repeat";
    }
}

// The first page the program shows, the first bank of the programs (or of the first
// partition shown), holds files; and the same profile always gets the same content.
TEST_P(DemoContent, OpensOnAPageWithContentAndIsTheSameEveryTime)
{
    for (const Sim::SPartitionProfile& partition : m_profile.partitions) {
        if (partition.name == "Program") {
            // The index is the distance of the element from the start of the vector. This works
            // because the loop variable is a reference; a copy would have an address elsewhere.
            EXPECT_NE(FileAt(static_cast<int32_t>(&partition - m_profile.partitions.data()), 0, 0), nullptr);
        }
    }
    // Builds a second profile from the same key, so that content depending on chance or on earlier
    // calls would differ from the first.
    Sim::SInstrumentProfile again = Sim::GetModelProfile(GetParam());
    Sim::AddDemoContent(again, GetParam());
    ASSERT_EQ(again.partitions.size(), m_profile.partitions.size());
    for (size_t p = 0; p < again.partitions.size(); ++p) {
        const auto& first = m_profile.partitions[p].content;
        const auto& second = again.partitions[p].content;
        // The sizes have to agree before the files are compared pairwise. The order counts too:
        // the same files in another order fail.
        ASSERT_EQ(first.size(), second.size()) << m_profile.partitions[p].name;
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].key, second[i].key);
            EXPECT_EQ(first[i].file.name, second[i].file.name);
            EXPECT_TRUE(first[i].file.data == second[i].file.data) << first[i].file.name;
        }
    }
}

// Supplies the test parameters. It is called while the tests are registered, before any fixture
// exists, and so uses nothing but the list of profiles.
std::vector<std::string> ModelKeys()
{
    std::vector<std::string> keys;
    for (const Sim::SModelProfile& model : Sim::GetModelProfiles())
        keys.emplace_back(model.key);
    return keys;
}

// A partition whose layout takes sounds from partitions that hold some (a synth's presets,
// a unit's programs) plays them in every file, so that relinking, substituting and bundling
// them have something to carry.
TEST_P(DemoContent, FilesOfALayoutThatTakesSoundsPlayThem)
{
    // A first pass collects the names of partitions that really hold sounds, and the second uses
    // them. This needs two passes because a layout may name a partition that comes later in the
    // profile.
    std::set<wxString> holdingSounds;
    for (const Sim::SPartitionProfile& partition : m_profile.partitions) {
        if (std::any_of(partition.content.begin(), partition.content.end(),
                        [](const Sim::SPlacedFile& placed) { return Sim::IsSoundKind(placed.file.typeCode); }))
            holdingSounds.insert(Latin1(partition.name));
    }
    for (const Sim::SPartitionProfile& partition : m_profile.partitions) {
        const auto& layout = ModelPartition(partition).GetBankLayout();
        bool takesSounds = false;
        for (uint32_t e = 0; e < layout.entryCount; ++e) {
            // A layout that names only partitions without sounds asks nothing of its files: there
            // would be nothing for them to play.
            for (const wxString& name : layout.entries[e].names)
                takesSounds = takesSounds || holdingSounds.count(name) > 0;
        }
        if (!takesSounds)
            continue;
        for (const Sim::SPlacedFile& placed : partition.content)
            EXPECT_FALSE(placed.file.dependencies.empty()) << Place(partition, placed) << " plays no sound";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, DemoContent, testing::ValuesIn(ModelKeys()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Gtest allows letters, digits and underscores in a test name, so a
                             // key like "x-1" becomes "x_1". Keys that differ only in this
                             // character would clash.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
