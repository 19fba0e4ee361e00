/*
 * Runs a whole conversion: it lays out the report, upgrades the source in place, lets the section
 * converters fill the target and finally gives the target its header. The converters share one
 * source, target and report, and read the upgraded layout, so the upgrade has to succeed before
 * they are built. Exceptions from the upgrade are turned into a failed result here.
 */
#include "programconverter/brallo4/brallo4converter.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "programconverter/brallo4/effectsconverter.h"
#include "programconverter/brallo4/externconverter.h"
#include "programconverter/brallo4/multiconverter.h"
#include "programconverter/brallo4/organconverter.h"
#include "programconverter/brallo4/pianoconverter.h"
#include "programconverter/brallo4/synthconverter.h"
#include "programconverter/converter/brallo3upgrade.h"
#include "programconverter/converter/converterrun.h"

namespace programConverter::brallo4 {

namespace {

// The report sections of a Brallo 4 conversion, in the order every entry of a run has them.
constexpr const char* kSections[] = {"Organ A", "Organ B", "Piano A", "Piano B", "Synth A",
                                     "Synth B", "Synth C", "Effects", "Global"};
// Programs of the Brallo 4 live in bank 6 and above.
constexpr uint16_t kFirstBank = 6;

} // namespace

int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle)
{
    return ConvertProgram(target, source, report, inBundle, GetSoundIdentifier());
}

int ConvertProgram(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle,
                   ISoundIdentifier& sounds)
{
    // Made before the upgrade adds its own, so that every entry has them in this order.
    for (const char* section : kSections)
        report.GetSection(section);

    // Counted before the upgrade runs, so FailConversion receives the number of messages that
    // stood in the report before the upgrade could add its own.
    size_t messages = CountMessages(report);
    try {
        if (!UpgradeBrallo3(source, report, inBundle))
            return FailConversion(report, messages, "Unable to read the program as a Brallo 3 program");
    } catch (const std::exception& error) {
        return FailConversion(report, messages, std::string("Unable to upgrade the program: ") + error.what());
    } catch (...) {
        // Catches thrown values that are not a std::exception, such as a plain int, which carry no
        // text to add to the message.
        return FailConversion(report, messages, "Unable to upgrade the program");
    }

    // The upgrade is not given the target, so the returns above leave the target untouched; from
    // here on the converters may have written part of it even if one fails.
    SConverterStep steps[] = {
        {"global", std::make_unique<CBrallo4MultiConverter>(report, inBundle, target, source, sounds)},
        {"organ", std::make_unique<CBrallo4OrganConverter>(report, inBundle, target, source, sounds)},
        {"piano", std::make_unique<CBrallo4PianoConverter>(report, inBundle, target, source, sounds)},
        {"synth", std::make_unique<CBrallo4SynthConverter>(report, inBundle, target, source, sounds)},
        {"external MIDI", std::make_unique<CBrallo4ExternConverter>(report, inBundle, target, source, sounds)},
        {"effects", std::make_unique<CBrallo4EffectsConverter>(report, inBundle, target, source, sounds)},
    };
    const int severity = RunConverters(report, steps);
    // Minor issues still count as converted. After a failure the target keeps the header and
    // format number it came with.
    if (severity < SReportEntry::FAILED) {
        SBINHeader header = kHeader;
        // A source in bank 2 lands in bank 6, while one in bank 9 stays in 9. std::max needs both
        // arguments to be of one type, so kFirstBank must keep the type of the header's bank.
        header.bank = std::max(source.GetHeader().bank, kFirstBank);
        header.location = source.GetHeader().location;
        header.category = source.GetHeader().category;
        target.SetHeader(header);
        target.SetFormatNumber(kDefinition.formatWord.Number());
    }

    // Only this path stores the severity here; the early returns above hand back what
    // FailConversion returns.
    report.severity = severity;
    return severity;
}

} // namespace programConverter::brallo4
