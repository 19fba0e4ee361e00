/*
 * Carries the program record of the older container between file and model: a fixed part, then a
 * data block whose length the fixed part ends with. Read checks that length before it allocates
 * and hands the record to the model only after FinishBody accepts the section. Write makes its
 * checks before it opens the section, so a refused or absent program leaves no partial section in
 * the output.
 */
#include "orsk/codec/ud1/sectionprogram.h"

#include <vector>

#include "orsk/codec/binstream.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/programinfo.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

namespace {

// The name, the six values and the data length.
constexpr uint32_t kFixedSize = SProgramInfo::kNameLength + 6 * 3 + 3;

} // namespace

ESectionResult CSectionProgram::Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in)
{
    // Returning before Find keeps the section's absence here from counting as an error. The
    // model's program is left untouched.
    if (format.IsNewerContainer())
        return SECTION_READ;
    CSectionFraming framing(format, params, in);
    if (const ESectionResult found = Find(SECTION_PROGRAM, format, framing); found != SECTION_READ)
        return found;
    // The fixed part is 54 bytes: 33 of name, 18 for the six values and 3 for the length.
    if (BodyBytesLeft(framing) < kFixedSize)
        return SECTION_LENGTH_MISMATCH;
    SProgramInfo program;
    for (char& c : program.m_name)
        c = char(in.ReadU8());
    // The order of this list is the order in the file, and Write's list must match it. 24 unsigned
    // bits give 0 to 16777215, so no value read is negative.
    for (int32_t* value : {&program.m_value1, &program.m_value2, &program.m_value3, &program.m_value4,
                           &program.m_value5, &program.m_value6})
        *value = int32_t(in.ReadU24BE());
    const uint32_t length = in.ReadU24BE();
    // A 24-bit length can claim almost 16 MiB, so it is held against both the 1 MiB limit and the
    // bytes left before it sizes the vector.
    if (length > SProgramInfo::kMaxDataLength || length > BodyBytesLeft(framing)) {
        framing.SkipToAlignment();
        return SECTION_LENGTH_MISMATCH;
    }
    std::vector<uint8_t> data(length);
    for (uint8_t& byte : data)
        byte = in.ReadU8();
    program.m_data = std::move(data);
    const ESectionResult result = FinishBody(framing);
    if (result == SECTION_READ)
        *GetFile().CreateProgram() = std::move(program);
    return result;
}

void CSectionProgram::Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out)
{
    const auto descriptor = SelectDescriptor(SECTION_PROGRAM, format);
    const SProgramInfo* program = GetFile().GetProgram();
    // A model without a program gets no section at all, not an empty one.
    if (!descriptor || program == nullptr)
        return;
    if (program->m_data.size() > SProgramInfo::kMaxDataLength)
        throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;
    CSectionFraming framing(format, params, out);
    framing.Open(*descriptor);
    for (char c : program->m_name)
        out.WriteU8(uint8_t(c));
    for (int32_t value : {program->m_value1, program->m_value2, program->m_value3, program->m_value4,
                          program->m_value5, program->m_value6})
        out.WriteU24BE(uint32_t(value));
    out.WriteU24BE(uint32_t(program->m_data.size()));
    for (uint8_t byte : program->m_data)
        out.WriteU8(byte);
    framing.Close();
}

} // namespace Orsk::Codec::UD1
