#pragma once

#include <string>

#include <gtest/gtest.h>
#include <wx/testing.h>

#include "orsk/filemanager/feature/dialogs/backup/dlgbackupcontents.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/backedupprofile.h"
#include "tests/support/expectchooser.h"

// What the restore journeys share: a restore from the menu as a user runs it.
namespace Sorvel::Test {

// Long enough for a whole backup or restore of the virtual instrument.
constexpr int kLongRestoreMs = 60000;

// The archive's contents as the restore shows them before it starts, confirmed.
class CConfirmContents : public wxExpectModalBase<Orsk::FileManager::Feature::CDlgBackupContents, CConfirmContents> {
protected:
    int OnInvoked(Orsk::FileManager::Feature::CDlgBackupContents*) const override { return wxID_OK; }
};

class RestoreJourney : public Journey {
protected:
    // A restore from the menu, its archive chosen and its contents confirmed; the status it
    // ends with.
    wxString Restore(const wxString& archive)
    {
        wxTEST_DIALOG(
            {
                Send("ID_MENUITEM_RESTORE");
                EXPECT_TRUE(PumpUntil([&] { return Status(0).StartsWith("Restore "); }, kLongRestoreMs))
                    << Status(0).ToStdString();
                EXPECT_TRUE(Idle(kLongRestoreMs));
            },
            CExpectFile(archive), CConfirmContents());
        return Status(0);
    }
    // The first instrument goes, the second comes in its place.
    std::shared_ptr<Sim::CVirtualUSBDevice> Replace(Sim::CVirtualUSBDevice& first, const Sim::SInstrumentProfile& second)
    {
        m_session.Unplug(first);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
        return Connect(second);
    }
};

} // namespace Sorvel::Test
