// The journey of a backup made on one unit of the second Brallo and restored into the other:
// its hardware names its backups with the other extension, and the restore takes them as
// they are, chosen in its file dialog or dropped on the instrument.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/testing.h>

#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "tests/src/restorejourney.h"
#include "tests/support/instrumentsnapshot.h"

namespace {

using Sorvel::Test::CConfirmContents;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::DemoProfile;
using Sorvel::Test::RestoreJourney;
using Sorvel::Test::SInstrumentSnapshot;
using Sorvel::Test::Snapshot;

// The restore's file chooser, which must offer archives of the extension, answered with the
// archive.
class CExpectOffered : public CExpectFile {
public:
    CExpectOffered(const wxString& path, const wxString& extension) : CExpectFile(path), m_extension(extension) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_THAT(dialog->GetWildcard().ToStdString(), testing::HasSubstr("*." + m_extension.ToStdString()));
        return CExpectFile::OnInvoked(dialog);
    }

private:
    wxString m_extension;
};

class OtherUnitRestoreJourney : public RestoreJourney {
protected:
    // A restore from the menu whose file chooser offers the extension; the status it ends
    // with.
    wxString RestoreChosen(const wxString& archive, const wxString& extension)
    {
        wxTEST_DIALOG(
            {
                Send("ID_MENUITEM_RESTORE");
                EXPECT_TRUE(PumpUntil([&] { return Status(0).StartsWith("Restore "); }, Sorvel::Test::kLongRestoreMs))
                    << Status(0).ToStdString();
                EXPECT_TRUE(Idle(Sorvel::Test::kLongRestoreMs));
            },
            CExpectOffered(archive, extension), CConfirmContents());
        return Status(0);
    }
    // A restore of the archive dropped on the partition's page, its contents confirmed; the
    // status it ends with.
    wxString RestoreDropped(const wxString& archive, const wxString& partition)
    {
        CPartitionPage& page = ShowPartition(partition);
        wxTEST_DIALOG(
            {
                DropFiles(page, wxArrayString(1, &archive));
                EXPECT_TRUE(PumpUntil([&] { return Status(0).StartsWith("Restore "); }, Sorvel::Test::kLongRestoreMs))
                    << Status(0).ToStdString();
                EXPECT_TRUE(Idle(Sorvel::Test::kLongRestoreMs));
            },
            CConfirmContents());
        return Status(0);
    }
};

} // namespace

// A backup of the demo made on one unit, restored into an empty unit of the other hardware:
// through the file dialog, which offers the other unit's extension beside its own, and by a
// drop; each time the instrument ends holding what the backed-up one held.
TEST_F(OtherUnitRestoreJourney, ABackupOfTheOtherUnitGoesBackChosenOrDropped)
{
    struct SCase {
        const char* what;
        uint16_t backedUp;  // the hardware variants: 4 to 6 are the EX units
        uint16_t restored;
        const char* extension;
        bool dropped;
    };
    const SCase cases[] = {
        {"ex-chosen-on-classic", 4, 0, "ub2exb", false},
        {"ex-dropped-on-classic", 4, 0, "ub2exb", true},
        {"classic-chosen-on-ex", 0, 5, "ub2b", false},
        {"classic-dropped-on-ex", 0, 5, "ub2b", true},
    };
    m_journey = "restore-other-unit";
    Open();
    Sim::SInstrumentProfile source = DemoProfile("brallo2", true);
    source.variant = cases[0].backedUp;
    std::shared_ptr<Sim::CVirtualUSBDevice> connected = Connect(source);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        source.variant = c.backedUp;
        std::shared_ptr<Sim::CVirtualUSBDevice> first = &c == cases ? connected : Replace(*connected, source);
        const SInstrumentSnapshot backedUp = Snapshot(*first);
        ASSERT_FALSE(backedUp.files.empty());
        const wxString archive = BackUpFromMenu("Unit");
        ASSERT_EQ(wxFileName(archive).GetExt(), c.extension);

        Sim::SInstrumentProfile target = DemoProfile("brallo2", false);
        target.variant = c.restored;
        connected = Replace(*first, target);
        ASSERT_NE(Orsk::Product::GetProduct()->GetBackupExtension(), c.extension) << "the units name their backups alike";
        const wxString status = c.dropped ? RestoreDropped(archive, "Program") : RestoreChosen(archive, c.extension);
        EXPECT_EQ(status, "Restore completed successfully.");
        EXPECT_SAME_INSTRUMENT(backedUp, Snapshot(*connected));
        Step(c.what);
        ASSERT_TRUE(wxRemoveFile(archive));
    }
}
