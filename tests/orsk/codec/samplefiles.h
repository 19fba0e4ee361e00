#pragma once

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "orsk/codec/codecformat.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/orsk/codec/samplecorpus.h"
#include "tests/support/scratchfolder.h"

namespace Sorvel::Test {

// A sample file of that format in the folder, with a looped stereo stroke of the given
// length in frames and a short noise stroke.
inline Orsk::FileManager::CLocalFilePtr WriteSample(const CScratchFolder& folder, const wxString& name,
                                                   const Orsk::Codec::SCodecFormat& format, int32_t frames = 2000)
{
    const wxString path = folder.Path(name);
    Orsk::FileSystem::MakeDir(wxFileName(path).GetPath());
    SSampleSet set = MakeSampleSet({{3, {SIGNAL_SINE, 16, 2, frames, true, frames / 2, 0, 1}},
                                    {1, {SIGNAL_NOISE, 14, 1, 900, false, 0, 0, 2}}});
    EXPECT_EQ(EncodeFile(format, path, set).results, std::vector<int>{0});
    return Orsk::FileManager::CLocalFile::Create(path);
}

} // namespace Sorvel::Test
