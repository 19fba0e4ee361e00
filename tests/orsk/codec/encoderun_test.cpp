#include <gtest/gtest.h>

#include <string>

#include "orsk/codec/encoderesult.h"
#include "orsk/codec/file/encoderun.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Codec;
using namespace Sorvel::Test;

namespace {

std::string Native(const wxString& path) { return std::string(path.fn_str()); }

// The command's run on the worker pool alone writes the file the application's runner
// writes, byte for byte, in every variant and on one thread or several.
TEST(EncodeRun, WritesTheSameFileAsTheApplicationsRunner)
{
    for (const SCodecFormat& format : kWholeFileFormats) {
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "variant " << format.variant << " map " << format.mapFlag << ", "
                                            << threads << " thread(s)");
            CScratchFolder folder;
            SSampleSet application = MakeSampleSet(StandardCorpus());
            const SEncodeOutcome outcome = EncodeFile(format, folder.Path("application.usmp"), application, {}, threads);
            ASSERT_EQ(outcome.started, ENCODE_SUCCESS);
            ASSERT_EQ(outcome.results, std::vector<int>{ENCODE_SUCCESS});

            SSampleSet command = MakeSampleSet(StandardCorpus());
            File::CEncodeRun run(format, Native(folder.Path("command.usmp")));
            ASSERT_EQ(run.Run(command.file, command.strokes, threads), ENCODE_SUCCESS);
            const std::string written = ReadFile(folder.Path("command.usmp"));
            EXPECT_FALSE(written.empty());
            EXPECT_TRUE(written == ReadFile(folder.Path("application.usmp")));
        }
    }
}

// An output that cannot be made fails the run with nothing left behind, whatever was there.
TEST(EncodeRun, AnOutputThatCannotBeMadeFailsAndLeavesNothing)
{
    CScratchFolder folder;
    SSampleSet set = MakeSampleSet(StandardCorpus());
    File::CEncodeRun run(kWholeFileFormats[0], Native(folder.Path("missing/out.usmp")));
    EXPECT_EQ(run.Run(set.file, set.strokes, 2), ENCODE_OPEN_FAILED);
    EXPECT_TRUE(folder.List().empty());
}

} // namespace
