// A sound that programs of a generated instrument play is gone from it; the restore of
// missing sounds brings it back from a sound library served over verified HTTPS on loopback,
// on every model whose instrument tells what its programs play and takes the library's
// sounds. Roomy, the sound comes back and every program plays it again; full, the user
// agrees to remove what the auto-delete list proposes and only sounds no program plays go;
// full, with a damaged file from the library, nothing is deleted and one box says why the
// sound did not come. A sound programs name by place has no name the library knows: the run
// names what it lacks and changes nothing. The run's end check finds nothing in every case,
// and no sound is ever called "(Unknown)".
#include <algorithm>
#include <cctype>
#include <utility>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/irestore.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;
using Orsk::FileManager::Util::CRestore;
using Orsk::Protocol::FileTransfer::SDepSpec;

// Named, as the unity build compiles it beside other sweeps.
namespace MissingSoundsSweep {

enum ECase { CASE_ROOMY, CASE_FULL, CASE_FULL_DAMAGED, CASE_KINDS };
constexpr const char* kCaseNames[] = {"Roomy", "Full", "FullDamaged"};

constexpr size_t kSeedsPerModel = 3;

CSweepTally& MissingTally() { return CSweepTally::Of("restore of missing sounds"); }

class COwner : public Orsk::FileManager::Util::IRestore {
public:
    void OnRestoreMessage(const wxString& text) override { messages.push_back(text); }
    void OnRestoreProgress(int) override {}
    std::vector<wxString> messages;
};

// The sound taken off the instrument, as the library serves it.
struct SGone {
    int partition = -1;
    Sim::SPlacedFile placed;
    std::string libraryType;  // "piano" or "sample"
    std::string extension;
    bool byName = false;  // a program names it by name
};

// Letters a file name of the library's server keeps as they are.
bool NamesAFile(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7F && c != '/' && c != '\\'; });
}

std::string UrlEscaped(const std::string& text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string escaped;
    for (const unsigned char c : text)
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_')
            escaped += static_cast<char>(c);
        else
            escaped += std::string("%") + hex[c >> 4] + hex[c & 15];
    return escaped;
}

std::string XmlEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    return escaped;
}

class MissingSoundsProperty : public testing::Test,
                              public CBackupSession,
                              public testing::WithParamInterface<std::tuple<std::string, size_t>> {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override
    {
        if (m_library) {
            WaitIdle(*m_library);
            m_library->SetManager(nullptr);
            m_library.reset();
        }
        Orsk::Product::AllowGenericProduct(false);
    }

    // Takes off the profile a sound of a kind the library holds that a program plays, whose
    // name can name a file; full: the partition is left without room for it but for an
    // unused sound as big. False when the profile has none.
    bool TakeASound(Sim::SInstrumentProfile& profile, uint32_t seed, bool full)
    {
        const auto model = Orsk::Product::CreateProductForId(profile.productId);
        if (!model)
            return false;
        std::vector<SGone> candidates;
        for (size_t p = 0; p < profile.partitions.size(); ++p) {
            const Sim::SPartitionProfile& partition = profile.partitions[p];
            const Orsk::Product::SPartition& kind = model->GetPartition(partition.name);
            if (kind.GetId() != Orsk::Product::PARTITION_PIANO && kind.GetId() != Orsk::Product::PARTITION_SAMPLE_LIBRARY)
                continue;
            for (const Sim::SPlacedFile& sound : partition.content) {
                SGone gone;
                gone.partition = static_cast<int>(p);
                gone.placed = sound;
                gone.libraryType = kind.GetId() == Orsk::Product::PARTITION_PIANO ? "piano" : "sample";
                gone.extension = kind.GetKinds()
                                     .GetPrimarySpecs()
                                     .GetExtension(Orsk::FileStream::STypeCode::FromInt(static_cast<int32_t>(sound.file.typeCode)),
                                                   sound.file.fileVersion)
                                     .ToStdString();
                // The library writes a blank in a piano's file name as "_": a piano whose
                // name holds one cannot come from it under that name.
                const bool piano = gone.extension == "upno";
                if (sound.file.locationCount != 1 || !NamesAFile(sound.file.name) ||
                    (piano && sound.file.name.find('_') != std::string::npos) ||
                    (!piano && gone.extension.rfind("usmp", 0) != 0))
                    continue;
                bool played = false;
                for (const Sim::SPartitionProfile& programs : profile.partitions)
                    for (const Sim::SPlacedFile& program : programs.content)
                        for (const SDepSpec& entry : program.file.dependencies) {
                            if (entry.partition != gone.partition)
                                continue;
                            const bool named = entry.depType == SDepSpec::DEP_BY_NAME && entry.GetName() == sound.file.name;
                            const bool placed = entry.depType != SDepSpec::DEP_BY_NAME && entry.bank == sound.key.bank &&
                                                entry.location == sound.key.location;
                            played = played || named || placed;
                            gone.byName = gone.byName || named;
                        }
                if (played)
                    candidates.push_back(gone);
            }
        }
        if (candidates.empty())
            return false;
        m_gone = candidates[seed % candidates.size()];
        Sim::SPartitionProfile& partition = profile.partitions[static_cast<size_t>(m_gone.partition)];
        partition.content.erase(std::find_if(partition.content.begin(), partition.content.end(), [&](const Sim::SPlacedFile& f) {
            return f.key.bank == m_gone.placed.key.bank && f.key.location == m_gone.placed.key.location;
        }));
        if (!full)
            return true;
        // An unused sound as big, at a place no program plays, and no block free besides.
        std::set<std::pair<int32_t, int32_t>> taken{{m_gone.placed.key.bank, m_gone.placed.key.location}};
        for (const Sim::SPlacedFile& file : partition.content)
            taken.emplace(file.key.bank, file.key.location);
        Sim::SPlacedFile spare = m_gone.placed;
        spare.file.name = "Spare Unused";
        bool placed = false;
        for (size_t b = 0; b < partition.banks.size() && !placed; ++b)
            for (uint32_t l = 0; l < partition.banks[b].size && !placed; ++l)
                if (!taken.count({static_cast<int32_t>(b), static_cast<int32_t>(l)})) {
                    spare.key = {static_cast<int32_t>(b), static_cast<int32_t>(l)};
                    placed = true;
                }
        if (!placed)
            return false;
        partition.content.push_back(spare);
        uint64_t blocks = partition.reservedBlocks;
        for (const Sim::SPlacedFile& file : partition.content)
            blocks += partition.BlocksFor(file.file.size);
        partition.blockCount = static_cast<uint32_t>(blocks);
        return true;
    }

    // Serves the gone sound, or in its place bytes no instrument reads, under its own name.
    void ServeTheGoneSound(bool damaged)
    {
        const std::string file = m_gone.placed.file.name + "." + m_gone.extension;
        const std::string address = "/f/" + UrlEscaped(file);
        const std::string list = "<sound_libraries><lib name=\"Sounds\" type=\"" + m_gone.libraryType +
                                 "\"><bank name=\"Restored\" category=\"1,0\"><instrument name=\"" +
                                 XmlEscaped(m_gone.placed.file.name) + "\"><item version=\"1.0\"><file url=\"{base}" +
                                 address + "\" size_kb=\"" + std::to_string(m_gone.placed.file.size / 1024 + 1) +
                                 "\"/></item></instrument></bank></lib></sound_libraries>";
        m_served = std::make_unique<CServedList>([&](const CLibraryServer& server) {
            std::string text = ListDocument(list);
            text.replace(text.find("{base}"), 6, server.GetBaseUrl());
            return text;
        });
        const wxString path = m_served->Folder().Path(wxString::FromUTF8("f/" + file));
        if (damaged) {
            SContainerFile broken;
            broken.payload = std::string(m_gone.placed.file.data.size(), 'x');
            broken.type = "zzzz";
            WriteContainer(path, broken);
        } else {
            SContainerFile sound;
            sound.type =
                Orsk::FileStream::STypeCode::FromInt(static_cast<int32_t>(m_gone.placed.file.typeCode)).ToString().ToStdString();
            sound.version = static_cast<int>(m_gone.placed.file.fileVersion);
            sound.bank = -1;
            sound.location = -1;
            sound.payload.assign(m_gone.placed.file.data.begin(), m_gone.placed.file.data.end());
            WriteContainer(path, sound);
        }
        Orsk::SoundLibrary::CSoundLibrary::ResetProcessState();
        Orsk::SoundLibrary::CSoundLibrary::SSetup setup;
        setup.userDataFolder = m_scratch.Path("library-user");
        m_library = std::make_unique<Orsk::SoundLibrary::CSoundLibrary>(setup);
        m_library->SetManager(&m_manager->GetLibraryLink());
        ASSERT_TRUE(WaitIdle(*m_library));
    }

    // What programs lack, named as the librarian names them for the restore; the
    // partition whose pane asks.
    CRestore::Missing Missing(int& programs)
    {
        CRestore::Missing missing;
        const Orsk::Product::CProductBase& product = *Orsk::Product::GetProduct();
        for (int index = 0; index < Commands().GetPartitionCount(); ++index) {
            const Orsk::FileManager::CPartition* live = Commands().GetPartition(index);
            if (!live || !live->GetInfo().HasFlag(Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES))
                continue;
            for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
                std::vector<SDepSpec> resolved;
                std::vector<SDepSpec> lacking;
                if (Orsk::FileManager::Util::SplitDependencies(Commands(), *it->second, resolved, lacking) !=
                    Orsk::FileManager::Util::SPLIT_DONE)
                    continue;
                for (const SDepSpec& entry : lacking) {
                    const wxString name = Commands().GetPartition(entry.partition)->GetName();
                    missing.emplace(Orsk::FileManager::Util::CDepInfo(Commands(), entry, name,
                                                                       product.GetPartition(name).GetItemNoun())
                                        .GetMissingText(),
                                    entry.partition);
                    programs = index;
                }
            }
        }
        return missing;
    }

    // Runs the restore to its end, the user agreeing to every question.
    void RunRestore(const CRestore::Missing& missing, int programs)
    {
        m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
            m_prompt.ExpectMessage(message.caption,
                                   message.Offers(Orsk::Prompt::ANSWER_YES) ? Orsk::Prompt::ANSWER_YES : Orsk::Prompt::ANSWER_OK);
        };
        CRestore restore(&m_owner, m_prompt, Orsk::FileManager::Util::CreatorOf("Sorvel", 1), m_library.get());
        restore.SetCommand(&Commands());
        restore.SetAskRemovals([](const auto&, const auto&, const auto&) { return true; });
        m_window.m_listener.m_onLine = [this, &restore](const std::string& line) {
            if (line.rfind("StateChanged", 0) == 0)
                restore.OnSessionState(Orsk::FileManager::ICallback::EState(m_window.m_listener.m_states.back().state),
                                       m_window.m_listener.m_states.back().text);
        };
        EXPECT_EQ(restore.Restore(missing, {}, programs), CRestore::RESTORE_QUEUED);
        EXPECT_TRUE(PumpUntil([&] { return !restore.IsRunning(); }, 30000)) << "the run did not end";
        m_window.m_listener.m_onLine = nullptr;
        EXPECT_TRUE(WaitIdle(*m_library));
        EXPECT_TRUE(AwaitIdle());
        m_prompt.m_onMessage = nullptr;
    }

    std::vector<std::string> Told() const
    {
        std::vector<std::string> told;
        for (const Orsk::Prompt::SMessage& message : m_prompt.GetMessages())
            told.push_back(message.text.utf8_string());
        for (const wxString& text : m_owner.messages)
            told.push_back(text.utf8_string());
        return told;
    }

    std::string Story() const
    {
        std::string story;
        for (const std::string& text : Told())
            story += "\n  told: " + text;
        return story;
    }

    SGone m_gone;
    std::unique_ptr<CServedList> m_served;
    std::unique_ptr<Orsk::SoundLibrary::CSoundLibrary> m_library;
    COwner m_owner;
};

TEST_P(MissingSoundsProperty, AGoneSoundComesBackAndNothingIsDeletedForOneThatCannot)
{
    const auto& [key, index] = GetParam();
    const auto kind = static_cast<ECase>(index % CASE_KINDS);
    const bool full = kind != CASE_ROOMY;
    const auto connect = [&](uint32_t seed) {
        MakeAnew();
        Sim::SInstrumentProfile profile = GeneratedProfile(key, seed, SStoreFaults::None());
        if (!TakeASound(profile, seed, full))
            return false;
        m_device = Connect(profile);
        m_window.Take();
        EXPECT_TRUE(AwaitIdle());
        return true;
    };
    const std::string feature = kCaseNames[kind];
    const std::optional<uint32_t> seed = MissingTally().Draw(
        key, feature, static_cast<uint32_t>(1 + index), "a sound of a kind the library holds, under a name it can give, that a program plays", connect);
    ASSERT_TRUE(seed);
    const std::string gone = m_gone.placed.file.name;
    SCOPED_TRACE("seed " + std::to_string(*seed) + ", gone: \"" + gone + "\"" + (m_gone.byName ? " by name" : " by place"));
    ServeTheGoneSound(kind == CASE_FULL_DAMAGED);
    if (HasFatalFailure())
        return;

    int programs = 0;
    const CRestore::Missing missing = Missing(programs);
    ASSERT_FALSE(missing.empty()) << "no program lacks \"" << gone << "\"";
    for (const auto& [name, partition] : missing)
        EXPECT_NE(name, "(Unknown)") << "a sound programs lack is not named";
    const bool named = std::any_of(missing.begin(), missing.end(), [&](const auto& entry) {
        return entry.first == wxString::FromUTF8(gone) && entry.second == m_gone.partition;
    });
    EXPECT_EQ(named, m_gone.byName) << "a sound named by name is asked for by that name";
    const SInstrumentSnapshot before = Snapshot(*m_device);

    RunRestore(missing, programs);
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(m_owner.messages.empty()) << Story();
    const wxString end = m_owner.messages.back();
    int again = 0;
    const CRestore::Missing left = Missing(again);
    const std::string variant = feature + (m_gone.byName ? ", by name" : ", by place");
    if (!m_gone.byName) {
        // Nothing names the sound as the library does: the user reads what was not found,
        // and nothing changes.
        EXPECT_TRUE(end.StartsWith("Nothing was restored") || end.Contains("could not be found in the Sound Library"))
            << end << Story();
        EXPECT_FALSE(end.Contains("successfully")) << Story();
        EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
    } else if (kind == CASE_FULL_DAMAGED) {
        EXPECT_EQ(end, "Restore of missing sounds failed.") << Story();
        const std::vector<std::string> told = Told();
        EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const std::string& text) {
            return text.rfind("Not restored:\n\"" + gone + "\": ", 0) == 0;
        })) << "no box says why the sound did not come" << Story();
        EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
    } else {
        EXPECT_EQ(end, "Restored 1 missing sound successfully.") << Story();
        EXPECT_TRUE(left.empty()) << "a program still lacks \"" << left.begin()->first << "\"" << Story();
    }
    MissingTally().Checked(key, feature, CSweepTally::EndFindings(Told()));
    // Counted apart, so the line shows how often each way of naming a sound was met.
    MissingTally().Checked(key, variant);
}

// Each model key whose programs list what they play and that takes the library's sounds,
// and each case, in a test of its own.
INSTANTIATE_TEST_SUITE_P(EveryModel, MissingSoundsProperty,
                         testing::Combine(testing::ValuesIn(KeysTakingLibrarySounds(KeysListingPrograms(ModelKeys()))),
                                          testing::Range<size_t>(0, SweepSeeds(kSeedsPerModel))),
                         [](const auto& info) {
                             const size_t index = std::get<1>(info.param);
                             return ModelTestName(std::get<0>(info.param),
                                                  kCaseNames[index % CASE_KINDS] + std::to_string(1 + index));
                         });

} // namespace MissingSoundsSweep
