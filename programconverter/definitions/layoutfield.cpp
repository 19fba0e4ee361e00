/*
 * Looks up names by index and fills an image's descriptor tables from layout rows.
 */
#include "programconverter/definitions/layoutfield.h"

#include "programconverter/image/programimage.h"

namespace programConverter {

std::string NameOf(std::span<const std::string_view> names, int index, std::string_view fallback)
{
    // The cast makes a negative index huge, so -1 becomes 4294967295 and one comparison guards
    // both ends.
    return std::string(unsigned(index) < names.size() ? names[size_t(index)] : fallback);
}

void SetLayout(CProgramImage& image, std::span<const SLayoutField> fields)
{
    for (const SLayoutField& field : fields)
        GetDescriptor(image.GetBufferLayout(field.buffer), field.param) = field.descriptor;
}

} // namespace programConverter
