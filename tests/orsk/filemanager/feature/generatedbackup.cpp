/*
 * Connects a generated instrument for the case's model key and seed, backs it up, and lets a test
 * stop a run partway. Each connect makes a fresh session, and the backup's status text decides
 * whether an archive path comes back. Arm, a run, Reached and then Disarm belong in that order,
 * sharing the report counter and the window's progress answer.
 */
#include "tests/orsk/filemanager/feature/generatedbackup.h"

#include <algorithm>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocolmanager/manager.h"
#include "sim/fileserver.h"
#include "sim/virtualinstrument.h"
#include "tests/support/eventpump.h"
#include "tests/support/storegenerator.h"

namespace Sorvel::Test {

void CGeneratedBackup::SetUp() { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }

void CGeneratedBackup::TearDown() { Orsk::Product::AllowGenericProduct(false); }

wxString CGeneratedBackup::BackUpGenerated() { return BackUpGenerated(std::get<1>(GetParam())); }

wxString CGeneratedBackup::BackUpGenerated(uint32_t seed)
{
    ConnectGenerated(seed);
    return BackUp();
}

void CGeneratedBackup::ConnectGenerated() { ConnectGenerated(std::get<1>(GetParam())); }

void CGeneratedBackup::ConnectGenerated(uint32_t seed)
{
    // On the first connect there is no manager yet, so nothing is dropped.
    if (m_manager) {
        m_device.reset();
        Discard();
    }
    Make();
    m_device = Connect(GeneratedProfile(std::get<0>(GetParam()), seed, m_faults));
    EXPECT_TRUE(m_window.Has("SessionReady 0"));
    m_window.Take();
}

wxString CGeneratedBackup::ArchivePath()
{
    Orsk::FileSystem::MakeDir(m_scratch.Path("backups"));
    return m_scratch.Path("backups/Generated." + Extension());
}

wxString CGeneratedBackup::BackUp()
{
    const wxString archive = ArchivePath();
    m_backupStatus = RunBackup(archive);
    // Only this exact text counts as success; for any other, m_backupStatus still holds what was
    // said.
    return m_backupStatus == "Backup completed successfully." ? archive : wxString();
}

bool CGeneratedBackup::Settled()
{
    return PumpUntil([&] {
        // The file manager may be null, so it is tested before IsIdle is called on it.
        return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && m_manager->GetFileManager() &&
               m_manager->GetFileManager()->IsIdle() && Commands().IsReady();
    });
}

void CGeneratedBackup::Arm(const SRunStop& stop)
{
    m_reports = 0;
    // A negative code means a cancel by the user, any other a status the instrument answers. With
    // nth 3, reports 1 and 2 continue and the third sets the cancel, which stays set until Disarm.
    if (stop.code < 0) {
        m_window.m_onProgress = [this, nth = stop.nth] {
            if (++m_reports >= nth)
                m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
        };
        return;
    }
    m_device->Access([&](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->AnswerStatus(stop.code, 13, stop.nth); });
}

bool CGeneratedBackup::Reached(const SRunStop& stop)
{
    if (stop.code < 0)
        return m_reports >= stop.nth;
    bool pending = false;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) { pending = instrument.FileServer()->StatusesPending(); });
    return !pending;
}

void CGeneratedBackup::Disarm()
{
    // Both kinds of stop are undone, so the caller need not know which was armed.
    m_window.m_onProgress = nullptr;
    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->ForgetStatuses(); });
}

std::string GeneratedCaseName(const testing::TestParamInfo<GeneratedCase>& info)
{
    std::string name = std::get<0>(info.param);
    // GoogleTest names take only letters, digits and underscores: "a-b" with seed 3 becomes
    // "a_b_seed3".
    std::replace(name.begin(), name.end(), '-', '_');
    return name + "_seed" + std::to_string(std::get<1>(info.param));
}

} // namespace Sorvel::Test
