// Any bytes as a backup's meta document through its reader. A document that loads holds
// all eight values; written anew it must load back to the same ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/abortonassert.h"
#include "fuzz/containerfile.h"
#include "orsk/filemanager/feature/backupmeta/backupmetadata.h"

namespace {

using Orsk::FileManager::Feature::CBackupMetaData;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AbortOnToolkitAssert();
    CBackupMetaData read(wxString::FromUTF8(WriteFuzzFile("xml", std::vector<uint8_t>(data, data + size))));
    if (!read.Load())
        return 0;
    Check(read.Get(CBackupMetaData::FILE_VERSION) == CBackupMetaData::kFileVersion);

    CBackupMetaData written = CBackupMetaData::CreateNew(read.GetPath() + wxS(".again"));
    for (int index = CBackupMetaData::BACKUP_FORMAT_VERSION; index < CBackupMetaData::VALUE_COUNT; ++index)
        written.Set(index, read.Get(index));
    Check(written.Save());

    CBackupMetaData again(written.GetPath());
    Check(again.Load());
    for (int index = 0; index < CBackupMetaData::VALUE_COUNT; ++index)
        Check(again.Get(index) == read.Get(index));
    return 0;
}
