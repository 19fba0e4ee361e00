#pragma once

#include <string>

#include <gtest/gtest.h>
#include <wx/testing.h>

#include "orsk/featuredialogs/backup/dlgbackupcontents.h"
#include "orsk/product/productbase.h"
#include "sim/demo/democontent.h"
#include "sim/modelprofiles.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/expectchooser.h"

// What the restore journeys share: the model's demo instrument, and a restore from the menu
// as a user runs it.
namespace Sorvel::Test {

// Long enough for a whole backup or restore of the virtual instrument.
constexpr int kLongRestoreMs = 60000;

// The archive's contents as the restore shows them before it starts, confirmed.
class CConfirmContents : public wxExpectModalBase<Orsk::FileManager::Feature::CDlgBackupContents, CConfirmContents> {
protected:
    int OnInvoked(Orsk::FileManager::Feature::CDlgBackupContents*) const override { return wxID_OK; }
};

// The model's demo as its instrument holds it: sounds the program can read, programs that
// name their sounds in their data, every file of the kind and version the model takes.
// Without content, the same instrument empty.
inline Sim::SInstrumentProfile DemoProfile(const std::string& model, bool withContent)
{
    Sim::SInstrumentProfile profile = Sim::GetModelProfile(model);
    if (!withContent)
        return profile;
    Sim::AddDemoContent(profile, model);
    // A backup holds only the partitions the model backs up; the others stay empty here.
    const auto product = Orsk::Product::CreateProductForId(profile.productId);
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (!product->GetPartition(wxString(partition.name)).GetFlags().backedUp)
            partition.content.clear();
    return profile;
}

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
