#include "programconverter/brallo4/brallo4converter.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "programconverter/brallo4/effectsconverter.h"
#include "programconverter/brallo4/externconverter.h"
#include "programconverter/brallo4/multiconverter.h"
#include "programconverter/brallo4/organconverter.h"
#include "programconverter/brallo4/pianoconverter.h"
#include "programconverter/brallo4/synthconverter.h"
#include "programconverter/converter/brallo3upgrade.h"

namespace programConverter::brallo4 {

namespace {

// The report sections of a Brallo 4 conversion, in the order every entry of a run has them.
constexpr const char* kSections[] = {"Organ A", "Organ B", "Piano A", "Piano B", "Synth A",
                                     "Synth B", "Synth C", "Effects", "Global"};
// Programs of the Brallo 4 live in bank 6 and above.
constexpr uint16_t kFirstBank = 6;

size_t CountMessages(const SReportEntry& report)
{
    size_t count = 0;
    for (const SReportSection& section : report.sections)
        count += section.messages.size();
    return count;
}

int Failed(SReportEntry& report, size_t messagesBefore, const std::string& why)
{
    if (CountMessages(report) == messagesBefore)
        report.GetSection("Global").messages.push_back(why);
    report.severity = SReportEntry::FAILED;
    return SReportEntry::FAILED;
}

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

    size_t messages = CountMessages(report);
    try {
        if (!UpgradeBrallo3(source, report, inBundle))
            return Failed(report, messages, "Unable to read the program as a Brallo 3 program");
    } catch (const std::exception& error) {
        return Failed(report, messages, std::string("Unable to upgrade the program: ") + error.what());
    } catch (...) {
        return Failed(report, messages, "Unable to upgrade the program");
    }

    struct SStep {
        const char* name;
        std::unique_ptr<CConverterBase> converter;
    };
    SStep steps[] = {
        {"global settings", std::make_unique<CBrallo4MultiConverter>(report, inBundle, target, source, sounds)},
        {"organ", std::make_unique<CBrallo4OrganConverter>(report, inBundle, target, source, sounds)},
        {"piano", std::make_unique<CBrallo4PianoConverter>(report, inBundle, target, source, sounds)},
        {"synth", std::make_unique<CBrallo4SynthConverter>(report, inBundle, target, source, sounds)},
        {"external MIDI", std::make_unique<CBrallo4ExternConverter>(report, inBundle, target, source, sounds)},
        {"effects", std::make_unique<CBrallo4EffectsConverter>(report, inBundle, target, source, sounds)},
    };
    int severity = SReportEntry::NO_ISSUE;
    for (SStep& step : steps) {
        messages = CountMessages(report);
        const std::string why = std::string("Unable to convert the ") + step.name + " settings";
        try {
            step.converter->Convert();
        } catch (int) {
            // Whatever the converter's severity, a program it gave up on is not written.
            return Failed(report, messages, why);
        } catch (const std::exception& error) {
            return Failed(report, messages, why + ": " + error.what());
        } catch (...) {
            return Failed(report, messages, why);
        }
        severity = std::max(severity, step.converter->GetSeverity());
    }

    SBINHeader header = kHeader;
    header.bank = std::max(source.GetHeader().bank, kFirstBank);
    header.location = source.GetHeader().location;
    header.category = source.GetHeader().category;
    target.SetHeader(header);
    target.SetFormatNumber(kDefinition.formatWord.Number());

    report.severity = severity;
    return severity;
}

} // namespace programConverter::brallo4
