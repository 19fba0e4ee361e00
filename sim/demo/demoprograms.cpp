/*
 * Makes the data and version of a program or preset. ProgramImage looks the type code up in
 * KnownDefinition: a hit yields the image CProgramImage builds from that definition, a miss yields
 * seeded filler behind a four-byte head. Both paths end in WithDependencies, which receives the
 * sounds to name.
 */
#include "sim/demo/demoprograms.h"

#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo4.h"
#include "programconverter/definitions/lunder5.h"
#include "programconverter/definitions/lunder6.h"
#include "programconverter/definitions/ostra2.h"
#include "programconverter/image/programimage.h"
#include "sim/contentdependencies.h"
#include "sim/demo/demosounds.h"

namespace Sim::Demo {

namespace {

// Packs four characters big-endian, so "ub4p" gives 0x75623470, usable as a case label. The array
// size of five counts the closing null, so a literal of another length does not compile.
constexpr uint32_t Code(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

const programConverter::SProgramDefinition* KnownDefinition(uint32_t typeCode)
{
    switch (typeCode) {
    case Code("ub4p"): return &programConverter::brallo4::kDefinition;
    case Code("ub3f"): return &programConverter::brallo3::kDefinition;
    case Code("ul5p"): return &programConverter::lunder5::kDefinition;
    case Code("ul6p"): return &programConverter::lunder6::kDefinition;
    case Code("uo2p"): return &programConverter::ostra2::kDefinition;
    default: return nullptr;
    }
}

constexpr uint32_t kPlainSettings = 120;

} // namespace

SDemoImage ProgramImage(uint32_t typeCode, uint32_t formatNumber, uint32_t seed,
                        const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& sounds)
{
    SDemoImage image;
    if (const programConverter::SProgramDefinition* definition = KnownDefinition(typeCode)) {
        const programConverter::CProgramImage built(*definition);
        image.data = built.GetData();
        // The built image supplies the version here; formatNumber and seed matter only in the
        // other branch.
        image.version = built.GetFormatNumber();
    } else {
        image.data = PlainData(kPlainSettings, seed);
        image.data[0] = 0;
        image.data[1] = 0;
        image.data[2] = static_cast<uint8_t>(formatNumber >> 8);
        image.data[3] = static_cast<uint8_t>(formatNumber);
        image.version = formatNumber;
    }
    // This must come last, since both branches assign the data whole.
    image.data = WithDependencies(std::move(image.data), sounds);
    return image;
}

} // namespace Sim::Demo
