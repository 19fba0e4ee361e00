/*
 * Assembles the ten partitions of the Ostra models, recognises sample files that need conversion
 * and sorts stored piano files into piano banks. The constructor receives the sample library and
 * programs from the model and adds the rest itself. A pointer to the sample library is kept, since
 * NeedsSampleConversion asks it for the convertible kinds. GetConvert returns the product as its
 * own converter, so overrides of Convert take effect.
 */
#include "orsk/product/ostrabase.h"

#include <array>

#include <wx/filename.h>

#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/product/checkoldpedalsounds.h"
#include "orsk/product/filetypes.h"
#include "orsk/product/spartitionlive.h"
#include "orsk/product/spartitionnative.h"
#include "orsk/product/spartitionpedal.h"
#include "orsk/product/spartitionpianov6.h"
#include "orsk/product/spartitionprogram.h"
#include "orsk/product/spartitionsamplib.h"
#include "orsk/product/spartitionsettings.h"

namespace Orsk::Product {

namespace {

using FileStream::CUlvoFileStreamBase;

// The piano bank of a piano file's stored bank; stored banks from 16 on go to the last.
constexpr std::array<int, 16> kPianoBanks = {5, 0, 2, 2, 3, 0, 1, 3, 5, 5, 5, 5, 5, 5, 4, 4};
// Used for stored banks the table does not cover, negative ones included.
constexpr int kLastPianoBank = 5;

} // namespace

// The pointer to the sample library is read before ownership moves on in the body, as the
// parameter cannot be used after that.
COstraBase::COstraBase(const wxString& name, const SCaps& caps,
                       std::unique_ptr<SPartitionSampLib> sampleLibrary,
                       std::unique_ptr<SPartitionProgram> program, const SLayout& layout)
    : CProductBase(name, caps), m_sampleLibrary(sampleLibrary.get())
{
    AddNewPartition<SPartitionNative>("Piano (Native)");
    SPartition& piano = AddNewPartition<SPartitionPianoV6>();
    AddNewPartition<SPartitionNative>("Pedal (Native)");
    SPartition& pedal = AddNewPartition<SPartitionPedal>();
    // Inserted at the front, so it precedes the checks the partition brings along.
    pedal.GetChecks().Insert(0, CCheckOldPedalSounds());
    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    AddPartition(std::move(sampleLibrary));

    SPartition::SLayout slots;
    // Both dependencies are already added at this point, which the slot layout relies on to point
    // at them.
    slots.dependency1 = &piano;
    slots.dependency2 = m_sampleLibrary;
    slots.slotCount = layout.programSlots;
    slots.mode = 2;
    slots.slotNoun = "Slot";
    slots.labelStyle = 1;
    // The program partition is fully set up before it is moved into the product, because program
    // no longer owns it afterwards.
    program->SetBankLayout({true, "Program Bundle", layout.programBundleKind}, slots);
    AddCategories(*program, layout.programCategories);
    AddPartition(std::move(program));

    AddNewPartition<SPartitionLive>(CFileSpec(STypeCode(layout.liveKind)));
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec(STypeCode(layout.settingsKind)));
    AddNewPartition<SPartitionNative>("E2P FFS");
}

bool COstraBase::HasUniqueFileNames() const
{
    return true;
}

bool COstraBase::SupportsSampleConversion() const
{
    return true;
}

bool COstraBase::NeedsSampleConversion(const wxString& path) const
{
    // GetExt gives the extension without its dot, and the comparison below is exact, so "USMP"
    // does not match "usmp".
    const wxString extension = wxFileName(path).GetExt();
    for (const auto& spec : m_sampleLibrary->GetConvertibleSpecs()) {
        if (spec->GetExtension() == extension) {
            return true;
        }
    }
    return false;
}

FileStream::IConvert& COstraBase::GetConvert()
{
    return *this;
}

int COstraBase::Convert(const STypeCode& type, int streamType, int, int bank, int location,
                        int* newBank, int* newLocation)
{
    // Only pianos from the two container stream types are sorted. Anything else returns 1 and
    // leaves both outputs unwritten.
    if (type != kTypePiano || (streamType != CUlvoFileStreamBase::STREAM_MBIN &&
                               streamType != CUlvoFileStreamBase::STREAM_USP)) {
        return 1;
    }
    // The range test keeps the index inside the 16 entries. Stored bank 14 becomes 4 and bank 1
    // becomes 0, while 16 or -1 falls back to 5; the location is passed on unchanged in each case.
    const bool known = bank >= 0 && static_cast<size_t>(bank) < kPianoBanks.size();
    *newBank = known ? kPianoBanks[static_cast<size_t>(bank)] : kLastPianoBank;
    *newLocation = location;
    return 0;
}

} // namespace Orsk::Product
