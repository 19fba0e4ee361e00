// Relink and substitute over generated instruments of every model: a sound chosen at random
// is relinked to another of its partition, or substituted by a file of the computer, new or
// named as another sound of the instrument, with Yes or No to the question that asks about
// that one. Where the instrument reports no checksums, the file named as another sound has
// that sound's kind, version and size but other bytes: it is never taken for that sound, the
// question names both and what No relinks. Afterwards every program that played the sound plays the replacement (or the
// instrument's sound of that name the user kept), every other program plays what it played,
// and no file is gone that the user did not choose to replace.
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/orsk/filemanager/feature/replacesession.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;

namespace {

enum EKind { RELINK, SUBSTITUTE_NEW, SUBSTITUTE_NAMED_YES, SUBSTITUTE_NAMED_NO };

struct SReplaceCase {
    const char* name;
    EKind kind;
    bool noChecksums = false;  // the instrument reports none
};

// Each case runs on seeds of its own, so that every model meets as many instruments.
constexpr SReplaceCase kCases[] = {
    {"Relink", RELINK},
    {"SubstituteNew", SUBSTITUTE_NEW},
    {"SubstituteNamedYes", SUBSTITUTE_NAMED_YES},
    {"SubstituteNamedNo", SUBSTITUTE_NAMED_NO},
    {"SubstituteNamedNoChecksumsYes", SUBSTITUTE_NAMED_YES, true},
    {"SubstituteNamedNoChecksumsNo", SUBSTITUTE_NAMED_NO, true},
};

// Seeds per case and model: case i runs on seeds i + 1, i + 1 + std::size(kCases), ...
constexpr size_t kSeedsPerCase = 3;

using Places = std::map<std::string, SPlayedFile>;

// The file's description without its CRC: which file it is, whatever it holds.
std::string Identity(const std::string& described)
{
    return described.substr(0, described.rfind(" crc "));
}

std::string PartitionOf(const std::string& place)
{
    return place.substr(0, place.find('/'));
}

class ReplaceProperty : public CReplaceSession, public testing::WithParamInterface<std::tuple<std::string, size_t>> {
protected:
    void SetUp() override
    {
        Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic");
        UseScriptedDialogs();
    }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    // The place of a file as WhatPlacesPlay names it.
    std::string PlaceOf(const SFileLocation& location)
    {
        return Commands().GetPartition(location.partition)->GetName().ToStdString() + "/" +
               std::to_string(location.bank) + "/" + std::to_string(location.location);
    }

    // A file of the kind and version of the sound at the place, on the computer, of content
    // no file of the instrument has.
    // sameSize: of the size the instrument lists for that sound.
    Orsk::FileManager::CLocalFilePtr LocalSound(const SFileLocation& like, const std::string& name, uint32_t seed,
                                                bool sameSize = false)
    {
        Orsk::Protocol::FileTransfer::CFile* sound = nullptr;
        Commands().GetPartition(like.partition)->FindFileByLocation(like, sound);
        const Orsk::Product::SPartition& model =
            Orsk::Product::GetProduct()->GetPartition(Commands().GetPartition(like.partition)->GetName());
        SContainerFile file;
        file.type = sound->GetType().ToString().ToStdString();
        file.version = std::max(sound->GetVersion(), 0);
        file.payload = KindPayload(file.type, file.version,
                                   sameSize ? static_cast<size_t>(std::max(sound->GetSize(), 0)) : 256 + seed % 97);
        // Other bytes than the instrument's, whatever the size: the seed goes into the last one.
        if (sameSize && !file.payload.empty())
            file.payload.back() = static_cast<char>(file.payload.back() ^ (1 + seed % 127));
        const wxString extension =
            model.GetKinds().GetPrimarySpecs().GetExtension(sound->GetType(), static_cast<uint32_t>(file.version));
        // Named as the program names the file of an instrument name on the computer.
        const wxString path = m_scratch.Path(
            "in/" + Orsk::FileManager::Util::LocalFileName(wxString::From8BitData(name.c_str())) + "." + extension);
        WriteContainer(path, file);
        return Orsk::FileManager::CLocalFile::Create(path);
    }
};

TEST_P(ReplaceProperty, EveryProgramPlaysWhatItPlayedOrTheReplacement)
{
    const auto& [key, index] = GetParam();
    const SReplaceCase& c = kCases[index % std::size(kCases)];
    Places before;
    std::vector<SFileLocation> sounds;
    std::optional<SFileLocation> chosen;
    std::mt19937 random;
    const std::optional<uint32_t> seed = CSweepTally::Of("replace").Draw(
        key, c.name, static_cast<uint32_t>(1 + index), "a sound in a partition of sounds, and another where the case relinks to it or takes its name",
        [&](uint32_t drawn) {
            random.seed(drawn);
            if (m_manager) {
                m_device.reset();
                Discard();
            }
            Make();
            Sim::SInstrumentProfile profile = GeneratedProfile(key, drawn);
            if (c.noChecksums)
                for (Sim::SPartitionProfile& partition : profile.partitions)
                    partition.flags[Sim::SPartitionProfile::FLAG_CRC_VALID] = false;
            m_device = Connect(profile);
            m_window.Take();
            EXPECT_TRUE(AwaitIdle());
            // The sound: one a program plays where there is one, in a partition of sounds.
            before = WhatPlacesPlay(*m_device);
            std::set<std::string> played;
            for (const auto& [place, file] : before)
                played.insert(file.sounds.begin(), file.sounds.end());
            sounds.clear();
            std::vector<SFileLocation> usedSounds;
            for (int partition = 0; partition < Commands().GetPartitionCount(); ++partition) {
                const Orsk::FileManager::CPartition* live = Commands().GetPartition(partition);
                if (!live || !Orsk::Product::GetProduct()->GetPartition(live->GetName()).GetFlags().soundPartition)
                    continue;
                for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
                    const SFileLocation where = it->second->GetFileLocation();
                    sounds.push_back(where);
                    if (played.count(before.at(PlaceOf(where)).self))
                        usedSounds.push_back(where);
                }
            }
            const std::vector<SFileLocation>& pool = usedSounds.empty() ? sounds : usedSounds;
            if (pool.empty())
                return false;
            chosen = pool[random() % pool.size()];
            const std::string& name = before.at(PlaceOf(*chosen)).name;
            return c.kind == SUBSTITUTE_NEW ||
                   std::any_of(sounds.begin(), sounds.end(), [&](const SFileLocation& sound) {
                       return sound.partition == chosen->partition && before.at(PlaceOf(sound)).name != name;
                   });
        });
    ASSERT_TRUE(seed);
    const SFileLocation old = *chosen;
    const SPlayedFile replaced = before.at(PlaceOf(old));
    // Another sound of its partition: the relink's choice, or the name of the file.
    std::vector<SFileLocation> others;
    for (const SFileLocation& sound : sounds)
        if (sound.partition == old.partition && before.at(PlaceOf(sound)).name != replaced.name)
            others.push_back(sound);
    const SFileLocation other = others.empty() ? old : others[random() % others.size()];
    const SPlayedFile another = before.at(PlaceOf(other));
    const std::string partition = PartitionOf(PlaceOf(old));

    m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
        const Orsk::Prompt::EAnswer wanted =
            c.kind == SUBSTITUTE_NAMED_NO ? Orsk::Prompt::ANSWER_NO : Orsk::Prompt::ANSWER_YES;
        m_prompt.ExpectMessage(message.caption, message.Offers(wanted) ? wanted : Orsk::Prompt::ANSWER_OK);
    };
    std::string name = "Substitute " + std::to_string(*seed);
    if (c.kind == RELINK) {
        m_dialogs.m_choices.push_back(InstrumentFile(other));
        Feature().SubstituteOrRelink({old});
    } else {
        if (c.kind != SUBSTITUTE_NEW)
            name = another.name;
        Feature().ReplaceWithFile(old, c.noChecksums ? LocalSound(other, name, *seed, true) : LocalSound(old, name, *seed));
    }
    ASSERT_TRUE(AwaitIdle()) << Status();
    const std::string operation = c.kind == RELINK ? "Relink" : "Substitute";
    const std::string status = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    // The file may find no room where its kind goes: the run ends with one box before
    // anything is changed.
    const bool refused = status.rfind(operation + " failed: ", 0) == 0;
    if (refused) {
        EXPECT_EQ(m_window.m_errors.size(), 1u) << status;
        EXPECT_EQ(WhatPlacesPlay(*m_device), before) << status;
        CSweepTally::Of("replace").Checked(key, c.name, CSweepTally::EndFindings(m_window.m_told));
        CSweepTally::Of("replace").Checked(key, std::string(c.name) + " refused for room");
        return;
    }
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title.utf8_string() << ": " << text.utf8_string();
    // A sound of the file's name is never taken for the file unasked, and the question names
    // both sounds.
    if (c.kind == SUBSTITUTE_NAMED_YES || c.kind == SUBSTITUTE_NAMED_NO) {
        ASSERT_FALSE(m_prompt.GetMessages().empty());
        const std::string question = m_prompt.GetMessages().front().text.utf8_string();
        EXPECT_EQ(question.find("will not be downloaded"), std::string::npos) << question;
        const std::string shown = wxString::From8BitData(replaced.name.c_str()).utf8_string();
        EXPECT_NE(question.find("\"" + shown + "\""), std::string::npos) << question;
        if (question.find("reports no checksum") != std::string::npos)
            CSweepTally::Of("replace").Checked(key, std::string(c.name) + " of unknown content");
    }
    EXPECT_TRUE(status == operation + " completed successfully." || status == operation + ": Nothing to be done.")
        << status;

    // What the programs of the old sound play now, and of the sound of the file's name.
    const Places after = WhatPlacesPlay(*m_device);
    const std::string replacement = partition + " \"" + name + "\"";
    const auto playsReplacement = [&](const std::string& now) {
        if (c.kind == RELINK || c.kind == SUBSTITUTE_NAMED_NO)
            return now == another.self;
        return Identity(now).rfind(replacement, 0) == 0 && now != another.self && now != replaced.self;
    };
    for (const auto& [place, file] : before) {
        const auto now = after.find(place);
        if (now == after.end() || now->second.name != file.name)
            continue;  // a sound replaced, checked below
        ASSERT_EQ(now->second.sounds.size(), file.sounds.size()) << place;
        for (size_t i = 0; i < file.sounds.size(); ++i) {
            const std::string& was = file.sounds[i];
            const bool moves = was == replaced.self || (c.kind == SUBSTITUTE_NAMED_YES && was == another.self);
            if (moves)
                EXPECT_TRUE(playsReplacement(now->second.sounds[i]))
                    << place << " \"" << file.name << "\" played " << was << ", now " << now->second.sounds[i];
            else
                EXPECT_EQ(now->second.sounds[i], was) << place << " \"" << file.name << "\"";
        }
    }
    // Nothing but the sound replaced, and the instrument's sound of the file's name where the
    // user let the file replace it, is gone.
    std::multiset<std::string> kept;
    for (const auto& [place, file] : after)
        kept.insert(file.self);
    for (const auto& [place, file] : before) {
        const bool chosen = c.kind != RELINK && c.kind != SUBSTITUTE_NAMED_NO &&
                            (file.self == replaced.self || (c.kind == SUBSTITUTE_NAMED_YES && file.self == another.self));
        if (!chosen) {
            EXPECT_TRUE(kept.count(file.self)) << place << " \"" << file.name << "\" is gone";
        }
    }
    CSweepTally::Of("replace").Checked(key, c.name, CSweepTally::EndFindings(m_window.m_told));
}

// Each model key and case in a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(EveryModel, ReplaceProperty,
                         testing::Combine(testing::ValuesIn(KeysWhoseFilesPlaySounds(KeysListingPrograms(ModelKeys()))),
                                          testing::Range<size_t>(0, SweepSeeds(kSeedsPerCase) * std::size(kCases))),
                         [](const auto& info) {
                             const size_t index = std::get<1>(info.param);
                             return ModelTestName(std::get<0>(info.param),
                                                  kCases[index % std::size(kCases)].name + std::to_string(1 + index));
                         });

} // namespace
