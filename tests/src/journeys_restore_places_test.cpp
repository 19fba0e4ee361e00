// The journeys of a restore where places matter: sounds that cannot go back to the places
// the backup records, and the review's instrument of 44 files restored into a scrambled copy
// and stopped by the user, all through the window and compared on the instrument's side.
#include <algorithm>
#include <optional>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tests/src/restorejourney.h"
#include "tests/support/instrumentsnapshot.h"

namespace {

using Sorvel::Test::CConfirmContents;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::DemoProfile;
using Sorvel::Test::FileWrites;
using Sorvel::Test::kLongRestoreMs;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::RestoreJourney;
using Sorvel::Test::SInstrumentSnapshot;
using Sorvel::Test::Snapshot;
using Tavik::Protocol::FileTransfer::SDepSpec;

struct SBox {
    bool shown = false;
    wxString caption;
    wxString message;
};

// A box the run shows, read and closed with OK.
class CRecordBox : public wxExpectModal<wxMessageDialog> {
public:
    explicit CRecordBox(SBox& box) : wxExpectModal<wxMessageDialog>(wxID_OK), m_box(box) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_box.shown = true;
        m_box.caption = dialog->GetCaption();
        m_box.message = dialog->GetMessage();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    SBox& m_box;
};

int32_t PartitionNamed(const Sim::CInstrumentContent& content, const std::string& name)
{
    for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
        if (content.Layout(partition).name == name)
            return partition;
    return -1;
}

// A sound of the partition that a program plays by its place.
std::optional<Sim::SFileKey> SoundPlayedByPlace(const Sim::CInstrumentContent& content, int32_t sounds)
{
    for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
        for (const auto& [key, file] : content.Files(partition))
            for (const SDepSpec& dependency : file.dependencies)
                if (dependency.depType == SDepSpec::DEP_BY_LOCATION && dependency.partition == sounds &&
                    content.Find(sounds, {dependency.bank, dependency.location}))
                    return Sim::SFileKey{dependency.bank, dependency.location};
    return std::nullopt;
}

// Every program that plays the file at from by its place plays what is at to instead.
void FollowWithItsPrograms(Sim::CInstrumentContent& content, int32_t partition, Sim::SFileKey from, Sim::SFileKey to)
{
    const auto plays = [&](const SDepSpec& dependency) {
        return dependency.depType == SDepSpec::DEP_BY_LOCATION && dependency.partition == partition &&
               dependency.bank == from.bank && dependency.location == from.location;
    };
    for (int32_t p = 0; p < content.PartitionCount(); ++p) {
        std::vector<Sim::SFileKey> users;
        for (const auto& [key, file] : content.Files(p))
            if (std::any_of(file.dependencies.begin(), file.dependencies.end(), plays))
                users.push_back(key);
        for (const Sim::SFileKey& user : users)
            content.Change(p, user, [&](Sim::SStoredFile& file) {
                for (SDepSpec& dependency : file.dependencies)
                    if (plays(dependency)) {
                        dependency.bank = to.bank;
                        dependency.location = to.location;
                    }
            });
    }
}

std::optional<Sim::SFileKey> WhereIs(Sim::CVirtualUSBDevice& device, int32_t partition, const std::string& name)
{
    std::optional<Sim::SFileKey> where;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(partition))
            if (file.name == name)
                where = key;
    });
    return where;
}

class RestorePlacesJourney : public RestoreJourney {};

// A sample the instrument reports in a category whose bank is not the one it sits in,
// restored into a model that files every sample in its category's bank: the sample goes to
// that bank, the programs that played it by its place play it at the new one, the run says
// what moved, and a second restore finds the instrument up to date.
TEST_F(RestorePlacesJourney, ASoundThatCannotHaveItsPlaceIsRelinkedWhereItWent)
{
    m_journey = "relink";
    Open();
    auto first = Connect(DemoProfile("brallo4", true));
    int32_t samples = -1;
    Sim::SFileKey recorded;
    std::string name;
    first->Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        samples = PartitionNamed(content, "Samp Lib");
        ASSERT_GE(samples, 0);
        const std::optional<Sim::SFileKey> played = SoundPlayedByPlace(content, samples);
        ASSERT_TRUE(played);
        recorded = *played;
        name = content.Find(samples, recorded)->name;
        // The category of a sample filed in another bank.
        std::optional<int32_t> category;
        for (const auto& [key, file] : content.Files(samples))
            if (key.bank != recorded.bank)
                category = file.category;
        ASSERT_TRUE(category);
        content.Change(samples, recorded, [&](Sim::SStoredFile& file) { file.category = *category; });
    });
    ASSERT_FALSE(HasFatalFailure());
    const wxString archive = BackUpFromMenu("Relink");
    ASSERT_FALSE(archive.empty());
    Step("backed-up");

    auto second = Replace(*first, DemoProfile("brallo4", false));
    SBox box;
    wxTEST_DIALOG(
        {
            Send("ID_MENUITEM_RESTORE");
            EXPECT_TRUE(PumpUntil([&] { return Status(0).StartsWith("Restore "); }, kLongRestoreMs));
            EXPECT_TRUE(Idle(kLongRestoreMs));
        },
        CExpectFile(archive), CConfirmContents(), CRecordBox(box));
    EXPECT_EQ(Status(0), "Restore completed successfully.");
    EXPECT_EQ(box.caption, "Restore");
    EXPECT_TRUE(box.message.Contains("\"" + name + "\"")) << box.message;
    EXPECT_TRUE(box.message.Contains("now use")) << box.message;
    Step("restored-and-relinked");

    // What the instrument must hold: the backup, with the sample where it went and its
    // programs playing it there.
    const std::optional<Sim::SFileKey> placed = WhereIs(*second, samples, name);
    ASSERT_TRUE(placed);
    EXPECT_NE(placed->bank, recorded.bank);
    first->Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        content.Move(samples, recorded, *placed);
        FollowWithItsPrograms(content, samples, recorded, *placed);
    });
    EXPECT_SAME_INSTRUMENT(Snapshot(*first), Snapshot(*second));

    const size_t before = FileWrites(*second);
    EXPECT_EQ(Restore(archive), "Restore completed: Instrument is up to date.");
    EXPECT_EQ(FileWrites(*second), before);
    EXPECT_SAME_INSTRUMENT(Snapshot(*first), Snapshot(*second));
    Step("restored-again");
}

} // namespace
