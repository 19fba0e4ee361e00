// The first Brallo generation in its OS ranges.
#include "orsk/product/brallo/brallofamily.h"

#include "orsk/filestream/filetypes.h"
#include "orsk/product/brallo/brallo.h"
#include "orsk/product/brallo/bralloex.h"
#include "orsk/product/brallo/bralloexpreupnov5.h"
#include "orsk/product/brallo/brallopreupnov5.h"
#include "orsk/product/brallo/bralloprev400.h"
#include "orsk/product/partition/partitionnames.h"

namespace Orsk::Product {

namespace {

const char* const kBralloEX = "Ulvo Brallo EX";
const FileStream::STypeCode kTypeUSP(FileStream::kExtUSP);
// A type no file carries: the oldest Brallo converts "usp" files only.
const FileStream::STypeCode kTypeNone("XXXX");

// Throw-away models of the newest OS, for the about box.
SCaps AboutCaps(uint32_t productId)
{
    return SCaps{productId, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0};
}

} // namespace

CBrallo::CBrallo(const SCaps& caps) : CBralloBase("Ulvo Brallo", caps, FileStream::kTypePiano, kTypeUSP)
{
    SetOSVersions(500, 508, kNoMaxOSVersion);
    SetMultiLocationPianos(false);
    SetFileSpec(kPartitionPiano, FileStream::kExtPiano, 400, 599, "4.x or 5.x");
}

CBralloEX::CBralloEX(const SCaps& caps) : CBralloBase(kBralloEX, caps, FileStream::kTypePiano, kTypeUSP)
{
    SetOSVersions(550, 608, kNoMaxOSVersion);
    SetMultiLocationPianos(false);
    SetFileSpec(kPartitionPiano, FileStream::kExtPiano, 400, 599, "4.x or 5.x");
}

CBrallo_PreUPNOv5::CBrallo_PreUPNOv5(const SCaps& caps)
    : CBralloBase("Ulvo Brallo", caps, FileStream::kTypePiano, kTypeUSP)
{
    SetOSVersions(400, 420, 499);
    SetMultiLocationPianos(caps.osVersion < 412);
    SetFileSpec(kPartitionPiano, FileStream::kExtPiano, 400, 499, "4.x");
}

CBralloEX_PreUPNOv5::CBralloEX_PreUPNOv5(const SCaps& caps)
    : CBralloBase(kBralloEX, caps, FileStream::kTypePiano, kTypeUSP)
{
    SetOSVersions(400, 516, 549);
    SetMultiLocationPianos(caps.osVersion < 510);
    SetFileSpec(kPartitionPiano, FileStream::kExtPiano, 400, 499, "4.x");
}

CBralloPreV400::CBralloPreV400(const SCaps& caps)
    : CBralloBase("Ulvo Brallo", caps, kTypeUSP, kTypeNone)
{
    // Nothing reads the recommended OS of this range (the about box shows the newest
    // class's); the last OS of the range stands in for it.
    SetOSVersions(312, 399, 399);
    RemoveFileSpec(FileStream::kExtPiano);
}

bool GetBralloOsRequirements(unsigned& minOS, unsigned& recommendedOS)
{
    minOS = CBralloPreV400(AboutCaps(3)).GetMinOSVersion();
    recommendedOS = CBrallo(AboutCaps(3)).GetRecommendedOSVersion();
    return true;
}

bool GetBralloEXOsRequirements(unsigned& minOS, unsigned& recommendedOS)
{
    minOS = CBralloEX_PreUPNOv5(AboutCaps(8)).GetMinOSVersion();
    recommendedOS = CBralloEX(AboutCaps(8)).GetRecommendedOSVersion();
    return true;
}

} // namespace Orsk::Product
