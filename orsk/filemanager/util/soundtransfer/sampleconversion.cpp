/*
 * Judges by the extensions a model's sample library accepts whether a sample must be converted,
 * estimates its size afterwards and picks the codec format to write. Takes answers for one
 * extension; nothing is stored between calls, so a result holds only for the model it was asked
 * about.
 */
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"

#include "orsk/filestream/filetypes.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/partition/partitionnames.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager::Util {

namespace {

bool Takes(const Product::SPartition& partition, const char* extension)
{
    return partition.GetKinds().CheckExtension(extension) == Product::SPartition::CHECK_ACCEPTED;
}

} // namespace

bool NeedsSampleConversion(const wxString& fileName)
{
    const Product::CProductBase* product = Product::GetProduct();
    if (product == nullptr)
        return false;
    // AfterLast returns the whole name when there is no dot, and Contains finds the extension text
    // anywhere in what is left, so this test is wider than equality. It is case-sensitive.
    const wxString extension = fileName.AfterLast('.');
    if (!extension.Contains(FileStream::kExtSample3))
        return false;
    const Product::SPartition& samples = product->GetPartition(Product::kPartitionSampLib);
    return !Takes(samples, FileStream::kExtSample3) && Takes(samples, FileStream::kExtSample4);
}

// A file of 250 bytes that needs conversion gives 252; one of 99 stays at 99, because 99 / 100 is
// 0 in whole numbers.
std::int64_t EstimateConvertedSize(const wxString& fileName, std::int64_t size)
{
    if (!NeedsSampleConversion(fileName))
        return size;
    // Whole numbers: size * 1.01 truncated, without the rounding of a double.
    return size + size / 100;
}

Transcode::STranscodeFormat ConversionFormatFor(const Product::CProductBase& product,
                                                const Codec::SEncoderInfo& creator)
{
    const Product::SPartition& samples = product.GetPartition(Product::kPartitionSampLib);
    const bool onlyFormat3 = Takes(samples, FileStream::kExtSample3) && !Takes(samples, FileStream::kExtSample4);
    return {creator, onlyFormat3 ? Codec::SCodecFormat(3, 0, 2, 12) : Codec::SCodecFormat(4, 0, 2, 5)};
}

Codec::SEncoderInfo CreatorOf(const wxString& applicationName, int build)
{
    int kind = 4;
    if (applicationName == "Sorvel")
        kind = 3;
    else if (applicationName == "Kelmor")
        kind = 2;
    else if (applicationName == "Dravina")
        kind = 1;
    return {kind, build};
}

} // namespace Orsk::FileManager::Util
