// The partition kinds: what each takes, checks and changes of the base description's
// flags (SPartitionFlags holds the defaults).
#include "orsk/filestream/filetypes.h"
#include "orsk/product/check/checkfilecntnonzero.h"
#include "orsk/product/check/checkfilestatus.h"
#include "orsk/product/dremo/spartitionsdremo.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/partition/filespecsamplib.h"
#include "orsk/product/partition/partitionnames.h"
#include "orsk/product/partition/spartitionflash.h"
#include "orsk/product/partition/spartitionhiddene2p.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpedal.h"
#include "orsk/product/partition/spartitionpianov5.h"
#include "orsk/product/partition/spartitionpianov6.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionromflash.h"
#include "orsk/product/partition/spartitionsamplibv1.h"
#include "orsk/product/partition/spartitionsamplibv2.h"
#include "orsk/product/partition/spartitionsamplibv3.h"
#include "orsk/product/partition/spartitionsamplibv4.h"
#include "orsk/product/partition/spartitionsettings.h"
#include "orsk/product/partition/spartitionusere2p.h"

namespace Orsk::Product {

namespace {

// The version ranges of the sound formats, labelled as messages name them.
const CFileSpec kPianoV5(FileStream::kExtPiano, FileStream::kTypePiano, 500, 599, "5.x");
const CFileSpec kPianoV6(FileStream::kExtPiano, FileStream::kTypePiano, 600, 699, "6.x");
// The class matters as much as the bounds: CFileSpecSampLib also takes files that carry no
// version.
const CFileSpecSampLib kSampleV1(FileStream::kExtSample, FileStream::kTypeSample, 0, 199, "1.x");
// The range starts at 0 again, so a partition for format 2 still takes format 1 samples. Version
// 250 fits here but not in kSampleV1.
const CFileSpecSampLib kSampleV2(FileStream::kExtSample, FileStream::kTypeSample, 0, 299, "1.x or 2.x");
// Formats 3 and 4 use the plain CFileSpec, so the exemption for samples without a version does not
// apply to them. Their type code is that of the older samples; the extension and version tell them
// apart.
const CFileSpec kSampleV3(FileStream::kExtSample3, FileStream::kTypeSample, 300, 399, "3.x");
const CFileSpec kSampleV4(FileStream::kExtSample4, FileStream::kTypeSample, 400, 499, "4.x");

// Built at program start like the kinds above, so no static object of another source file may
// construct a partition in its own initialiser.
const wxString kFileNoun = "file";

} // namespace

SPartitionNative::SPartitionNative(const wxString& name) : SPartition(PARTITION_NONE, name, kFileNoun)
{
    // A "*" kind is not matched by a concrete type. GetExtension therefore falls back to this
    // first entry and returns "*", which CAcceptedKinds::GetExtensionForFile replaces with the
    // file's own type code.
    GetKinds().GetPrimarySpecs().Add(CFileSpec(CFileSpec::AnyName(), FileStream::STypeCode::Any()));
    // The kind checks still answer CHECK_NOT_ACCEPTED for a concrete type, so this flag has to say
    // separately that every kind is taken.
    GetFlags().acceptsAnyKind = true;
    GetFlags().compareTimes = true;
}

SPartitionFlash::SPartitionFlash(int32_t id, const wxString& name, const wxString& noun,
                                 const CFileSpec& spec)
    : SPartition(id, name, noun)
{
    GetKinds().GetPrimarySpecs().Add(spec);
    // The check gets the partition's noun, so both speak of the same item.
    GetChecks().Add(CCheckFileStatus(noun));
}

SPartitionROMFlash::SPartitionROMFlash(int32_t id, const wxString& name, const wxString& noun,
                                       const CFileSpec& spec)
    : SPartitionFlash(id, name, noun, spec)
{
    // Runs after the SPartitionFlash constructor, so the status check stands before this one in
    // the list.
    GetChecks().Add(CCheckFileCntNonZero(noun));
    GetFlags().dualView = false;
    GetFlags().viewOptionA = false;
}

SPartitionSDremo::SPartitionSDremo()
    : SPartitionROMFlash(PARTITION_NONE, "Transient", kFileNoun, CFileSpec(FileStream::kExtSample3, FileStream::kTypeSample))
{
    // Drops both checks that the two base constructors have added. This has to stay in the body,
    // which runs after them.
    GetChecks().Clear();
    GetFlags().categoriesSettable = false;
}

// Sets up the same two checks in the same order as SPartitionROMFlash, but derives from SPartition
// directly and also turns off categoriesSettable.
SPartitionPedal::SPartitionPedal() : SPartition(PARTITION_PIANO_PEDAL, "Piano Pedal", kFileNoun)
{
    GetKinds().GetPrimarySpecs().Add(CFileSpec(FileStream::kExtPedal, FileStream::kTypePedal));
    GetChecks().Add(CCheckFileStatus(kFileNoun));
    GetChecks().Add(CCheckFileCntNonZero(kFileNoun));
    GetFlags().dualView = false;
    GetFlags().viewOptionA = false;
    GetFlags().categoriesSettable = false;
}

// The common part of the piano partitions. The derived class passes its first kind in spec and may
// add more kinds in its own body.
SPartitionPiano::SPartitionPiano(const CFileSpec& spec) : SPartition(PARTITION_PIANO, kPartitionPiano, "piano")
{
    GetKinds().GetPrimarySpecs().Add(spec);
    GetChecks().Add(CCheckFileStatus("piano"));
    SPartitionFlags& flags = GetFlags();
    flags.backedUp = true;
    flags.categoryBanks = true;
    flags.soundPartition = true;
    flags.hidden = false;
    flags.dualView = false;
    flags.viewOptionA = false;
    flags.categoriesSettable = false;
}

wxString SPartitionPiano::FormatName(const wxString& name) const
{
    // The version is cut from the shown name only; the argument itself stays unchanged.
    return StripVersion(name);
}

SPartitionPianoV5::SPartitionPianoV5() : SPartitionPiano(kPianoV5) {}

// The caller owns the partition and sees it as the base type; only the accepted kinds differ
// between the two.
std::unique_ptr<SPartitionPiano> MakePianoPartition(bool takesFormat6)
{
    if (takesFormat6) {
        return std::make_unique<SPartitionPianoV6>();
    }
    return std::make_unique<SPartitionPianoV5>();
}

// Starts from the 5.x kind and adds 6.x, so format 5 stays the main kind. Version 650 is refused
// by the first kind and accepted by the second, while 700 gives CHECK_VERSION_OUT_OF_RANGE.
SPartitionPianoV6::SPartitionPianoV6() : SPartitionPiano(kPianoV5)
{
    GetKinds().GetPrimarySpecs().Add(kPianoV6);
}

// Without a mode the names follow the first sample formats. Both SPartitionSampLibV1 and
// SPartitionSampLibV2 come through here.
SPartitionSampLib::SPartitionSampLib(const CFileSpec& spec) : SPartitionSampLib(spec, SAMPLE_NAMES_V1) {}

SPartitionSampLib::SPartitionSampLib(const CFileSpec& spec, ESampleNameMode mode)
    : SPartition(PARTITION_SAMPLE_LIBRARY, kPartitionSampLib, "sample"), m_nameMode(mode)
{
    GetKinds().GetPrimarySpecs().Add(spec);
    GetChecks().Add(CCheckFileStatus("sample"));
    SPartitionFlags& flags = GetFlags();
    flags.backedUp = true;
    flags.viewOptionB = true;
    flags.soundPartition = true;
    flags.compareTimes = true;
    flags.hidden = false;
    flags.dualView = false;
    flags.viewOptionA = false;
    // Only the starting value for sample libraries: the V3 and V4 constructors set it to true
    // afterwards.
    flags.categoriesSettable = false;
}

wxString SPartitionSampLib::FormatCategory(uint32_t category) const
{
    // The value is a packed category and sub-category, not an index for GetCategoryName.
    return FormatSoundCategory(category);
}

wxString SPartitionSampLib::FormatName(const wxString& name) const
{
    // FormatInfo must use the same m_nameMode, because the part cut here is the part shown there.
    // "Grand_Bright" gives "Grand" and "Bright" in SAMPLE_NAMES_V3, but "Grand Bright" and an
    // empty info in SAMPLE_NAMES_V1.
    return FormatSampleName(name, m_nameMode);
}

wxString SPartitionSampLib::FormatInfo(const wxString& name) const
{
    return FormatSampleInfo(name, m_nameMode);
}

void SPartitionSampLib::AddConvertibleSampleKind()
{
    // Goes to the convertible list, which the accept checks do not search; they look at the
    // primary kinds alone. No version bounds are passed.
    GetKinds().GetConvertibleSpecs().Add(CFileSpec(FileStream::kExtSample, FileStream::kTypeSample));
}

// This kind has the same type code as the one above, so only the extension tells IsConvertibleFile
// which of them is meant.
void SPartitionSampLib::AddConvertibleSample3Kind()
{
    GetKinds().GetConvertibleSpecs().Add(CFileSpec(FileStream::kExtSample3, FileStream::kTypeSample));
}

SPartitionSampLibV1::SPartitionSampLibV1() : SPartitionSampLib(kSampleV1) {}

SPartitionSampLibV2::SPartitionSampLibV2() : SPartitionSampLib(kSampleV2) {}

std::unique_ptr<SPartitionSampLib> MakeSampleLibraryPartition(bool takesFormat2)
{
    if (takesFormat2) {
        return std::make_unique<SPartitionSampLibV2>();
    }
    return std::make_unique<SPartitionSampLibV1>();
}

SPartitionSampLibV3::SPartitionSampLibV3() : SPartitionSampLib(kSampleV3, SAMPLE_NAMES_V3)
{
    // Has to follow the base constructor, which has just set this flag to false.
    GetFlags().categoriesSettable = true;
}

// Shares the name mode of format 3; only the accepted kind differs.
SPartitionSampLibV4::SPartitionSampLibV4() : SPartitionSampLib(kSampleV4, SAMPLE_NAMES_V3)
{
    GetFlags().categoriesSettable = true;
}

SPartitionUserE2P::SPartitionUserE2P(int32_t id, const wxString& name, const wxString& noun,
                                     const CFileSpec& spec)
    : SPartition(id, name, noun)
{
    GetKinds().GetPrimarySpecs().Add(spec);
    GetChecks().Add(CCheckFileStatus(noun));
    // The flags not named here, dualView among them, keep the defaults of SPartitionFlags.
    GetFlags().backedUp = true;
    GetFlags().hidden = false;
    GetFlags().viewOptionA = false;
}

SPartitionProgram::SPartitionProgram(const CFileSpec& spec)
    : SPartitionUserE2P(PARTITION_PROGRAM, "Program", "program", spec)
{
}

// Adds no checks and leaves the hidden flag at its default, where the visible partitions set it to
// false themselves.
SPartitionHiddenE2P::SPartitionHiddenE2P(int32_t id, const wxString& name, const CFileSpec& spec)
    : SPartition(id, name, kFileNoun)
{
    GetKinds().GetPrimarySpecs().Add(spec);
    SPartitionFlags& flags = GetFlags();
    flags.backedUp = true;
    flags.dualView = false;
    flags.viewOptionA = false;
    flags.categoriesSettable = false;
}

SPartitionLive::SPartitionLive(const CFileSpec& spec) : SPartitionHiddenE2P(PARTITION_LIVE, "Live", spec) {}

// The name is a parameter here, while the id is the same for all settings partitions.
SPartitionSettings::SPartitionSettings(const wxString& name, const CFileSpec& spec)
    : SPartitionHiddenE2P(PARTITION_SETTINGS, name, spec)
{
    GetFlags().settingsFlag = true;
}

} // namespace Orsk::Product
