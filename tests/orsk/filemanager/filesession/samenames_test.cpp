// Two files of one name in a partition whose names should be unique: on a model whose new
// files replace same-named ones, the organize commands that leave both on the instrument
// (a duplicate, a move, a file read again) leave both in the live partition too.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/partition.h"
#include "sim/testcontent.h"
#include "sim/modelprofiles.h"
#include "sim/partitionprofile.h"
#include "tests/support/managersession.h"
#include "tests/support/recordingcallback.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// One organize command run on a pair of same-named files. Both arguments have the same type, so
// their order matters: first the place of the original file, then the place of its duplicate. Each
// entry ignores the one it does not need.
struct SCommand {
    const char* name;
    std::function<ICommand::EResult(CFileManager&, const SFileLocation& file, const SFileLocation& copy)> run;
};

// The targets below count from the duplicate's place: with the duplicate at location 8, they are
// 9, 10 and 11. These are the rest of the four places FindFile saw empty, so no command lands on
// another file. An entry that reaches further needs a longer run there.
const SCommand kCommands[] = {
    {"the copy read again", [](CFileManager& m, const SFileLocation&, const SFileLocation& copy) { return m.GetSessionSteps().GetFileInfo({copy}); }},
    {"the first read again", [](CFileManager& m, const SFileLocation& file, const SFileLocation&) { return m.GetSessionSteps().GetFileInfo({file}); }},
    {"the copy moved", [](CFileManager& m, const SFileLocation&, const SFileLocation& copy) {
         return m.Move({copy}, {{copy.partition, copy.bank, copy.location + 1}});
     }},
    {"the first moved", [](CFileManager& m, const SFileLocation& file, const SFileLocation& copy) {
         return m.Move({file}, {{copy.partition, copy.bank, copy.location + 2}});
     }},
    {"another duplicate", [](CFileManager& m, const SFileLocation& file, const SFileLocation& copy) {
         return m.Copy({file}, {{copy.partition, copy.bank, copy.location + 3}});
     }},
};

class SameNames : public testing::TestWithParam<SCommand> {
protected:
    SameNames()
        : m_profile(UniqueNames(Sim::GetModelProfile("brallo3"))), m_link(MakeLoopbackLink(m_profile)),
          m_session(*m_link, m_profile, m_listener, ReplacingSameNamed())
    {
    }

    // The demo content, every partition asking for unique names; the instrument still duplicates a file as it
    // is told.
    static Sim::SInstrumentProfile UniqueNames(Sim::SInstrumentProfile profile)
    {
        Sim::AddTestContent(profile, "brallo3");
        // The profile came in by value, so clearing the flag changes this copy alone.
        for (Sim::SPartitionProfile& partition : profile.partitions)
            partition.flags[Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES] = false;
        return profile;
    }

    static CFileManager::SSettings ReplacingSameNamed()
    {
        CFileManager::SSettings settings;
        settings.modelOption = true;
        return settings;
    }

    // The first file of a partition whose names are unique, and four empty places in a row
    // for its duplicate and what follows it.
    bool FindFile(SFileLocation& file, SFileLocation& copy)
    {
        for (int p = 0; p < m_session.Manager().GetPartitionCount(); ++p) {
            const Orsk::FileManager::CPartition* live = m_session.Manager().GetPartition(p);
            if (live == nullptr || !live->HasUniqueNames() || live->GetFileCount() == 0)
                continue;
            file = live->FilesBegin()->first;
            // Any result but PARTITION_DONE counts as an empty place; the file found is not used.
            const auto empty = [&](int bank, int location) {
                Orsk::Protocol::FileTransfer::CFile* found = nullptr;
                return live->FindFileByLocation(SFileLocation(p, bank, location), found) !=
                       Orsk::FileManager::CPartition::PARTITION_DONE;
            };
            for (size_t bank = 0; bank < live->GetInfo().RealBankCount(); ++bank) {
                const int b = static_cast<int>(bank);
                // The whole run must fit in the bank: with a size of 6 the last start tried is 2,
                // covering 2 to 5, and a bank of fewer than four places is never searched.
                for (int location = 0; location + 4 <= live->GetInfo().banks[bank].size; ++location) {
                    if (empty(b, location) && empty(b, location + 1) && empty(b, location + 2) && empty(b, location + 3)) {
                        copy = SFileLocation(p, b, location);
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The order of these members matters: the link is built from the profile, and the session from
    // the link, the profile and the listener, so the session comes last and is destroyed first.
    Sim::SInstrumentProfile m_profile;
    CRecordingCallback m_listener;
    std::unique_ptr<IInstrumentLink> m_link;
    CManagerSession m_session;
};

} // namespace

TEST_P(SameNames, BothStayInTheList)
{
    ASSERT_TRUE(m_session.Start());
    SFileLocation file;
    SFileLocation copy;
    ASSERT_TRUE(FindFile(file, copy));
    CFileManager& manager = m_session.Manager();
    // Taken before the duplicate, as the count tells whether the first file survived: from 5 files
    // it must reach 6, while a list that replaced the same-named file would stay at 5.
    const size_t before = manager.GetPartition(file.partition)->GetFileCount();

    ASSERT_EQ(manager.Copy({file}, {copy}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_session.AwaitIdle());
    EXPECT_TRUE(m_session.Differences().empty()) << "the duplicate: " << testing::PrintToString(m_session.Differences());
    EXPECT_EQ(manager.GetPartition(file.partition)->GetFileCount(), before + 1);

    // The count is not compared after this command, because another duplicate adds a file and the
    // other commands do not.
    ASSERT_EQ(GetParam().run(manager, file, copy), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_session.AwaitIdle());
    EXPECT_TRUE(m_session.Differences().empty()) << GetParam().name << ": " << testing::PrintToString(m_session.Differences());
}

INSTANTIATE_TEST_SUITE_P(OrganizeCommands, SameNames, testing::ValuesIn(kCommands),
                         [](const testing::TestParamInfo<SCommand>& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores. Only
                             // blanks are replaced, so a name in kCommands must have no other
                             // punctuation, and no two may be equal.
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });
