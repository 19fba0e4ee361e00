// Any bytes as a bundle's meta document through its reader. A document that loads is
// written anew from what was read and must load back to the same values and file list;
// every name read must be a safe path inside the archive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/abortonassert.h"
#include "fuzz/containerfile.h"
#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"

namespace {

using Orsk::FileManager::Feature::CBundleMetaData;

// Aborts instead of using assert, so a broken condition still ends the process in builds that
// define NDEBUG, and the fuzzer keeps the input as a crash.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Compares position by position: the same files listed as a, b and as b, a count as different.
bool SameFiles(const std::vector<CBundleMetaData::SFile>& a, const std::vector<CBundleMetaData::SFile>& b)
{
    // Has to come first, since the loop below indexes b by the length of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].dependencies != b[i].dependencies)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Installed before the reader runs, so that an assertion failing inside Load also counts as a
    // crash.
    AbortOnToolkitAssert();
    CBundleMetaData read(wxString::FromUTF8(WriteFuzzFile("xml", std::vector<uint8_t>(data, data + size))));
    // Refusing the input is a valid outcome, not a finding.
    if (!read.Load())
        return 0;
    for (const CBundleMetaData::SFile& file : read.GetFiles()) {
        Check(CBundleMetaData::IsSafeArchivePath(file.name));
        for (const wxString& dependency : file.dependencies)
            Check(CBundleMetaData::IsSafeArchivePath(dependency));
    }

    // The suffix gives the second document a path of its own, apart from the input file.
    CBundleMetaData written = CBundleMetaData::CreateNew(read.GetPath() + wxS(".again"));
    // Added in the order read, which SameFiles relies on.
    for (const CBundleMetaData::SFile& file : read.GetFiles())
        written.AddFile(file.name, file.dependencies);
    written.SetVersion(read.GetVersion());
    written.SetProduct(read.GetProduct());
    written.SetSource(read.GetSource());
    written.SetProductVersion(read.GetProductVersion());
    written.SetContentVersion(read.GetContentVersion());
    written.SetConversionCount(read.GetConversionCount());
    written.SetIssueCount(read.GetIssueCount());
    // The setter takes no value, so an unconverted bundle depends on CreateNew leaving the flag
    // unset; the comparison below would catch it otherwise.
    if (read.IsConverted())
        written.SetConverted();
    Check(written.Save());

    // A separate object loads the saved file, so the checks compare what reached the disk, not
    // what the writer holds in memory.
    CBundleMetaData again(written.GetPath());
    Check(again.Load());
    // A value added to the round trip must be both copied above and compared here.
    Check(again.GetVersion() == read.GetVersion() && again.GetProduct() == read.GetProduct()
          && again.GetSource() == read.GetSource() && again.GetProductVersion() == read.GetProductVersion()
          && again.GetContentVersion() == read.GetContentVersion()
          && again.GetConversionCount() == read.GetConversionCount()
          && again.GetIssueCount() == read.GetIssueCount() && again.IsConverted() == read.IsConverted());
    Check(SameFiles(again.GetFiles(), read.GetFiles()));
    return 0;
}
