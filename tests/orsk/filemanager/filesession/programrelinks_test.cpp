// The lists the file manager writes after a move, a swap or a rename of a sound: each
// program whose list it has read follows the sound to its new place or name, and nothing
// else is written.
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/util/transfercheck/unreadusers.h"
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

// Programs that name a sound play the first file of its name. A move or swap that puts the
// sound behind another of its name, or another in front of it, points them at the sound's
// place; where entries by place cannot be written, or some programs cannot be read, it is
// refused and nothing is planned.
TEST_F(ProgramRelinks, AMovePastASameNamedSoundKeepsItsProgramsOnIt)
{
    struct SCase {
        const char* what;
        std::function<ICommand::EResult(CFileManager&)> command;
        std::vector<std::string> written;  // empty with refused: nothing planned
        bool refused = false;
    };
    // "Grand" at 0/2 is the one programs play; another "Grand" at 0/4, "Upright" at 0/6.
    const SCase cases[] = {
        {"moved behind its namesake", [&](CFileManager& m) { return m.Move({{piano, 0, 2}}, {{piano, 0, 7}}); },
         {"0/0: 0/7 Grand"}},
        {"its namesake moved in front", [&](CFileManager& m) { return m.Move({{piano, 0, 4}}, {{piano, 0, 1}}); },
         {"0/0: 0/2 Grand"}},
        {"moved and still first", [&](CFileManager& m) { return m.Move({{piano, 0, 2}}, {{piano, 0, 3}}); }, {}},
        {"swapped with its namesake", [&](CFileManager& m) { return m.Swap({{piano, 0, 2}}, {{piano, 0, 4}}); },
         {"0/0: 0/4 Grand"}},
        {"swapped behind its namesake", [&](CFileManager& m) { return m.Swap({{piano, 0, 2}}, {{piano, 0, 6}}); },
         {"0/0: 0/6 Grand"}},
    };
    for (const int version : {10, 8}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", protocol " + std::to_string(version));
            CFileManagerFixture g;
            g.m_client->SetProtocolVersion(version);
            g.SetFlag(piano, SPartitionInfo::FLAG_DUPLICATE_NAMES, true);
            g.PutFile({piano, 0, 2}, wxS("Grand"));
            g.PutFile({piano, 0, 4}, wxS("Grand"));
            g.PutFile({piano, 0, 6}, wxS("Upright"));
            g.PutFile(At(0, 0), wxS("P0"));
            g.Live(program).SetDependencies(At(0, 0), CFile::DEPENDENCIES_VALID, {ByName("Grand")});
            const bool refused = version < 9 && !c.written.empty();
            const ICommand::EResult result = c.command(g.Manager());
            if (!refused) {
                ASSERT_EQ(result, ICommand::RESULT_SUCCESS) << g.Manager().GetErrorDetail();
                EXPECT_EQ(Written(g.Manager()), c.written);
                continue;
            }
            EXPECT_EQ(result, ICommand::RESULT_NOT_ALLOWED);
            EXPECT_NE(g.Manager().GetErrorDetail().Find(wxS("\"Grand\" by its name")), wxNOT_FOUND)
                << g.Manager().GetErrorDetail();
            EXPECT_EQ(g.Plan(), std::vector<std::string>());
        }
    }
}

// A new name another file of the partition has: programs that play either file by name go
// on playing it, pointed at its place where the protocol writes places. Where it does not,
// the rename is refused, names every name whose programs would play another file, and
// plans nothing.
TEST_F(ProgramRelinks, ARenameOntoANamesakeKeepsEveryProgramOnItsSound)
{
    struct SCase {
        const char* what;
        std::vector<std::pair<int32_t, const char*>> renames;  // the piano's location, its new name
        std::vector<std::string> written;
        const char* refusal = nullptr;  // with entries by name only: what the refusal says
    };
    // "Grand" at 0/2, "Upright" at 0/4 and "Soft" at 0/6, played by name by the programs at
    // 0/0, 0/1 and 0/2.
    const SCase cases[] = {
        {"in front of its namesake", {{2, "Upright"}}, {"0/0: Upright", "0/1: 0/4 Upright"},
         "programs that play \"Upright\" by its name would play another file of that name.\n\n"
         "Please choose another name."},
        {"behind its namesake", {{6, "Upright"}}, {"0/2: 0/6 Upright"}, "\"Soft\" by its name"},
        {"behind a namesake it was in front of", {{4, "Grand"}}, {"0/1: 0/4 Grand"}, "\"Upright\" by its name"},
        {"in front of one and behind the other", {{2, "Upright"}, {6, "Upright"}},
         {"0/0: Upright", "0/1: 0/4 Upright", "0/2: 0/6 Upright"},
         "\"Upright\" or \"Soft\" by their names would play other files of those names.\n\n"
         "Please choose other names."},
        {"two files trading names", {{2, "Upright"}, {4, "Grand"}}, {"0/0: Upright", "0/1: Grand"}},
        {"a name no file has", {{2, "Concert"}}, {"0/0: Concert"}},
        {"its own name again", {{2, "Grand"}}, {}},
    };
    for (const int version : {10, 8}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", protocol " + std::to_string(version));
            CFileManagerFixture g;
            g.m_client->SetProtocolVersion(version);
            g.SetFlag(program, SPartitionInfo::FLAG_DEPENDENCIES, true);
            g.SetFlag(piano, SPartitionInfo::FLAG_DUPLICATE_NAMES, true);
            const char* pianos[] = {"Grand", "Upright", "Soft"};
            for (int i = 0; i < 3; ++i) {
                g.PutFile({piano, 0, 2 + 2 * i}, pianos[i]);
                g.PutFile(At(0, i), wxString::Format(wxS("P%d"), i));
                g.Live(program).SetDependencies(At(0, i), CFile::DEPENDENCIES_VALID, {ByName(pianos[i])});
            }
            ICommand::Locations renamed;
            wxArrayString names;
            for (const auto& [location, name] : c.renames) {
                renamed.push_back({piano, 0, location});
                names.Add(name);
            }
            const ICommand::EResult result = g.Manager().SetFileProps(ICommand::PROPS_RENAME, renamed, names, {});
            if (version >= 9 || c.refusal == nullptr) {
                ASSERT_EQ(result, ICommand::RESULT_SUCCESS) << g.Manager().GetErrorDetail();
                EXPECT_EQ(Written(g.Manager()), c.written);
                continue;
            }
            EXPECT_EQ(result, ICommand::RESULT_NOT_ALLOWED);
            EXPECT_NE(g.Manager().GetErrorDetail().Find(wxString::FromUTF8(c.refusal)), wxNOT_FOUND)
                << g.Manager().GetErrorDetail();
            EXPECT_EQ(g.Plan(), std::vector<std::string>());
        }
    }
}

// One box names every name whose programs a move would send to another file: the first few,
// then how many more.
TEST_F(ProgramRelinks, ARefusalNamesEveryShiftedName)
{
    struct SCase {
        int moved;  // the first files of "A" to "E", moved behind their namesakes
        const char* refusal;
    };
    const SCase cases[] = {
        {1, "After this move, programs that play \"A\" by its name would play another file of that name.\n\n"
            "Please rename one of the two files first."},
        {2, "programs that play \"A\" or \"B\" by their names would play other files of those names."},
        {3, "programs that play \"A\", \"B\" or \"C\" by their names"},
        {5, "programs that play \"A\", \"B\", \"C\" or 2 more by their names"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.moved) + " moved");
        CFileManagerFixture g;
        g.m_client->SetProtocolVersion(8);
        g.SetFlag(program, SPartitionInfo::FLAG_DEPENDENCIES, true);
        g.SetFlag(piano, SPartitionInfo::FLAG_DUPLICATE_NAMES, true);
        const char* names[] = {"A", "B", "C", "D", "E"};
        std::vector<SDepSpec> entries;
        for (int i = 0; i < 5; ++i) {
            g.PutFile({piano, 0, i}, names[i]);
            g.PutFile({piano, 0, 5 + i}, names[i]);
            entries.push_back(ByName(names[i]));
        }
        g.PutFile(At(0, 0), wxS("P0"));
        g.Live(program).SetDependencies(At(0, 0), CFile::DEPENDENCIES_VALID, entries);
        ICommand::Locations from;
        ICommand::Locations to;
        for (int i = 0; i < c.moved; ++i) {
            from.push_back({piano, 0, i});
            to.push_back({piano, 1, i});
        }
        EXPECT_EQ(g.Manager().Move(from, to), ICommand::RESULT_NOT_ALLOWED);
        EXPECT_NE(g.Manager().GetErrorDetail().Find(wxString::FromUTF8(c.refusal)), wxNOT_FOUND)
            << g.Manager().GetErrorDetail();
        EXPECT_EQ(g.Plan(), std::vector<std::string>());
    }
}

// Where the instrument keeps programs the session cannot read, a move that shifts a name is
// refused whatever the lists read say, and a rename is the caller's to ask about: the query
// answers for partitions of sounds only, and only where the connection's protocol names
// sounds by name alone, whatever the model's description says (it says 8 here).
TEST_F(ProgramRelinks, ProgramsThatCannotBeReadAreNotGuessedAt)
{
    const int synth = f.Find(wxS("Synth"));
    struct SCase {
        const char* what;
        bool programsRead;
        int partition;
        bool unreadUsers;  // on a connection that names sounds by name alone
    };
    const SCase cases[] = {
        {"pianos, programs read", true, piano, false},
        {"pianos, programs not read", false, piano, true},
        {"programs themselves", false, program, false},
        {"synth programs, which play nothing", false, synth, false},
    };
    for (const int version : {8, 10})
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", protocol " + std::to_string(version));
            CFileManagerFixture g;
            g.m_client->SetProtocolVersion(version);
            g.SetFlag(program, SPartitionInfo::FLAG_DEPENDENCIES, c.programsRead);
            EXPECT_EQ(Orsk::FileManager::Util::HasUnreadUsers(g.Manager(), c.partition), c.unreadUsers && version < 9);
        }
    // Behind its namesake the move shifts the name; still in front of it, it does not.
    for (const int version : {8, 10})
        for (const bool programsRead : {true, false})
            for (const int32_t to : {7, 3}) {
                SCOPED_TRACE(std::string(programsRead ? "programs read" : "programs not read") + ", to 0/" +
                             std::to_string(to) + ", protocol " + std::to_string(version));
                CFileManagerFixture g;
                g.m_client->SetProtocolVersion(version);
                g.SetFlag(program, SPartitionInfo::FLAG_DEPENDENCIES, programsRead);
                g.SetFlag(piano, SPartitionInfo::FLAG_DUPLICATE_NAMES, true);
                g.PutFile({piano, 0, 2}, wxS("Grand"));
                g.PutFile({piano, 0, 4}, wxS("Grand"));
                const bool shifts = to > 4;
                EXPECT_EQ(g.Manager().Move({{piano, 0, 2}}, {{piano, 0, to}}),
                          shifts && !programsRead && version < 9 ? ICommand::RESULT_NOT_ALLOWED
                                                                 : ICommand::RESULT_SUCCESS);
            }
}
