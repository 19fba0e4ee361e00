#pragma once

#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/runstop.h"

namespace Sorvel::Test {

// A model key and a seed of the store generator.
using GeneratedCase = std::tuple<std::string, uint32_t>;

// The session over a generated instrument of the case's model key and seed, and its backups
// into the scratch folder: what the sweeps of backups and restores start from.
class CGeneratedBackup : public testing::TestWithParam<GeneratedCase>, public CBackupSession {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects the case's generated instrument and backs it up: the archive, empty when the
    // backup did not complete.
    wxString BackUpGenerated();
    void ConnectGenerated();
    // A backup into the archive of the model's extension in the scratch folder; empty when it
    // did not complete.
    wxString BackUp();
    // The archive BackUp writes.
    wxString ArchivePath();
    // Waits until the session has read what the instrument reported of its own changes.
    bool Settled();
    // The next run stops there; Disarm lets the runs after it go on.
    void Arm(const SRunStop& stop);
    void Disarm();

private:
    int m_reports = 0;
};

// Each model key and seed a test of its own, so that they run side by side.
std::string GeneratedCaseName(const testing::TestParamInfo<GeneratedCase>& info);

} // namespace Sorvel::Test
