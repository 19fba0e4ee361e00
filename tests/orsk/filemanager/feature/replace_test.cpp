// Substitute and relink through the real session against a virtual instrument: what the
// instrument holds afterwards, its programs' dependency lists included.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/replace.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/featurehandler.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"

using namespace Sorvel::Test;
using Orsk::FileManager::Feature::CReplace;
using Orsk::FileManager::Feature::IReplaceDialogs;
using Orsk::ProtocolManager::CFeatureHandler;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

// Answers the replace feature's questions from a script.
class CScriptedDialogs : public IReplaceDialogs {
public:
    bool ChooseReplacement(Orsk::FileManager::ICommandEx&, const SRequest& request, SSelection& selection) override
    {
        m_requests.push_back(request);
        if (m_choices.empty()) {
            ADD_FAILURE() << "unexpected replacement dialog";
            return false;
        }
        const std::optional<SSelection> choice = m_choices.front();
        m_choices.pop_front();
        if (!choice)
            return false;
        selection = *choice;
        return true;
    }
    bool ChooseDependency(Orsk::FileManager::ICommandEx&, const SFileLocation&, unsigned& row) override
    {
        ++m_dependencyQuestions;
        row = m_row;
        return true;
    }
    void CancelChoice() override {}

    std::deque<std::optional<SSelection>> m_choices;
    std::vector<SRequest> m_requests;
    unsigned m_row = 0;
    int m_dependencyQuestions = 0;
};

class CReplaceMaker : public Orsk::FileManager::Feature::CFeatureMaker {
public:
    CReplaceMaker(const Orsk::FileManager::Feature::SBackupServices& services, IReplaceDialogs& dialogs)
        : CFeatureMaker(services), m_prompt(*services.prompt), m_dialogs(dialogs)
    {
    }
    std::unique_ptr<Orsk::FileManager::Feature::CReplaceFeature> MakeReplace(Orsk::FileManager::ICommandEx* manager,
                                                                           Orsk::FileManager::Feature::IFeature* handler) override
    {
        return std::make_unique<CReplace>(manager, handler, m_prompt, m_dialogs);
    }

private:
    Orsk::Prompt::IPrompt& m_prompt;
    IReplaceDialogs& m_dialogs;
};

// A stage piano whose programs play two pianos: Jazz and Rock the grand, Pop the upright.
class Replace : public testing::Test, public CBackupSession {
protected:
    void SetUp() override
    {
        Orsk::FileManager::Feature::SBackupServices services;
        services.prompt = &m_prompt;
        m_replaceMaker = std::make_unique<CReplaceMaker>(services, m_dialogs);
        m_featureMaker = m_replaceMaker.get();
        Start("lunder6", [this](Sim::SInstrumentProfile& profile) {
            int piano = -1;
            for (size_t p = 0; p < profile.partitions.size(); ++p)
                if (profile.partitions[p].name == "Piano")
                    piano = static_cast<int>(p);
            for (Sim::SPartitionProfile& partition : profile.partitions) {
                if (partition.name == "Piano") {
                    partition.content = {{{0, 0}, Sound("Grand", 1)}, {{0, 1}, Sound("Upright", 2)}};
                } else if (partition.name == "Program") {
                    SDepSpec empty;
                    empty.status = SDepSpec::STATUS_NONE;
                    partition.content = {{{0, 0}, Program("Jazz", {ByName(piano, "Grand"), empty})},
                                         {{0, 1}, Program("Rock", {ByName(piano, "Grand")})},
                                         {{0, 2}, Program("Pop", {ByName(piano, "Upright"), ByName(piano, "Gone")})}};
                    for (Sim::SPlacedFile& extra : MorePrograms(piano))
                        partition.content.push_back(std::move(extra));
                }
            }
        });
        piano = Partition("Piano");
        program = Partition("Program");
        ASSERT_GE(piano, 0);
        ASSERT_GE(program, 0);
        ASSERT_TRUE(AwaitIdle());
    }

    // Programs a fixture adds to the three above.
    virtual std::vector<Sim::SPlacedFile> MorePrograms(int) { return {}; }

    static SDepSpec ByName(int partition, const char* name)
    {
        SDepSpec entry;
        entry.status = SDepSpec::STATUS_PRESENT;
        entry.partition = partition;
        entry.SetName(name);
        return entry;
    }

    static Sim::SStoredFile Sound(const std::string& name, uint32_t seed)
    {
        Sim::SStoredFile file;
        file.name = name;
        file.typeCode = 0x75706E6F;  // "upno"
        file.data = SoundData(200, seed);
        file.size = static_cast<uint32_t>(file.data.size());
        return file;
    }

    static Sim::SStoredFile Program(const std::string& name, std::vector<SDepSpec> dependencies)
    {
        Sim::SStoredFile file;
        file.name = name;
        file.typeCode = 0x756C3670;  // "ul6p"
        file.size = 3;
        file.data = {1, 2, 3};
        file.dependencies = std::move(dependencies);
        return file;
    }

    int Partition(const char* name)
    {
        for (int index = 0; index < m_manager->GetPartitionCount(); ++index)
            if (m_manager->GetPartition(index)->GetName() == name)
                return index;
        return -1;
    }

    CReplace& Feature()
    {
        return dynamic_cast<CReplace&>(*m_manager->GetFeatureHandler().GetFeature(CFeatureHandler::FEATURE_REPLACE));
    }

    bool AwaitIdle()
    {
        return PumpUntil(
            [&] {
                return Feature().GetState() == CReplace::STATE_IDLE &&
                       m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && m_manager->IsReady();
            },
            30000);
    }

    std::string Status() { return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString(); }

    // The dependency names the instrument keeps for the program at that location.
    std::vector<std::string> StoredNames(Sim::SFileKey key)
    {
        std::vector<std::string> names;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            if (const Sim::SStoredFile* file = instrument.Content().Find(program, key))
                for (const SDepSpec& entry : file->dependencies)
                    names.push_back(std::to_string(entry.status) + ":" + entry.GetName());
        });
        return names;
    }

    std::vector<std::string> Pianos()
    {
        std::vector<std::string> names;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(piano))
                names.push_back(file.name);
        });
        return names;
    }

    // A piano file of the model's kind on the computer, of a piano kind the model keeps in
    // the first bank (the piano partition is bank-locked), or with anotherBank in another of
    // the instrument's banks.
    Orsk::FileManager::CLocalFilePtr LocalPiano(const wxString& name, bool anotherBank = false)
    {
        const int banks = static_cast<int>(m_manager->GetPartition(piano)->GetInfo().RealBankCount());
        const Orsk::Product::CFileSpec& spec =
            Orsk::Product::GetProduct()->GetPartition("Piano").GetPrimarySpecs().At(0);
        SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        file.version = std::max(spec.GetMinVersion(), 0);
        const wxString path = m_scratch.Path("in/" + name + ".upno");
        for (int kind = 0; kind < 64; ++kind) {
            file.payload = PianoPayload(kind);
            WriteContainer(path, file);
            const Orsk::FileManager::CLocalFilePtr local = Orsk::FileManager::CLocalFile::Create(path);
            const int bank = local->GetMetaData()->GetBank();
            if (anotherBank ? bank > 0 && bank < banks : bank == 0)
                return local;
        }
        ADD_FAILURE() << "no piano kind of the bank asked for";
        return Orsk::FileManager::CLocalFile::Create(path);
    }

    CScriptedDialogs m_dialogs;
    std::unique_ptr<CReplaceMaker> m_replaceMaker;
    int piano = -1;
    int program = -1;
};

} // namespace

TEST_F(Replace, ASubstituteReplacesTheSoundAndRenamesItWhereverItIsPlayed)
{
    Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano("Concert"));
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Substitute completed successfully.") << testing::PrintToString(m_window.m_errors);
    const std::vector<std::string> pianos = Pianos();
    EXPECT_EQ(std::count(pianos.begin(), pianos.end(), "Grand"), 0);
    EXPECT_EQ(std::count(pianos.begin(), pianos.end(), "Concert"), 1);
    EXPECT_EQ(StoredNames({0, 0}), (std::vector<std::string>{"0:Concert", "3:"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Concert"}));
    EXPECT_EQ(StoredNames({0, 2}), (std::vector<std::string>{"0:Upright", "0:Gone"})) << "not a user of the grand";
}

TEST_F(Replace, RelinkingASoundPointsItsUsersAtAnotherWithoutDeletingAnything)
{
    IReplaceDialogs::SSelection upright;
    upright.instrumentFile = true;
    upright.location = {piano, 0, 1};
    m_dialogs.m_choices.push_back(upright);
    Feature().SubstituteOrRelink({piano, 0, 0});
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Relink completed successfully.");
    ASSERT_EQ(m_dialogs.m_requests.size(), 1u);
    EXPECT_EQ(m_dialogs.m_requests[0].mode, IReplaceDialogs::MODE_RELINK_SOUND);
    EXPECT_EQ(m_dialogs.m_requests[0].name, "Grand");
    EXPECT_EQ(Pianos(), (std::vector<std::string>{"Grand", "Upright"}));
    EXPECT_EQ(StoredNames({0, 0}), (std::vector<std::string>{"0:Upright", "3:"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Upright"}));

    // Now nobody plays the grand: relinking it has nothing to do.
    m_dialogs.m_choices.push_back(upright);
    Feature().SubstituteOrRelink({piano, 0, 0});
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Status(), "Relink: Nothing to be done.");
}

TEST_F(Replace, RelinkingARowMarksOnlyRealEntriesWhoseSoundIsGone)
{
    IReplaceDialogs::SSelection grand;
    grand.instrumentFile = true;
    grand.location = {piano, 0, 0};
    m_dialogs.m_choices.push_back(grand);
    Feature().Relink({{program, 0, 2}}, 0);
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Relink completed successfully.");
    ASSERT_EQ(m_dialogs.m_requests.size(), 1u);
    EXPECT_EQ(m_dialogs.m_requests[0].mode, IReplaceDialogs::MODE_RELINK_DEPENDENCY);
    EXPECT_EQ(m_dialogs.m_requests[0].name, "Upright");
    EXPECT_EQ(StoredNames({0, 2}), (std::vector<std::string>{"0:Grand", "1:Gone"}));

    Feature().Relink({{program, 0, 2}}, 2);
    EXPECT_EQ(Status(), "Unable to relink: Incorrect dep index.");
    Feature().Relink({{program, 5, 5}}, 0);
    EXPECT_EQ(Status(), "Unable to relink: Cannot find source file.");
}

TEST_F(Replace, CancellingTheChoiceChangesNothing)
{
    m_dialogs.m_choices.push_back(std::nullopt);
    Feature().SubstituteOrRelink({piano, 0, 0});
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Pianos(), (std::vector<std::string>{"Grand", "Upright"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Grand"}));
    Feature().Substitute({program, 0, 0});
    EXPECT_TRUE(m_dialogs.m_requests.size() == 1u) << "a substitute on a program does nothing";
}

namespace {

// A program that names the grand both by its place and by its name.
class ReplaceByPlace : public Replace {
protected:
    std::vector<Sim::SPlacedFile> MorePrograms(int pianoPartition) override
    {
        return {{{0, 3}, Program("Ballad", {SDepSpec(pianoPartition, 0, 0), ByName(pianoPartition, "Grand")})}};
    }

    // Each dependency of the program at that place: "status:kind:bank:location:name".
    std::vector<std::string> StoredEntries(Sim::SFileKey key)
    {
        std::vector<std::string> entries;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            if (const Sim::SStoredFile* file = instrument.Content().Find(program, key))
                for (const SDepSpec& entry : file->dependencies)
                    entries.push_back(std::to_string(entry.status) + ":" + std::to_string(entry.depType) + ":" +
                                      std::to_string(entry.bank) + ":" + std::to_string(entry.location) + ":" +
                                      entry.GetName());
        });
        return entries;
    }
};

} // namespace

// The piano partition keeps every piano in the bank of its kind: a substitute of another kind
// lands in another bank, and a program that named the old sound by its place follows it
// there instead of naming the empty place the old sound left.
TEST_F(ReplaceByPlace, ASubstituteInAnotherBankTakesTheProgramsThatNameThePlaceAlong)
{
    ASSERT_TRUE(m_manager->GetPartition(piano)->IsBankBound());
    Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano("Concert", true));
    ASSERT_TRUE(AwaitIdle()) << Status();
    EXPECT_EQ(Status(), "Substitute completed successfully.") << testing::PrintToString(m_window.m_errors);

    std::optional<Sim::SFileKey> concert;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(piano))
            if (file.name == "Concert")
                concert = key;
    });
    ASSERT_TRUE(concert);
    EXPECT_NE(concert->bank, 0);
    const std::string place = std::to_string(concert->bank) + ":" + std::to_string(concert->location);
    EXPECT_EQ(StoredEntries({0, 3}), (std::vector<std::string>{"0:1:" + place + ":", "0:0:-1:-1:Concert"}));
    EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Concert"}));
    EXPECT_EQ(Pianos(), (std::vector<std::string>{"Upright", "Concert"}));
}
