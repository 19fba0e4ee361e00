#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "programconverter/image/paramdescriptor.h"

namespace programConverter {

class CProgramImage;

// One row of a generated layout table: where a parameter of a buffer lies.
struct SLayoutField {
    int32_t buffer;
    int32_t param;
    SParamDescriptor descriptor;
};

// A buffer that holds the same fields as an earlier one, `shift` bits further on.
struct SSameLayout {
    int32_t buffer;
    int32_t base;
    int32_t shift;
};

// The text at index, or the fallback for any index outside the table.
std::string NameOf(std::span<const std::string_view> names, int index, std::string_view fallback);

// Sets every field's descriptor in the image's tables.
void SetLayout(CProgramImage& image, std::span<const SLayoutField> fields);

} // namespace programConverter
