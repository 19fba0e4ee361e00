// A second Brallo's program names its sounds' partitions as the units with the pedal partition
// number them. A unit of the older protocol lacks that partition and numbers the ones after it
// one less: a program downloaded there plays the same sounds, its entries renumbered, or is
// refused with the reason before anything is sent.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/protocol/filetransfer/file.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/dependencyblock.h"
#include "tests/orsk/filemanager/filesession/endtoend.h"
#include "tests/support/containerwriter.h"
#include "tests/support/instrumentsnapshot.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::SDepSpec;

namespace {

// A sound by its name in a partition, as units of this protocol name them.
SDepSpec Sound(int partition, const char* name)
{
    SDepSpec entry;
    entry.status = SDepSpec::STATUS_PRESENT;
    entry.partition = partition;
    entry.SetName(name);
    return entry;
}

// The partitions as the family's programs number them.
constexpr int kFamilyPiano = 1;
constexpr int kFamilyPedal = 3;
constexpr int kFamilySamples = 5;

class OlderPartitionsEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(e.Session().Start());
        program = e.Session().Find(wxS("Program"));
        piano = e.Session().Find(wxS("Piano"));
        samples = e.Session().Find(wxS("Samp Lib"));
        ASSERT_EQ(e.Session().Find(wxS("Piano Pedal")), -1);
        // The unit numbers its sample library as the family numbers its pedal sounds' one
        // after: the numbers differ, or this shows nothing.
        ASSERT_NE(samples, kFamilySamples);
        ASSERT_EQ(piano, kFamilyPiano);
        PutSound(piano, {0, 1}, "Grand", 0x75706E6F);     // "upno"
        PutSound(samples, {2, 3}, "Strings", 0x75736D70);  // "usmp"
        ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
        for (int partition : {piano, samples}) {
            ASSERT_EQ(e.Manager().RefreshPartition(partition), ICommand::RESULT_SUCCESS);
            ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
        }
    }

    void PutSound(int partition, Sim::SFileKey key, const std::string& name, uint32_t type)
    {
        e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            Sim::SStoredFile file;
            file.name = name;
            file.typeCode = type;
            file.size = 3;
            file.data = {1, 2, 3};
            instrument.FrontPanelAdd(partition, key, file);
        });
    }

    // A program of the family on the computer playing those entries.
    CLocalFilePtr Program(const wxString& name, const std::vector<SDepSpec>& entries)
    {
        SContainerFile file;
        file.type = "ub2p";
        file.bank = -1;
        file.location = -1;
        const std::string payload = KindPayload(file.type, file.version, 16);
        const std::vector<uint8_t> data =
            Tavik::Protocol::FileTransfer::WithDependencies({payload.begin(), payload.end()}, entries);
        file.payload.assign(data.begin(), data.end());
        const wxString path = e.m_folder.Path(wxS("in/") + name + wxS(".ub2p"));
        WriteContainer(path, file);
        return CLocalFile::Create(path);
    }

    // What the instrument's program of that name plays: each entry's partition and the name of
    // the file of its name there.
    std::vector<std::string> Plays(const std::string& name)
    {
        std::vector<std::string> plays;
        e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            for (const auto& [key, file] : content.Files(program))
                if (file.name == name)
                    for (const SDepSpec& entry : file.dependencies) {
                        std::string found = "nothing";
                        for (const auto& [place, sound] : content.Files(entry.partition))
                            if (sound.name == entry.name)
                                found = sound.name;
                        plays.push_back(std::to_string(entry.partition) + " " + found);
                    }
        });
        return plays;
    }

    SInstrumentSnapshot Store()
    {
        SInstrumentSnapshot store;
        e.Link().Access([&](Sim::CVirtualInstrument& instrument) { store = Snapshot(instrument.Content()); });
        return store;
    }

    CEndToEnd e{"loopback", "brallo2-ftv6"};
    int program = -1;
    int piano = -1;
    int samples = -1;
};

} // namespace

TEST_F(OlderPartitionsEndToEnd, ProgramArrivesPlayingTheSameSoundsItsEntriesRenumbered)
{
    const CLocalFilePtr layered =
        Program(wxS("Layered"), {Sound(kFamilyPiano, "Grand"), Sound(kFamilySamples, "Strings")});
    ASSERT_EQ(e.Manager().Download(SDownloadTarget({program, 0, -1}), e.Collection({layered}),
                                   ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS)
        << e.Manager().GetErrorDetail();
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    const std::string pianoPlace = std::to_string(piano) + " Grand";
    const std::string samplePlace = std::to_string(samples) + " Strings";
    EXPECT_EQ(Plays("Layered"), (std::vector<std::string>{pianoPlace, samplePlace}));
}

TEST_F(OlderPartitionsEndToEnd, ProgramThatCannotPlayTheSameSoundsIsRefusedAndNothingChanges)
{
    struct SCase {
        const char* what;
        std::vector<SDepSpec> entries;
        const char* reason;
    };
    const SCase cases[] = {
        {"a pedal sound, whose partition the unit lacks", {Sound(kFamilySamples, "Strings"), Sound(kFamilyPedal, "Damper")},
         "\"Piano Pedal\""},
        // The unit's protocol takes entries by name only: renumbered, the place would be lost.
        {"a sample by its place", {SDepSpec(kFamilySamples, 2, 3)}, "places"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CLocalFilePtr refused = Program(wxS("Refused"), c.entries);
        const CLocalFilePtr plain = Program(wxS("Plain"), {Sound(kFamilyPiano, "Grand")});
        const SInstrumentSnapshot before = Store();
        EXPECT_NE(e.Manager().Download(SDownloadTarget({program, 0, -1}), e.Collection({plain, refused}),
                                       ICommand::REPLACE_NONE),
                  ICommand::RESULT_SUCCESS);
        const std::string reason = e.Manager().GetErrorDetail().utf8_string();
        EXPECT_NE(reason.find("\"Refused\""), std::string::npos) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
        EXPECT_SAME_INSTRUMENT(before, Store());
    }
}
