/*
 * Defines the Ostra 2: format-4 samples in category banks, two sound slots per program and the
 * rules for sorting its files. GetLibraryBanks translates an instrument bank into library bank
 * keys. Convert goes the other way for stored files, choosing an instrument bank from the piano's
 * stored bank or the sample's category. The remaining methods decide about sample conversion,
 * keyboard variants and archives.
 */
#include "orsk/product/ostra2.h"

#include <array>
#include <vector>

#include "orsk/codec/scategory.h"
#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/product/filespec.h"
#include "orsk/product/filetypes.h"
#include "orsk/product/samplefileformat.h"
#include "orsk/product/samplelibrarybanks.h"
#include "orsk/product/spartitionprogramuo2.h"
#include "orsk/product/spartitionsamplibv4.h"

namespace Orsk::Product {

namespace {

const SCategoryDef kProgramCategories[] = {
    {36}, {1}, {34}, {27}, {21}, {28}, {6}, {38}, {7}, {8}, {10}, {11}, {12}, {22}, {37}, {14},
    {17}, {24, "Electric Piano"}, {23, "Digital Piano"}, {5, "Effects"}, {13, "Choir"},
    {3, "Percussion Tuned"},
};

// The 2 is the number of sound slots per program.
constexpr COstraBase::SLayout kLayout = {"uo2pbundle", 2, "uo2l", "uo2t", kProgramCategories};

// The piano library banks of each piano bank of the instrument.
const std::array<std::vector<int>, 6> kPianoLibraryBanks = {{
    {5, 1}, {6}, {3, 2}, {4, 7}, {14, 15}, {16, 8, 0},
}};

constexpr uint16_t kVariantShortKeyboard = 1;

std::unique_ptr<SPartitionSampLib> MakeSampleLibrary()
{
    auto samples = std::make_unique<SPartitionSampLibV4>();
    samples->AddConvertibleSampleKind();
    samples->AddConvertibleSample3Kind();
    samples->GetFlags().categoryBanks = true;
    samples->GetFlags().categoriesSettable = false;
    return samples;
}

} // namespace

COstra2::COstra2(const SCaps& caps)
    : COstraBase("Ulvo Ostra 2", caps, MakeSampleLibrary(),
                 std::make_unique<SPartitionProgramUO2>(CFileSpec(STypeCode("uo2p"))), kLayout)
{
    SetOSVersions(100, 100, kNoMaxOSVersion);
    SetBackupKind("uo2b", "Ulvo Ostra 2 Backup");
}

// Keys are added behind those already in the vector, which is never cleared here. For
// LIBRARY_KIND_OTHER, bank 2 adds 3 and 2.
int COstra2::GetLibraryBanks(int kind, int bank, std::vector<int>& keys) const
{
    switch (kind) {
    case LIBRARY_KIND_SAMPLE_LIBRARY:
        if (bank < 0 || static_cast<unsigned>(bank) >= kSampleLibraryBankCount) {
            // A bank outside the table leaves keys untouched and reports that there is no answer.
            return LIBRARY_BANKS_NONE;
        }
        keys.push_back(ToLibraryBankKey(GetSampleLibraryBankTable()[static_cast<size_t>(bank)]));
        return LIBRARY_BANKS_ANSWERED;
    case LIBRARY_KIND_OTHER:
        if (bank >= 0 && static_cast<size_t>(bank) < kPianoLibraryBanks.size()) {
            const std::vector<int>& banks = kPianoLibraryBanks[static_cast<size_t>(bank)];
            keys.insert(keys.end(), banks.begin(), banks.end());
        } else {
            // A piano bank outside 0 to 5 still counts as answered, with -1 as its only key,
            // unlike the sample case above.
            keys.push_back(-1);
        }
        return LIBRARY_BANKS_ANSWERED;
    default:
        return LIBRARY_BANKS_NONE;
    }
}

bool COstra2::HasRequiredOSBuild() const
{
    return true;
}

bool COstra2::NeedsSampleConversion(const wxString& path) const
{
    if (!COstraBase::NeedsSampleConversion(path)) {
        return false;
    }
    // Reached only when the extension fits; the headers then have to announce one of the formats 1
    // to 4.
    const unsigned format = PeekSampleFormat(path);
    return format >= 1 && format <= 4;
}

unsigned COstra2::PeekSampleFormat(const wxString& path) const
{
    // Qualified to call the namespace function; the bare name would call this method again.
    return Product::PeekSampleFormat(path);
}

int COstra2::ApplyVariant(uint16_t variant)
{
    // The short keyboard returns early with 73 keys (28 to 100). Every other variant gets 88 keys,
    // but only 0 is reported as applied.
    if (variant == kVariantShortKeyboard) {
        SetKeyRange(28, 100);
        return VARIANT_APPLIED;
    }
    SetKeyRange(21, 108);
    return variant == 0 ? VARIANT_APPLIED : VARIANT_UNKNOWN;
}

int COstra2::CheckArchiveVersion(bool, const wxString&, int)
{
    return ARCHIVE_ACCEPTED;
}

int COstra2::Convert(const STypeCode& type, int streamType, int category, int bank, int location,
                     int* newBank, int* newLocation)
{
    if (type == kTypePiano) {
        return COstraBase::Convert(type, streamType, category, bank, location, newBank, newLocation);
    }
    // Returning 1 means not converted: newBank and newLocation are not written, so a caller must
    // look at the result before reading them.
    if (type != kTypeSample || streamType != FileStream::CUlvoFileStreamBase::STREAM_MBIN) {
        return 1;
    }
    // The target bank follows from the sound's category alone. The stored location is kept only if
    // that bank is the stored one: with target 7, a file from bank 7 at location 12 stays at 12,
    // while one from bank 3 gets -1.
    const Codec::SCategory sound = Codec::SplitCategoryCode(category);
    const unsigned target = FindSampleLibraryBank(sound.category, sound.subCategory);
    *newBank = static_cast<int>(target);
    *newLocation = *newBank == bank ? location : -1;
    return 0;
}

} // namespace Orsk::Product
