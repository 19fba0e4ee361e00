#pragma once

#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/runstop.h"
#include "tests/support/storegenerator.h"

namespace Sorvel::Test {

// A model key and a seed of the store generator.
using GeneratedCase = std::tuple<std::string, uint32_t>;

// The session over a generated instrument of the case's model key and seed, and its backups
// into the scratch folder: what the sweeps of backups and restores start from.
class CGeneratedBackup : public testing::TestWithParam<GeneratedCase>, public CBackupSession {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects the generated instrument of the case's model key and seed (or the seed given,
    // one a case drew) and backs it up: the archive, empty when the backup did not complete.
    // A session already made is discarded first, so a case may draw seed after seed.
    wxString BackUpGenerated();
    wxString BackUpGenerated(uint32_t seed);
    void ConnectGenerated();
    void ConnectGenerated(uint32_t seed);
    // A backup into the archive of the model's extension in the scratch folder; empty when it
    // did not complete.
    wxString BackUp();
    // The archive BackUp writes.
    wxString ArchivePath();
    // Waits until the session has read what the instrument reported of its own changes.
    bool Settled();
    // The next run stops there; Disarm lets the runs after it go on. Before Disarm, Reached
    // says whether the run came to the stop: the instrument answered the refusal, or the
    // user was asked at the progress report that cancels.
    void Arm(const SRunStop& stop);
    bool Reached(const SRunStop& stop);
    void Disarm();

    // The faults the generated instruments hold.
    SStoreFaults m_faults;
    // What the last backup said.
    std::string m_backupStatus;

private:
    int m_reports = 0;
};

// Each model key and seed a test of its own, so that they run side by side.
std::string GeneratedCaseName(const testing::TestParamInfo<GeneratedCase>& info);

} // namespace Sorvel::Test
