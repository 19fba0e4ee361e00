// What a bundle download downloads after the conversion of an older model's bundle.
#include <gtest/gtest.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "src/windowlogic/bundleconversion.h"

namespace {

using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;

// The results 0 and 1 both count as converted, but only if an output file was added; otherwise the
// chosen bundle stays in place. "failed" does add a file, and its result of 2 still keeps that
// file from being used.
TEST(BundleConversion, TheDownloadTakesTheConvertedBundleOnlyWhenThereIsOne)
{
    struct SCase {
        const char* what;
        bool needsConversion;
        int result;
        bool makesFile;
        EBundleConversion expected;
        const char* downloaded;
    };
    const SCase cases[] = {
        {"a bundle of this model", false, 0, true, BUNDLE_AS_CHOSEN, "/in/old.ub3fb"},
        {"converted", true, 0, true, BUNDLE_CONVERTED, "/out/new.ub4pbundle"},
        {"converted, nothing to report", true, 1, true, BUNDLE_CONVERTED, "/out/new.ub4pbundle"},
        {"failed", true, 2, true, BUNDLE_NOT_CONVERTED, "/in/old.ub3fb"},
        {"cancelled", true, 6, false, BUNDLE_NOT_CONVERTED, "/in/old.ub3fb"},
        {"success without a file", true, 0, false, BUNDLE_NO_OUTPUT, "/in/old.ub3fb"},
    };
    for (const SCase& c : cases) {
        // The call may replace what this pointer refers to, so each case starts with a fresh
        // bundle.
        auto bundle = CLocalFile::Create("/in/old.ub3fb");
        int calls = 0;
        const EBundleConversion conversion =
            ConvertBundleForDownload(bundle, c.needsConversion, [&](const CLocalFileCollection& in, CLocalFileCollection& out) {
                // Stands in for the converter: it counts its runs, checks that it is given just
                // the chosen bundle, and adds an output only where the case asks for one.
                ++calls;
                EXPECT_EQ(in.Size(), 1u);
                EXPECT_EQ(in.At(0)->GetFullPath(), "/in/old.ub3fb");
                if (c.makesFile)
                    out.AddFile("/out/new.ub4pbundle");
                return c.result;
            });
        EXPECT_EQ(conversion, c.expected) << c.what;
        EXPECT_EQ(bundle->GetFullPath(), c.downloaded) << c.what;
        // A bundle that needs no conversion must not reach the converter at all, so makesFile and
        // result have no effect in the first case.
        EXPECT_EQ(calls, c.needsConversion ? 1 : 0) << c.what;
    }
}

} // namespace
