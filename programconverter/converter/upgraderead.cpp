/*
 * Reads one field for an upgrade and names it in the report when the image throws an int.
 */
#include "programconverter/converter/upgraderead.h"

#include "programconverter/image/programdefinition.h"

namespace programConverter {

int ReadForUpgrade(const CProgramImage& image, int buffer, int param, SReportEntry& report)
{
    try {
        return image.GetParam(buffer, param);
    } catch (int) {
        const SProgramDefinition& definition = image.GetDefinition();
        report.GetSection("Global").messages.push_back("Unable to get " + definition.bufferName(buffer) + " - " +
                                                       definition.paramName(param) + "\n");
        // Passes the same int on, which UpgradeOstra2 catches before its first write.
        throw;
    }
}

} // namespace programConverter
