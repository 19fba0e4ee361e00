/*
 * Converts a program file into the format its target path asks for. The two extensions choose the
 * conversion, the format type and version probed from the source file choose the definition it is
 * loaded with, and Run then fills the target image, which is saved last. The return code tells the
 * caller how the file fared, while the report entry carries severity and messages. Exceptions that
 * get past the converters end in ConvertProgram, which turns them into a failed entry.
 */
#include "programconverter/entry/convertprogram.h"

#include <exception>

#include "programconverter/brallo4/brallo4converter.h"
#include "programconverter/converter/brallo3upgrade.h"
#include "programconverter/converter/ostra2upgrade.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo3type2.h"
#include "programconverter/definitions/brallo4.h"
#include "programconverter/definitions/lunder5.h"
#include "programconverter/definitions/lunder6.h"
#include "programconverter/definitions/ostra2.h"
#include "programconverter/image/binheader.h"
#include "programconverter/lunder5tolunder6/lunder5tolunder6converter.h"
#include "programconverter/ostra2tolunder6/ostra2tolunder6converter.h"

namespace programConverter {

namespace {

enum class EConversion { BRALLO3_UPGRADE, BRALLO3_TO_BRALLO4, OSTRA2_UPGRADE, OSTRA2_TO_LUNDER6, LUNDER5_TO_LUNDER6 };

struct SPair {
    const char* source;
    const char* target;
    EConversion conversion;
    const SProgramDefinition* targetDefinition;
};

// Tried in this order.
const SPair kPairs[] = {
    {"ub3f", "ub3f", EConversion::BRALLO3_UPGRADE, &brallo3::kDefinition},
    {"ub3f", "ub4p", EConversion::BRALLO3_TO_BRALLO4, &brallo4::kDefinition},
    {"uo2p", "uo2p", EConversion::OSTRA2_UPGRADE, &lunder6::kDefinition},
    {"uo2p", "ul6p", EConversion::OSTRA2_TO_LUNDER6, &lunder6::kDefinition},
    {"ul5p", "ul6p", EConversion::LUNDER5_TO_LUNDER6, &lunder6::kDefinition},
};

// Upper and lower case count as different, so "UB3F" finds no pair.
const SPair* FindPair(const wxString& source, const wxString& target)
{
    if (source.length() != 4 || target.length() != 4)
        return nullptr;
    for (const SPair& pair : kPairs)
        if (source == pair.source && target == pair.target)
            return &pair;
    return nullptr;
}

// The definition a source program of this format is read with; none for a format the pair
// does not convert.
const SProgramDefinition* SourceDefinition(EConversion conversion, int type, int version)
{
    switch (conversion) {
    case EConversion::BRALLO3_UPGRADE:
    case EConversion::BRALLO3_TO_BRALLO4:
        // Type 2 has a lower version bound and type 3 an upper one: type 2 version 0 and type 3
        // version 5 are refused, type 3 version 0 is accepted.
        if (type == 2 && version >= 1)
            return &brallo3::kDefinitionType2;
        if (type == 3 && version <= 4)
            return &brallo3::kDefinition;
        return nullptr;
    case EConversion::OSTRA2_UPGRADE:
    case EConversion::OSTRA2_TO_LUNDER6:
        // These are the limits UpgradeOstra2 tests again for itself, so widening one means
        // widening the other.
        return type == 1 && version <= 2 ? &ostra2::kDefinition : nullptr;
    case EConversion::LUNDER5_TO_LUNDER6:
        return type == 1 && version == 1 ? &lunder5::kDefinition : nullptr;
    }
    return nullptr;
}

// Runs the conversion on the loaded source; answers the overall severity.
int Run(EConversion conversion, CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle)
{
    switch (conversion) {
    case EConversion::BRALLO3_UPGRADE:
    case EConversion::OSTRA2_UPGRADE: {
        const bool upgraded = conversion == EConversion::BRALLO3_UPGRADE ? UpgradeBrallo3(source, report, inBundle)
                                                                         : UpgradeOstra2(source, report);
        // An upgrade answers only true or false, so its severity is either NO_ISSUE or FAILED,
        // never MINOR_ISSUES.
        report.severity = upgraded ? SReportEntry::NO_ISSUE : SReportEntry::FAILED;
        // Upgrades rewrite the source image, but Convert saves the target, so the result has to be
        // carried over. This also runs after a failure, where the returned severity keeps Convert
        // from saving it.
        target = source;
        return report.severity;
    }
    case EConversion::BRALLO3_TO_BRALLO4: return brallo4::ConvertProgram(target, source, report, inBundle);
    case EConversion::OSTRA2_TO_LUNDER6: return ostra2ToLunder6::ConvertProgram(target, source, report, inBundle);
    case EConversion::LUNDER5_TO_LUNDER6: return lunder5ToLunder6::ConvertProgram(target, source, report, inBundle);
    }
    return SReportEntry::FAILED;
}

int Convert(const wxString& targetPath, const wxString& sourcePath, SReportEntry& report, bool inBundle)
{
    const SPair* pair = FindPair(GetExtension(sourcePath), GetExtension(targetPath));
    if (!pair) {
        // The return code is the same as for a failed conversion; the severity NOT_CONVERTED is
        // what tells the caller that no conversion exists for this pair of extensions.
        report.severity = SReportEntry::NOT_CONVERTED;
        return CONVERT_FAILED;
    }

    uint16_t type = 0;
    uint16_t version = 0;
    // The format is probed before loading because an image is constructed with its definition, and
    // the definition depends on type and version.
    if (!ProbeFormatWord(sourcePath, type, version))
        return CONVERT_FAILED;
    const SProgramDefinition* sourceDefinition = SourceDefinition(pair->conversion, type, version);
    if (!sourceDefinition)
        return CONVERT_VERSION_NOT_SUPPORTED;

    CProgramImage source(*sourceDefinition);
    CProgramImage target(*pair->targetDefinition);
    switch (source.Load(sourcePath)) {
    case CProgramImage::LOAD_OK: break;
    case CProgramImage::LOAD_CANNOT_OPEN: return CONVERT_FAILED;
    case CProgramImage::LOAD_CORRUPT: return CONVERT_CORRUPTED;
    }

    // Minor issues still lead to a saved program; anything above them returns before Save is
    // reached.
    if (Run(pair->conversion, target, source, report, inBundle) > SReportEntry::MINOR_ISSUES)
        return CONVERT_FAILED;
    return target.Save(targetPath) ? CONVERT_OK : CONVERT_FAILED;
}

} // namespace

int ConvertProgram(const wxString& targetPath, const wxString& sourcePath, SReportEntry& report, bool inBundle)
{
    // The converters throw plain ints, which are not std::exception, so one that gets this far is
    // taken by the catch-all and reported without details.
    try {
        return Convert(targetPath, sourcePath, report, inBundle);
    } catch (const std::exception& error) {
        report.GetSection("Global").messages.push_back(std::string("Unable to convert the program: ") + error.what());
    } catch (...) {
        report.GetSection("Global").messages.push_back("Unable to convert the program");
    }
    report.severity = SReportEntry::FAILED;
    return CONVERT_FAILED;
}

wxString GetExtension(const wxString& path)
{
    // A dot in a folder's name is no extension.
    const size_t name = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // In "a.b/prog" the last dot is at 1 and the last slash at 3, so the answer is empty; in
    // "a/prog.ub3f" the dot at 6 lies after the slash at 1 and "ub3f" is returned. The npos test
    // has to come first, since npos + 1 wraps to 0 and would return the whole path.
    if (dot == wxString::npos || (name != wxString::npos && dot < name))
        return wxString();
    return path.substr(dot + 1);
}

} // namespace programConverter
