#include "programconverter/converter/ostra2upgrade.h"

#include <vector>

#include "programconverter/converter/upgraderead.h"
#include "programconverter/definitions/ostra2.h"

namespace programConverter {

namespace {

using EOstraBuffer = ostra2::EBuffer;
using EOstraParam = ostra2::EParam;

constexpr int kModel = 1;
constexpr int kCurrentVersion = 2;

int Read(const CProgramImage& image, EOstraBuffer buffer, EOstraParam param, SReportEntry& report)
{
    return ReadForUpgrade(image, int(buffer), int(param), report);
}

// The four vibrato delays of version 0 on the newer scale of 1 to 30.
int VibratoDelay(int older)
{
    switch (older) {
    case 0: return 2;
    case 1: return 7;
    case 2: return 12;
    case 3: return 20;
    default: return 7;
    }
}

// Reverb amounts of versions 0 and 1 sound as their square does now.
int SquaredReverb(int amount)
{
    const float x = float(amount) / 127.0f;
    return int(x * x * 127.0f);
}

} // namespace

bool UpgradeOstra2(CProgramImage& image, SReportEntry& report)
{
    const uint16_t number = image.GetFormatNumber();
    const int version = number % 100;
    if (image.GetData().size() <= 4 || number / 100 != kModel || version > kCurrentVersion)
        return false;

    // Everything is read before anything is written, so that a failure leaves the image whole.
    struct SWrite {
        EOstraBuffer buffer;
        EOstraParam param;
        int value;
    };
    std::vector<SWrite> writes;
    try {
        if (version == 0)
            for (EOstraBuffer synth : {EOstraBuffer::SynA, EOstraBuffer::SynB})
                writes.push_back({synth, EOstraParam::Edt_Syn_kVibDly,
                                  VibratoDelay(Read(image, synth, EOstraParam::Edt_Syn_kVibDly_obsolete, report))});
        if (version <= 1)
            for (EOstraBuffer effects :
                 {EOstraBuffer::PnoFxA, EOstraBuffer::PnoFxB, EOstraBuffer::SynFxA, EOstraBuffer::SynFxB})
                writes.push_back({effects, EOstraParam::Edt_Effects_kRvbAmt,
                                  SquaredReverb(Read(image, effects, EOstraParam::Edt_Effects_kRvbAmt, report))});
    } catch (int) {
        return false;
    }
    // A value the field refuses keeps the stored one.
    for (const SWrite& write : writes)
        image.SetParam(int(write.buffer), int(write.param), write.value);

    const uint16_t current = kModel * 100 + kCurrentVersion;
    SBINHeader header = image.GetHeader();
    header.version = current;
    if (header.headerVersion == 0) {
        header.headerVersion = ostra2::kHeader.headerVersion;
        header.reserved = ostra2::kHeader.reserved;
    }
    image.SetHeader(header);
    image.SetFormatNumber(current);
    return true;
}

} // namespace programConverter
