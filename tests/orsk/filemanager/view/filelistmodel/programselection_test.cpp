// What the programs selected in the panes use: one entry per file named, however many
// programs name it, held while any partition's selection still names it.
#include <gtest/gtest.h>

#include <memory>

#include "orsk/filemanager/view/filelistmodel/programselection.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using SDepSpec = CProgramSelection::SDepSpec;

namespace {

SDepSpec ByName(int partition, const char* name)
{
    SDepSpec spec;
    spec.depType = SDepSpec::DEP_BY_NAME;
    spec.partition = partition;
    spec.SetName(name);
    return spec;
}

SDepSpec ByPlace(int partition, int bank, int location)
{
    SDepSpec spec;
    spec.depType = SDepSpec::DEP_BY_LOCATION;
    spec.partition = partition;
    spec.bank = bank;
    spec.location = location;
    return spec;
}

std::unique_ptr<CFile> Program(int location, std::vector<SDepSpec> uses, int status = CFile::DEPENDENCIES_VALID)
{
    auto program = std::make_unique<CFile>(SFileLocation(2, 0, location));
    program->GetDependencies() = std::move(uses);
    program->SetDependencyStatus(status);
    return program;
}

std::unique_ptr<CFile> Sample(const char* name, int bank, int location)
{
    auto sample = std::make_unique<CFile>(SFileLocation(1, bank, location));
    sample->SetName(wxString::FromUTF8(name));
    return sample;
}

class ProgramSelection : public testing::Test {
protected:
    void TearDown() override { record.Clear(); }
    CProgramSelection& record = CProgramSelection::Get();
};

} // namespace

TEST_F(ProgramSelection, NamesEachUsedFileOnceByNameOrPlace)
{
    const auto grand = Program(0, {ByName(1, "Grand #1"), ByPlace(1, 0, 5), ByName(1, "Gr\xE4nd_2")});
    const auto upright = Program(1, {ByName(1, "Grand #1"), ByPlace(1, 0, 5), ByName(3, "Grand #1")});
    // Entries that cannot name a file, and a program whose entries are not known.
    const auto odd = Program(2, {ByName(-1, "Lost"), ByName(1, ""), ByPlace(1, -1, 3)});
    const auto unread = Program(3, {ByName(1, "Unread")}, CFile::DEPENDENCIES_VALID + 1);
    record.Update(2, {grand.get(), upright.get(), odd.get(), unread.get(), nullptr});
    EXPECT_EQ(record.GetEntries().size(), 4u);

    const struct {
        const char* name;
        int bank;
        int location;
        bool named;
    } cases[] = {
        {"Grand #1", 3, 9, true},          // by name, wherever it is
        {"Gr\xC3\xA4nd_2", 0, 1, true},    // named in the instrument's own encoding
        {"Anything", 0, 5, true},          // by place, whatever its name
        {"Grand #", 0, 6, false},          // a name's beginning is not the name
        {"Unread", 0, 7, false},
        {"Lost", 0, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(record.Names(*Sample(c.name, c.bank, c.location)), c.named) << c.name;
}

TEST_F(ProgramSelection, AnEntryStaysWhileAnyPartitionSelectsWhatNamesIt)
{
    const auto inPrograms = Program(0, {ByName(1, "Shared"), ByName(1, "Programs only")});
    const auto inPresets = Program(1, {ByName(1, "Shared")});
    record.Update(2, {inPrograms.get()});
    record.Update(4, {inPresets.get()});
    ASSERT_EQ(record.GetEntries().size(), 2u);
    EXPECT_EQ(record.GetEntries().front().partitions, (std::set<int>{2, 4}));

    record.Update(2, {});
    EXPECT_TRUE(record.Names(*Sample("Shared", 0, 0)));
    EXPECT_FALSE(record.Names(*Sample("Programs only", 0, 1)));
    record.Update(4, {});
    EXPECT_TRUE(record.GetEntries().empty());
    EXPECT_FALSE(record.Names(*Sample("Shared", 0, 0)));

    // A partition that selects the same programs again adds no second entry.
    record.Update(2, {inPrograms.get()});
    record.Update(2, {inPrograms.get(), inPresets.get()});
    EXPECT_EQ(record.GetEntries().size(), 2u);
}
