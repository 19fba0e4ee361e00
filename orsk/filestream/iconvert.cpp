/*
 * Supplies one shared converter that returns 1 and writes neither output, so callers keep the
 * stored place.
 */
#include "orsk/filestream/iconvert.h"

namespace Orsk::FileStream {

namespace {

class CKeepPlace : public IConvert {
public:
    int Convert(const STypeCode&, int, int, int, int, int*, int*) override { return 1; }
};

} // namespace

IConvert& IConvert::GetDefault()
{
    static CKeepPlace converter;
    return converter;
}

} // namespace Orsk::FileStream
