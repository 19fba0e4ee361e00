// What the virtual instrument reports of a file comes from the file's own data, and what it
// refuses it refuses with a real instrument's status, leaving its content as it was; the
// program's file-transfer client drives it over the loopback link.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "sim/contentdependencies.h"
#include "sim/filedata.h"
#include "sim/instrumentcontent.h"
#include "sim/modelprofiles.h"
#include "sim/partitionfill.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/support/filetransferdriver.h"
#include "tests/support/linkedinstrument.h"

using namespace Tavik::Protocol::FileTransfer;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sim::Bytes;

namespace {

constexpr uint32_t Code(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

void Put(Bytes& data, uint32_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        data.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A piano sound's header: "MUSP", the format code, a checksum, the content code at 22 and
// the minor digit at 26.
Bytes Piano(uint16_t format, uint8_t minor, size_t size = 200)
{
    Bytes data(size, 0x11);
    data[0] = 'M', data[1] = 'U', data[2] = 'S', data[3] = 'P';
    data[4] = static_cast<uint8_t>(format >> 8), data[5] = static_cast<uint8_t>(format);
    data[22] = 0x04, data[23] = 0x50;
    data[26] = minor;
    return data;
}

// A sample container of the variant with its "hdr" section carrying the version and a
// "cat" section the category, laid out as the sample writer lays them out.
Bytes Sample(int variant, uint32_t version, uint8_t category, uint8_t sub)
{
    Bytes data;
    const bool newer = variant >= 3;
    const size_t word = newer ? 4 : 3;
    auto section = [&](uint32_t tag, uint32_t sectionVersion, const Bytes& body) {
        Put(data, tag, newer ? 4 : 3);
        Put(data, sectionVersion, newer ? 4 : 2);
        Bytes padded = body;
        while ((data.size() + 4 + padded.size()) % word)
            padded.push_back(0);
        Put(data, static_cast<uint32_t>(padded.size()), 4);
        data.insert(data.end(), padded.begin(), padded.end());
    };
    if (newer)
        section(Code("USMP"), variant == 4 ? 40 : 30, {0, 2, 0, 12});
    else
        section(0x554453, variant == 2 ? 11 : 8, {});
    Bytes common;
    if (newer) {
        Put(common, 1, 1), Put(common, 7, 2), Put(common, 0, 3);
    } else {
        Put(common, 0, 3), Put(common, 0, 3);
    }
    Put(common, version, 3);
    common.resize(newer ? 109 : 111);
    section(0x686472, variant + 7, common);
    if (variant >= 2)
        section(0x636174, newer ? 7 : 5, {category, sub, 0, 0, 0, 0, 0, 0});
    section(0x6D6170, 21, Bytes(40, 0x22));
    return data;
}

Bytes Cut(Bytes data, size_t size)
{
    data.resize(size);
    return data;
}

Bytes Program(uint16_t format)
{
    Bytes data(64, 0x33);
    data[2] = static_cast<uint8_t>(format >> 8);
    data[3] = static_cast<uint8_t>(format);
    return data;
}

TEST(FileData, ReadsWhatTheDataCarries)
{
    struct SCase {
        const char* what;
        uint32_t type;
        Bytes data;
        std::optional<uint32_t> version;
        std::optional<int32_t> category;
    };
    const SCase cases[] = {
        {"a format-5 piano", Code("upno"), Piano(0x0450, 1), 510, std::nullopt},
        {"a format-6 piano", Code("upno"), Piano(0x0464, 0), 600, std::nullopt},
        {"a format-4 piano in the older kind", Code("usp\0"), Piano(0x0440, 2), 420, std::nullopt},
        {"a piano of a format without a number", Code("upno"), Piano(0x0425, 1), std::nullopt, std::nullopt},
        {"a piano cut inside its header", Code("upno"), Piano(0x0450, 1, 100), std::nullopt, std::nullopt},
        {"filler bytes as a piano", Code("upno"), Bytes(4096, 0x55), std::nullopt, std::nullopt},
        {"a format-4 sample", Code("usmp"), Sample(4, 12, 5, 2), 412, 5 << 16 | 2},
        {"a format-3 sample", Code("usmp"), Sample(3, 7, 10, 0), 307, 10 << 16},
        {"a format-2 sample", Code("usmp"), Sample(2, 3, 1, 1), 203, 1 << 16 | 1},
        {"a format-1 sample", Code("usmp"), Sample(1, 0, 0, 0), 8, 14 << 16},
        {"filler bytes as a sample", Code("usmp"), Bytes(4096, 0x55), std::nullopt, std::nullopt},
        {"a sample cut inside its sections", Code("usmp"), Cut(Sample(4, 12, 5, 2), 40), std::nullopt, std::nullopt},
        {"a program of format 3.13", Code("ub4p"), Program(313), 313, std::nullopt},
        {"a program of three bytes", Code("ub4p"), Cut(Program(313), 3), std::nullopt, std::nullopt},
    };
    for (const SCase& c : cases) {
        const Sim::SFileFacts facts = Sim::ReadFileFacts(c.type, c.data);
        EXPECT_EQ(facts.version, c.version) << c.what;
        EXPECT_EQ(facts.category, c.category) << c.what;
    }
    const std::vector<SDepSpec> named = {SDepSpec(0, 1, 2), SDepSpec(3, 0, 5)};
    const auto facts = Sim::ReadFileFacts(Code("ub4p"), Sim::WithDependencies(Program(602), named));
    EXPECT_EQ(facts.version, 602u);
    ASSERT_TRUE(facts.dependencies);
    ASSERT_EQ(facts.dependencies->size(), 2u);
    EXPECT_EQ((*facts.dependencies)[1].location, 5);
    EXPECT_FALSE(Sim::ReadFileFacts(Code("upno"), Sim::WithDependencies(Piano(0x0450, 0), named)).dependencies)
        << "a sound names no sounds";
}

// The generic instrument with its sample library taking format-4 samples and programs of one
// kind, as a model's partitions do.
constexpr int32_t kSamplesPartition = 0;
constexpr int32_t kProgramsPartition = 1;

Sim::SInstrumentProfile StrictProfile()
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    profile.partitions[kSamplesPartition].kinds = {{Code("usmp"), 400, 499}};
    // Small enough that a file larger than it costs the tests little.
    profile.partitions[kSamplesPartition].blockCount = 64;
    profile.partitions[kProgramsPartition].kinds = {{Code("ub4p")}};
    profile.partitions[kSamplesPartition].content.push_back({{0, 0}, {}});
    Sim::SStoredFile& kept = profile.partitions[kSamplesPartition].content.back().file;
    kept.name = "Kept";
    kept.typeCode = Code("usmp");
    kept.fileVersion = 401;
    kept.data = Sample(4, 1, 2, 0);
    kept.size = static_cast<uint32_t>(kept.data.size());
    return profile;
}

// A program's dependency block gives back every entry written into it, whatever its size
// and numbers; one entry too many or a place past 255 was cut to a byte before, so the
// program read back played other sounds or fewer. A relink puts the new list in place of
// the old block and keeps the program's own bytes.
TEST(ContentDependencies, GivesBackEveryEntryAndReplacesItsBlock)
{
    auto places = [](size_t count, int32_t bank, int32_t location) {
        std::vector<SDepSpec> entries;
        for (size_t i = 0; i < count; ++i)
            entries.emplace_back(2, bank, location + static_cast<int32_t>(i));
        return entries;
    };
    auto names = [](size_t count, size_t length) {
        std::vector<SDepSpec> entries;
        for (size_t i = 0; i < count; ++i) {
            SDepSpec entry;
            entry.status = SDepSpec::STATUS_PRESENT;
            entry.partition = 3;
            const std::string number = std::to_string(i);
            entry.SetName((std::string(length - number.size(), '\xE9') + number).c_str());
            entries.push_back(entry);
        }
        return entries;
    };
    struct SCase {
        const char* what;
        std::vector<SDepSpec> entries;
    };
    const SCase cases[] = {
        {"no sound", {}},
        {"a few places", places(3, 1, 4)},
        {"255 places", places(255, 0, 0)},
        {"256 places", places(256, 0, 0)},
        {"a bank past 255", places(1, 300, 2)},
        {"a location past 255", places(2, 0, 254)},
        {"a place not given", places(1, -1, -1)},
        {"a few names", names(3, 9)},
        {"256 names", names(256, 4)},
        {"names longer than 64 KB in all", names(600, 127)},
    };
    const Bytes program = Program(313);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto listed = [](const std::vector<SDepSpec>& entries) {
            std::vector<std::string> shown;
            for (const SDepSpec& entry : entries)
                shown.push_back(std::to_string(entry.depType) + " " + std::to_string(entry.partition) + " " +
                                std::to_string(entry.bank) + "/" + std::to_string(entry.location) + " " +
                                entry.GetName());
            return shown;
        };
        Bytes data = Sim::WithDependencies(program, c.entries);
        const auto read = Sim::DependenciesInData(data);
        ASSERT_TRUE(read);
        EXPECT_EQ(listed(*read), listed(c.entries));

        const std::vector<SDepSpec> relinked = {SDepSpec(2, 7, 9)};
        ASSERT_TRUE(Sim::ReplaceDependenciesInData(data, relinked));
        EXPECT_EQ(data, Sim::WithDependencies(program, relinked));
    }
    Bytes plain = Program(313);
    EXPECT_FALSE(Sim::ReplaceDependenciesInData(plain, {SDepSpec(2, 7, 9)}));
    EXPECT_EQ(plain, Program(313)) << "data without a block stays as it was";
    Bytes cut = Sim::WithDependencies(Program(313), places(300, 0, 0));
    cut.erase(cut.begin(), cut.begin() + 100);
    EXPECT_FALSE(Sim::DependenciesInData(cut)) << "a block longer than its data";
}

class CListing : public Sorvel::Test::CFileTransferDriver {
public:
    using CFileTransferDriver::CFileTransferDriver;
    void OnPartitionState(EStatus status, const Orsk::Protocol::FileTransfer::CFileMap& files,
                          const Orsk::Protocol::FileTransfer::SPartitionInfo&, const wxString&) override
    {
        m_status = status;
        for (const auto& [location, file] : files)
            m_listed[{location.bank, location.location}] = file->GetName().ToStdString();
    }
    int m_status = -1;
    std::map<Sim::SFileKey, std::string> m_listed;
};

class InstrumentTruth : public testing::Test {
protected:
    explicit InstrumentTruth(Sim::SInstrumentProfile profile = StrictProfile())
        : m_link(std::move(profile)), m_driver(&m_link.m_port, 10)
    {
        EXPECT_TRUE(m_link.Plug());
        EXPECT_TRUE(m_driver.AwaitIdle());
        EXPECT_EQ(m_driver.ListPartitions().size(), static_cast<size_t>(Content().PartitionCount()));
    }

    bool Begin(int32_t partition) { return m_driver.Run(m_driver.Client().Begin(partition)); }
    Sim::CInstrumentContent& Content() { return m_link.m_instrument.Content(); }
    // Name, kind, version, category, status and bytes of every file of the partition.
    std::map<Sim::SFileKey, std::string> Snapshot(int32_t partition)
    {
        std::map<Sim::SFileKey, std::string> files;
        for (const auto& [key, file] : Content().Files(partition))
            files[key] = file.name + " " + std::to_string(file.typeCode) + " " + std::to_string(file.fileVersion) + " " +
                         std::to_string(file.category) + " " + std::to_string(file.fileStatus) + " " +
                         std::to_string(file.Crc());
        return files;
    }

    Sorvel::Test::CLinkedInstrument m_link;
    CListing m_driver;
};

TEST_F(InstrumentTruth, AFileWrittenReportsWhatItsDataCarries)
{
    ASSERT_TRUE(Begin(kSamplesPartition));
    const auto written = m_driver.Download(SFileLocation(kSamplesPartition, 1, 3), Sample(4, 23, 7, 1), "Str_Pad #2");
    ASSERT_EQ(written.status, 0) << written.text;
    const Sim::SStoredFile* sample = Content().Find(kSamplesPartition, {1, 3});
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->fileVersion, 423u);
    EXPECT_EQ(sample->category, 7 << 16 | 1);

    ASSERT_TRUE(m_driver.Run(m_driver.Client().End(kSamplesPartition)));
    ASSERT_TRUE(Begin(kProgramsPartition));
    m_driver.SetDownloadKind("ub4p");
    const std::vector<SDepSpec> sounds = {SDepSpec(kSamplesPartition, 1, 3)};
    ASSERT_EQ(m_driver.Download(SFileLocation(kProgramsPartition, 0, 0), Sim::WithDependencies(Program(313), sounds), "Pad").status,
              0);
    const Sim::SStoredFile* program = Content().Find(kProgramsPartition, {0, 0});
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->fileVersion, 313u);
    ASSERT_EQ(program->dependencies.size(), 1u);
    EXPECT_EQ(program->dependencies[0].location, 3);
    EXPECT_TRUE(m_link.m_instrument.Violations().empty());
}

// Each refusal answers the status a real instrument sends and leaves the partition as it
// was: the client deletes what a refused write left.
TEST_F(InstrumentTruth, RefusesWhatThePartitionCannotTake)
{
    struct SCase {
        const char* what;
        int32_t partition;
        const char* kind;
        SFileLocation place;
        Bytes data;
        std::string name;
        int32_t status;
    };
    const std::string longest(32, 'n');
    const Sim::SPartitionProfile& samples = Content().Layout(kSamplesPartition);
    const size_t wholePartition = size_t{samples.blockCount} * samples.eraseBlockSize;
    const SCase cases[] = {
        {"a kind the partition does not take", kSamplesPartition, "upno", {kSamplesPartition, 0, 1}, Piano(0x0450, 0), "Grand",
         STATUS_NOT_SUPPORTED},
        {"a version the partition does not take", kSamplesPartition, "usmp", {kSamplesPartition, 0, 1}, Sample(3, 1, 0, 0), "Old",
         STATUS_NOT_SUPPORTED},
        {"a name one character too long", kSamplesPartition, "usmp", {kSamplesPartition, 0, 1}, Sample(4, 1, 0, 0), longest + "x",
         STATUS_FILE_CREATE_ERROR},
        {"a name with a control character", kSamplesPartition, "usmp", {kSamplesPartition, 0, 1}, Sample(4, 1, 0, 0), "Tab\there",
         STATUS_FILE_CREATE_ERROR},
        {"a location outside the bank", kSamplesPartition, "usmp", {kSamplesPartition, 0, 32}, Sample(4, 1, 0, 0), "Far",
         STATUS_FILE_CREATE_ERROR},
        {"a bank the partition does not have", kSamplesPartition, "usmp", {kSamplesPartition, 40, 0}, Sample(4, 1, 0, 0), "Far",
         STATUS_FILE_CREATE_ERROR},
        {"piano bytes sent as a sample", kSamplesPartition, "usmp", {kSamplesPartition, 0, 1}, Piano(0x0450, 0), "Grand",
         STATUS_NOT_SUPPORTED},
        {"a sample whose header is not a sample's", kSamplesPartition, "usmp", {kSamplesPartition, 0, 1}, Bytes(4096, 0x55), "Noise",
         STATUS_NOT_SUPPORTED},
        {"a sample cut inside its sections", kSamplesPartition, "usmp", {kSamplesPartition, 0, 1}, Cut(Sample(4, 1, 0, 0), 40), "Cut",
         STATUS_NOT_SUPPORTED},
        {"a sample larger than the free space", kSamplesPartition, "usmp", {kSamplesPartition, 0, 1}, Bytes(wholePartition, 0x55),
         "Huge", STATUS_FFS_NOT_ENOUGH_SPACE},
        {"two files of one name where names are unique", kSamplesPartition, "usmp", {kSamplesPartition, 0, 1}, Sample(4, 1, 0, 0),
         "Kept", STATUS_FILE_EXISTS},
        {"a program of another model", kProgramsPartition, "ub3f", {kProgramsPartition, 0, 1}, Program(313), "Other",
         STATUS_NOT_SUPPORTED},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (m_driver.Client().GetCurrentPartition() != c.partition) {
            if (m_driver.Client().GetCurrentPartition() >= 0) {
                ASSERT_TRUE(m_driver.Run(m_driver.Client().End(m_driver.Client().GetCurrentPartition())));
            }
            ASSERT_TRUE(Begin(c.partition));
        }
        const auto before = Snapshot(c.partition);
        m_driver.SetDownloadKind(c.kind);
        const auto outcome = m_driver.Download(c.place, c.data, c.name);
        EXPECT_NE(outcome.status, 0);
        // The file system's own codes reach the user in words.
        const wxString reason = c.status == STATUS_FFS_NOT_ENOUGH_SPACE ? wxString("Not enough space") : wxString(StatusText(c.status));
        EXPECT_NE(outcome.text.Find(reason), wxNOT_FOUND) << outcome.text;
        m_driver.Recover();
        EXPECT_EQ(Snapshot(c.partition), before);
    }
    // The longest name it takes still goes in.
    m_driver.SetDownloadKind("ub4p");
    EXPECT_EQ(m_driver.Download({kProgramsPartition, 0, 2}, Program(313), std::string(16, 'n')).status, 0);
    EXPECT_TRUE(m_link.m_instrument.Violations().empty());
}

// A partition of ten thousand files, listed whole by the program's client.
Sim::SInstrumentProfile TenThousandFiles()
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    Sim::MakeRoomFor(profile.partitions[kSamplesPartition], 10000, 4096);
    EXPECT_EQ(Sim::AddFiles(profile.partitions[kSamplesPartition], 10000, 64, Code("usmp"), "Sound"), 10000u);
    return profile;
}

class LargePartition : public InstrumentTruth {
protected:
    LargePartition() : InstrumentTruth(TenThousandFiles()) {}
};

TEST_F(LargePartition, IsListedWhole)
{
    ASSERT_TRUE(Begin(kSamplesPartition));
    ASSERT_TRUE(m_driver.Run(m_driver.Client().QueryPartitionStateAndFileList(kSamplesPartition), 60000));
    EXPECT_EQ(m_driver.m_status, 0);
    std::map<Sim::SFileKey, std::string> expected;
    for (const auto& [key, file] : Content().Files(kSamplesPartition))
        expected[key] = file.name;
    ASSERT_EQ(expected.size(), 10000u);
    EXPECT_EQ(m_driver.m_listed.size(), expected.size());
    EXPECT_TRUE(m_driver.m_listed == expected) << "the list differs from what the instrument holds";
}

// A partition full to its last block takes no further byte.
Sim::SInstrumentProfile FullProfile()
{
    Sim::SInstrumentProfile profile = StrictProfile();
    Sim::SPartitionProfile& samples = profile.partitions[kSamplesPartition];
    samples.blockCount = 12;
    EXPECT_TRUE(Sim::FillToLastBlock(samples, Code("usmp"), "Everything"));
    EXPECT_EQ(Sim::FreeBlocks(samples), 0u);
    return profile;
}

class FullPartition : public InstrumentTruth {
protected:
    FullPartition() : InstrumentTruth(FullProfile()) {}
};

TEST_F(FullPartition, RefusesTheNextWriteAndKeepsEverything)
{
    ASSERT_TRUE(Begin(kSamplesPartition));
    const auto before = Snapshot(kSamplesPartition);
    const auto usage = Content().Usage(kSamplesPartition);
    EXPECT_EQ(usage[1], 0u) << "no free block";
    const auto outcome = m_driver.Download(SFileLocation(kSamplesPartition, 2, 0), Sample(4, 1, 0, 0), "One more");
    // The instrument's own code for a full file system reaches the user in words.
    EXPECT_NE(outcome.text.Find("Not enough space"), wxNOT_FOUND) << outcome.text;
    EXPECT_EQ(Snapshot(kSamplesPartition), before);
    EXPECT_EQ(Content().Usage(kSamplesPartition), usage);
}

// The newest units compare times on their sample and free-form partitions, so that a restore
// can leave in place what did not change; the program's client must see that in the list.
TEST(ModelTimeCompare, TheClientSeesItOnTheNewestUnitsSoundPartitions)
{
    struct SCase {
        const char* model;
        const char* partition;
        bool compared;
    };
    const SCase cases[] = {
        {"brallo4", "Samp Lib", true},  {"brallo4", "Samp Lib (Native)", true}, {"brallo4", "Program", false},
        {"fennik6", "Samp Lib", true},  {"fennik6", "Piano (Native)", true},     {"fennik6", "Piano", false},
        {"lunder5", "Samp Lib", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.partition);
        Sorvel::Test::CLinkedInstrument link(Sim::GetModelProfile(c.model));
        Sorvel::Test::CFileTransferDriver driver(&link.m_port, 10);
        ASSERT_TRUE(link.Plug());
        ASSERT_TRUE(driver.AwaitIdle());
        const std::vector<wxString> names = driver.ListPartitions();
        const auto found = std::find(names.begin(), names.end(), wxString(c.partition));
        ASSERT_NE(found, names.end());
        const auto& info = driver.Client().GetPartitionInfo(static_cast<int>(found - names.begin()));
        EXPECT_EQ(info.HasFlag(Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_TIME_COMPARE), c.compared);
    }
}

} // namespace

namespace {

class CDependencyReader : public CListing {
public:
    using CListing::CListing;
    void OnGetDependency(EStatus status, const SFileLocation&, const std::vector<SDepSpec>& dependencies,
                         const wxString&) override
    {
        m_status = status;
        m_dependencies = dependencies;
    }
    std::optional<EStatus> m_status;
    std::vector<SDepSpec> m_dependencies;
};

SDepSpec ByName(int32_t partition, const char* name)
{
    SDepSpec entry;
    entry.status = SDepSpec::STATUS_PRESENT;
    entry.partition = partition;
    entry.SetName(name);
    return entry;
}

// One entry as the reply carried it: status, partition, how it is found and what it names.
std::string Shown(const SDepSpec& entry)
{
    return std::to_string(entry.status) + " " + std::to_string(entry.partition) + " " +
           (entry.depType == SDepSpec::DEP_BY_NAME ? std::string("name \"") + entry.GetName() + "\""
                                                   : "place " + std::to_string(entry.bank) + "/" +
                                                         std::to_string(entry.location));
}

} // namespace

// A program written by the program names its sound in the form its instrument's protocol
// carries; the instrument resolves it against what it holds when asked, and after a relink
// request reports what the request named.
TEST(DependencyReply, CarriesTheFormOfTheInstrumentsVersion)
{
    struct SCase {
        int version;
        SDepSpec written;
        SDepSpec relinked;
        std::string reported, afterDelete, afterRelink;
    };
    const SCase cases[] = {
        {7, ByName(kSamplesPartition, "Warm Str #1"), ByName(kSamplesPartition, "Kept"), "0 0 name \"Warm Str #1\"",
         "1 0 name \"Warm Str #1\"", "0 0 name \"Kept\""},
        {8, ByName(kSamplesPartition, "Warm Str #1"), ByName(kSamplesPartition, "Kept"), "0 0 name \"Warm Str #1\"",
         "1 0 name \"Warm Str #1\"", "0 0 name \"Kept\""},
        {10, SDepSpec(kSamplesPartition, 1, 3), SDepSpec(kSamplesPartition, 0, 0), "0 0 place 1/3", "1 0 place 1/3", "0 0 place 0/0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("file-transfer version " + std::to_string(c.version));
        Sim::SInstrumentProfile profile = StrictProfile();
        profile.slots[12].version = static_cast<uint8_t>(c.version);
        Sorvel::Test::CLinkedInstrument link(std::move(profile));
        CDependencyReader driver(&link.m_port, c.version);
        ASSERT_TRUE(link.Plug());
        ASSERT_TRUE(driver.AwaitIdle());
        driver.ListPartitions();
        ASSERT_TRUE(driver.Run(driver.Client().Begin(kSamplesPartition)));
        ASSERT_EQ(driver.Download(SFileLocation(kSamplesPartition, 1, 3), Sample(4, 23, 7, 1), "Warm Str #1").status, 0);
        ASSERT_TRUE(driver.Run(driver.Client().End(kSamplesPartition)));
        ASSERT_TRUE(driver.Run(driver.Client().Begin(kProgramsPartition)));
        driver.SetDownloadKind("ub4p");
        const SFileLocation program(kProgramsPartition, 0, 0);
        ASSERT_EQ(driver.Download(program, Sim::WithDependencies(Program(313), {c.written}), "Pad").status, 0);
        const auto reply = [&] {
            driver.m_dependencies.clear();
            EXPECT_TRUE(driver.Run(driver.Client().GetDependency(program)));
            EXPECT_EQ(driver.m_status, CListing::STATUS_DONE);
            return driver.m_dependencies.empty() ? std::string("nothing") : Shown(driver.m_dependencies[0]);
        };
        EXPECT_EQ(reply(), c.reported);
        link.m_instrument.Content().Remove(kSamplesPartition, {1, 3});
        EXPECT_EQ(reply(), c.afterDelete);
        ASSERT_TRUE(driver.Run(driver.Client().SetDependency(program, {c.relinked})));
        EXPECT_EQ(reply(), c.afterRelink);
        // Fetched and written to another instrument, the relinked program plays the same sounds.
        Bytes uploaded;
        ASSERT_EQ(driver.Upload(program, uploaded).status, 0);
        const auto carried = Sim::DependenciesInData(uploaded);
        ASSERT_TRUE(carried);
        ASSERT_EQ(carried->size(), 1u);
        EXPECT_EQ(Shown((*carried)[0]), c.afterRelink) << "the program's data";
        EXPECT_TRUE(link.m_instrument.Violations().empty());
    }
}
