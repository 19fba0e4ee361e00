/*
 * Hands the report, bundle flag and both images to the shared Lunder 6 converter, and reduces
 * keyboard zones from four to three.
 */
#include "programconverter/lunder5tolunder6/baseconverter.h"

namespace programConverter::lunder5ToLunder6 {

CBaseConverter::CBaseConverter(SReportEntry& report, bool inBundle, CProgramImage& target,
                               const CProgramImage& source)
    : CLunder6Converter(report, inBundle, target, source)
{
}

int CBaseConverter::MapKeyboardZone(int zone)
{
    switch (zone) {
    case 0: return 0;
    case 1: return 2;
    // Zones 2 and 3 merge, so the source zone cannot be recovered from a result of 1.
    case 2:
    case 3: return 1;
    default: throw kFailed;
    }
}

} // namespace programConverter::lunder5ToLunder6
