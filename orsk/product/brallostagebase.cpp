#include "orsk/product/brallostagebase.h"

#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/product/checkoldpedalsounds.h"
#include "orsk/product/filetypes.h"
#include "orsk/product/samplelibrarybanks.h"
#include "orsk/product/spartitionnative.h"
#include "orsk/product/spartitionpedal.h"
#include "orsk/product/spartitionsamplib.h"

namespace Orsk::Product {

using FileStream::CUlvoFileStreamBase;

CBralloStageBase::CBralloStageBase(const wxString& name, const SCaps& caps)
    : CProductBase(name, caps)
{
}

FileStream::IConvert& CBralloStageBase::GetConvert()
{
    return *this;
}

CBralloStageBase::SSoundPartitions CBralloStageBase::AddSoundPartitions(
    std::unique_ptr<SPartition> piano, bool withPedal,
    std::unique_ptr<SPartitionSampLib> sampleLibrary)
{
    SSoundPartitions sounds{piano.get(), sampleLibrary.get()};
    AddNewPartition<SPartitionNative>("Piano (Native)");
    AddPartition(std::move(piano));
    AddNewPartition<SPartitionNative>("Pedal (Native)");
    if (withPedal) {
        SPartition& pedal = AddNewPartition<SPartitionPedal>();
        pedal.GetChecks().Insert(0, CCheckOldPedalSounds());
    }
    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    AddPartition(std::move(sampleLibrary));
    return sounds;
}

int CBralloStageBase::ConvertPiano(const STypeCode& type, int streamType, int bank, int location,
                                   std::span<const int> pianoBanks, int otherBank, int* newBank,
                                   int* newLocation)
{
    if (type != kTypePiano || (streamType != CUlvoFileStreamBase::STREAM_MBIN &&
                               streamType != CUlvoFileStreamBase::STREAM_USP)) {
        return 1;
    }
    const bool known = bank >= 0 && static_cast<size_t>(bank) < pianoBanks.size();
    *newBank = known ? pianoBanks[static_cast<size_t>(bank)] : otherBank;
    *newLocation = location;
    return 0;
}

int CBralloStageBase::AnswerLibraryBanks(int kind, int bank, std::vector<int>& keys,
                                         std::span<const std::vector<int>> pianoBanks)
{
    switch (kind) {
    case LIBRARY_KIND_SAMPLE_LIBRARY:
        if (static_cast<unsigned>(bank) >= kSampleLibraryBankCount) {
            return LIBRARY_BANKS_NONE;
        }
        keys.push_back(ToLibraryBankKey(GetSampleLibraryBankTable()[static_cast<size_t>(bank)]));
        return LIBRARY_BANKS_ANSWERED;
    case LIBRARY_KIND_OTHER:
        if (bank >= 0 && static_cast<size_t>(bank) < pianoBanks.size()) {
            const std::vector<int>& banks = pianoBanks[static_cast<size_t>(bank)];
            keys.insert(keys.end(), banks.begin(), banks.end());
        } else {
            keys.push_back(-1);
        }
        return LIBRARY_BANKS_ANSWERED;
    default:
        return LIBRARY_BANKS_NONE;
    }
}

} // namespace Orsk::Product
