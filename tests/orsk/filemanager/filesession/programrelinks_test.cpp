// The lists the file manager writes after a move, a swap or a rename of a sound: each
// program whose list it has read follows the sound to its new place or name, and nothing
// else is written.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/orsk/filemanager/filesession/filemanagerfixture.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::CFileManagerTestAccess;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using SDepSpec = ICommand::SDepSpec;

namespace {

class ProgramRelinks : public CProgramPartitionTest {
protected:
    const int piano = f.Find(wxS("Piano"));

    SDepSpec ByPlace(int bank, int location, const char* name) const
    {
        SDepSpec entry(piano, bank, location);
        entry.SetName(name);
        return entry;
    }
    SDepSpec ByName(const char* name) const
    {
        SDepSpec entry(piano, -1, -1);
        entry.depType = SDepSpec::DEP_BY_NAME;
        entry.SetName(name);
        return entry;
    }

    // Pianos "Grand" at 0/0 and "Upright" at 0/1; programs playing them by place and by name,
    // and one whose list the session never read.
    void Fill(CFileManagerFixture& g) const
    {
        g.PutFile({piano, 0, 0}, wxS("Grand"));
        g.PutFile({piano, 0, 1}, wxS("Upright"));
        const std::vector<std::vector<SDepSpec>> lists = {
            {ByPlace(0, 0, "Grand")},
            {ByName("Grand")},
            {ByPlace(0, 1, "Upright"), ByName("Upright")},
            {ByPlace(0, 0, "Grand")},
        };
        for (int l = 0; l < static_cast<int>(lists.size()); ++l) {
            g.PutFile(At(0, l), wxString::Format(wxS("P%d"), l));
            const int32_t status = l == 3 ? CFile::DEPENDENCIES_NOT_FETCHED : CFile::DEPENDENCIES_VALID;
            g.Live(program).SetDependencies(At(0, l), status, lists[static_cast<size_t>(l)]);
        }
    }

    // Each list the plan writes: "bank/location: entry, entry", an entry as "bank/location name"
    // by place and "name" by name.
    static std::vector<std::string> Written(CFileManager& manager)
    {
        std::vector<std::string> written;
        const Orsk::FileManager::Queue::CEntryQueue* queue = CFileManagerTestAccess::GetQueue(manager);
        for (size_t i = 0; queue && i < queue->Size(); ++i) {
            const auto* set = dynamic_cast<const Orsk::FileManager::Queue::CSetDependency*>(queue->At(i));
            if (!set)
                continue;
            const auto place = [](int32_t bank, int32_t location) {
                return std::to_string(bank) + "/" + std::to_string(location);
            };
            std::string line = place(set->GetLocation().bank, set->GetLocation().location) + ":";
            for (const SDepSpec& entry : set->GetDependencies())
                line += entry.depType == SDepSpec::DEP_BY_LOCATION
                            ? " " + place(entry.bank, entry.location) + " " + entry.GetName()
                            : std::string(" ") + entry.GetName();
            written.push_back(line);
        }
        return written;
    }
};

} // namespace

TEST_F(ProgramRelinks, FollowTheSoundAndOnlyIt)
{
    struct SCase {
        const char* what;
        std::function<ICommand::EResult(CFileManager&)> command;
        std::vector<std::string> written;
    };
    const auto names = [](const char* name) {
        wxArrayString one;
        one.Add(name);
        return one;
    };
    const SCase cases[] = {
        {"a move: the place follows, the name stays",
         [&](CFileManager& m) { return m.Move({{piano, 0, 0}}, {{piano, 0, 5}}); }, {"0/0: 0/5 Grand"}},
        {"a swap: each place follows its own file once",
         [&](CFileManager& m) { return m.Swap({{piano, 0, 0}}, {{piano, 0, 1}}); },
         {"0/0: 0/1 Grand", "0/2: 0/0 Upright Upright"}},
        {"a swap with an empty place", [&](CFileManager& m) { return m.Swap({{piano, 0, 1}}, {{piano, 0, 7}}); },
         {"0/2: 0/7 Upright Upright"}},
        {"a rename: by name and the name of the place",
         [&](CFileManager& m) { return m.SetFileProps(ICommand::PROPS_RENAME, {{piano, 0, 0}}, names("Concert"), {}); },
         {"0/0: 0/0 Concert", "0/1: Concert"}},
        {"a category alone changes no list",
         [&](CFileManager& m) { return m.SetFileProps(ICommand::PROPS_CATEGORY, {{piano, 0, 0}}, {}, {3}); }, {}},
        {"a program moved itself is not written",
         [&](CFileManager& m) { return m.Move({At(0, 0)}, {At(1, 0)}); }, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFileManagerFixture g;
        Fill(g);
        ASSERT_EQ(c.command(g.Manager()), ICommand::RESULT_SUCCESS);
        EXPECT_EQ(Written(g.Manager()), c.written);
    }
}

// With two pianos of one name, programs that name it find the first: renaming the second
// leaves them playing the first.
TEST_F(ProgramRelinks, ARenameOfTheSecondOfTwoSameNamedSoundsLeavesTheNameToTheFirst)
{
    for (const bool second : {true, false}) {
        SCOPED_TRACE(second ? "the second renamed" : "the first renamed");
        CFileManagerFixture g;
        g.SetFlag(piano, SPartitionInfo::FLAG_DUPLICATE_NAMES, true);
        g.PutFile({piano, 0, 0}, wxS("Grand"));
        g.PutFile({piano, 0, 4}, wxS("Grand"));
        g.PutFile(At(0, 0), wxS("P0"));
        g.Live(program).SetDependencies(At(0, 0), CFile::DEPENDENCIES_VALID, {ByName("Grand")});
        const SFileLocation renamed{piano, 0, second ? 4 : 0};
        wxArrayString names;
        names.Add(wxS("Concert"));
        ASSERT_EQ(g.Manager().SetFileProps(ICommand::PROPS_RENAME, {renamed}, names, {}), ICommand::RESULT_SUCCESS);
        EXPECT_EQ(Written(g.Manager()), second ? std::vector<std::string>{} : std::vector<std::string>{"0/0: Concert"});
    }
}
