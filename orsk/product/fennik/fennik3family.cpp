// The Fennik 3 in its two OS ranges.
#include "orsk/product/fennik/fennik3family.h"

#include "orsk/filestream/filetypes.h"
#include "orsk/product/fennik/fennik3.h"
#include "orsk/product/fennik/fennik3preupnov5.h"
#include "orsk/product/fennik/partitionprogramf3.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/partitionnames.h"
#include "orsk/product/partition/spartitionpiano.h"

namespace Orsk::Product {

namespace {

const CProductBase::SVariantKeys kFennik3Variants[] = {{1, 36, 96}, {2, 29, 101}};

const CFennikBase::STables kTables = {CFennikBase::kFennik3PianoBanks, PIANO_LISTS_FENNIK3,
                                      kFennik3Variants};

// The piano kind is narrowed to the versions of each OS range by the class.
std::unique_ptr<SPartition> MakePiano()
{
    // Returns a new partition on each call, since the base constructor takes ownership of the one
    // it is given.
    return std::make_unique<SPartitionPiano>(CFileSpec(FileStream::kExtPiano, FileStream::kTypePiano));
}

std::unique_ptr<SPartitionProgram> MakeProgram()
{
    return std::make_unique<CPartitionProgramF3>(CFileSpec(FileStream::STypeCode("ufpg")));
}

constexpr CFennik3Base::SSampleFormat2 kSampleFormat2 = {311, 364};

} // namespace

CFennik3::CFennik3(const SCaps& caps)
    : CFennik3Base("Ulvo Fennik 3", caps, kTables, MakePiano(), kSampleFormat2, MakeProgram())
{
    // The 250 is what SelectFamily compares with the unit's OS, so it marks the border between the
    // two classes.
    SetOSVersions(250, 314, kNoMaxOSVersion);
    // The base constructor has already added the piano partition, so its file versions can be
    // narrowed here; 400 to 599 covers 4.x and 5.x.
    SetFileSpec(kPartitionPiano, FileStream::kExtPiano, 400, 599, "4.x or 5.x");
}

CFennik3_PreUPNOv5::CFennik3_PreUPNOv5(const SCaps& caps)
    : CFennik3Base("Ulvo Fennik 3", caps, kTables, MakePiano(), kSampleFormat2, MakeProgram())
{
    // The upper limit of 206 plays no part in choosing the class: selection tests only minimums,
    // so a unit on OS 230 is served by this class too.
    SetOSVersions(100, 206, 206);
    SetFileSpec(kPartitionPiano, FileStream::kExtPiano, 400, 499, "4.x");
}

bool GetFennik3OsRequirements(unsigned& minOS, unsigned& recommendedOS)
{
    const SCaps caps{7, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0};
    // Both figures are read from short-lived models, which keeps SetOSVersions the one place to
    // edit them. They come out as 100 and 314.
    minOS = CFennik3_PreUPNOv5(caps).GetMinOSVersion();
    recommendedOS = CFennik3(caps).GetRecommendedOSVersion();
    return true;
}

} // namespace Orsk::Product
