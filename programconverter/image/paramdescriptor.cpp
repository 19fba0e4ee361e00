/*
 * Supplies the shared absent entries that lookups fall back on, and grows a parameter table on
 * demand.
 */
#include "programconverter/image/paramdescriptor.h"

namespace programConverter {

const SParamDescriptor kAbsentDescriptor;
const CBufferLayout kEmptyBufferLayout;

SParamDescriptor& GetDescriptor(CBufferLayout& table, int param)
{
    if (param < 0 || param > kMaxIndex) {
        thread_local SParamDescriptor scratch;
        // Resetting on each call hides what an earlier caller wrote here.
        scratch = kAbsentDescriptor;
        return scratch;
    }
    // Growing can move the entries, so references taken earlier from this table may no longer be
    // valid.
    if (size_t(param) >= table.size())
        table.resize(size_t(param) + 1);
    return table[size_t(param)];
}

} // namespace programConverter
