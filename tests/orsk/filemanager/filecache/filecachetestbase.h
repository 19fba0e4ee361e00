#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/icachecopy.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/userenvironment.h"

namespace Sorvel::Test {

// One entry of a hand-written cache index: a local date and time.
struct SIndexEntry {
    std::string name;
    std::string date = "2024-01-15";
    std::string time = "08:00:00";
};

// A cache folder "cache" in a scratch folder, with a user environment around it, and the
// files the tests put into and around it.
class CFileCacheTest : public testing::Test {
protected:
    wxString Folder() const { return m_scratch.Path("cache"); }
    wxString Data(const wxString& name) const { return m_scratch.Path("cache/Data/" + name); }
    wxString Input(const wxString& name) const { return m_scratch.Path("in/" + name); }

    // A sample file as the program writes it, in the input folder unless a path is given.
    wxString Sound(const wxString& name, const std::string& payload = "sample data",
                   wxString path = wxString()) const;
    // A file whose length is given in megabytes, written sparse so that gigabytes cost
    // nothing; the cache only measures it.
    void Sparse(const wxString& path, double megabytes) const;
    void WriteIndex(const std::vector<SIndexEntry>& entries) const;
    // The files in the data folder, sorted.
    std::vector<std::string> DataFiles() const;
    // The CRC the program reads from a file's metadata.
    static int32_t CRCOf(const wxString& path);
    // Whether xmllint finds the file well-formed.
    static bool WellFormed(const wxString& path);

    CUserEnvironment m_environment;
    CScratchFolder m_scratch;
};

// Records every report of a copy out of the cache.
class CCopyRecorder : public Orsk::FileManager::ICacheCopy {
public:
    void OnCacheCopyFinished(bool success) override { results.push_back(success); }
    std::vector<bool> results;
};

} // namespace Sorvel::Test
