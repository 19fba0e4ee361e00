/*
 * Moves the sound category between the model and its section, whose layout depends on the variant.
 * A read finds the section through Find, fills a local record while checking sizes against
 * BodyBytesLeft, and stores it once FinishBody has succeeded. A write takes the stored record or a
 * default one, opens the section, writes the variant's body and lets the framing pad it and set
 * its length.
 */
#include "orsk/codec/ud1/sectioncategory.h"

#include <algorithm>
#include <string>

#include "orsk/codec/binstream.h"
#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/soundcategories.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

namespace {

// Applies to writing: a longer text is cut to its first 64 bytes, while ReadText accepts what a
// length byte can state, up to 255.
constexpr size_t kMaxTextLength = 64;
// Category, sub-category, three extra bytes and the first text's length.
constexpr uint32_t kVariant2Fixed = 6;
// Category, sub-category and six reserved bytes.
constexpr uint32_t kNewerBody = 8;

// A text stored as a length byte and its bytes; false when the section cannot hold them.
bool ReadText(CSectionFraming& framing, std::string& text)
{
    // The caller must have made sure that the length byte itself is inside the section; what is
    // checked here is the text after it. A length of 200 with 50 bytes left fails before the
    // string is resized.
    CBinStream& in = framing.GetStream();
    const uint8_t length = in.ReadU8();
    if (BodyBytesLeft(framing) < length)
        return false;
    text.resize(length);
    for (char& c : text)
        c = char(in.ReadU8());
    return true;
}

void WriteText(CBinStream& out, const std::string& text)
{
    const size_t length = std::min(text.size(), kMaxTextLength);
    out.WriteU8(uint8_t(length));
    for (size_t i = 0; i < length; ++i)
        out.WriteU8(uint8_t(text[i]));
}

} // namespace

ESectionResult CSectionCategory::Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in)
{
    // Returns before the stream is touched, so a variant 1 read succeeds whether or not the file
    // has such a section.
    if (format.variant == 1) {
        GetFile().CreateCategory();
        return SECTION_READ;
    }
    CSectionFraming framing(format, params, in);
    if (const ESectionResult found = Find(SECTION_CATEGORY, format, framing); found != SECTION_READ)
        return found;
    SCategoryInfo category;
    if (format.variant == 2) {
        // The 6 bytes are the five values below and the first text's length byte. The second
        // text's length byte lies behind a text of variable length, so it gets its own one-byte
        // check.
        if (BodyBytesLeft(framing) < kVariant2Fixed)
            return SECTION_LENGTH_MISMATCH;
        category.m_category = in.ReadU8();
        category.m_subCategory = in.ReadU8();
        category.m_extra1 = in.ReadU8();
        category.m_extra2 = in.ReadU8();
        category.m_extra3 = in.ReadU8();
        if (!ReadText(framing, category.m_text1) || BodyBytesLeft(framing) < 1 || !ReadText(framing, category.m_text2))
            return SECTION_LENGTH_MISMATCH;
    } else {
        if (BodyBytesLeft(framing) < kNewerBody)
            return SECTION_LENGTH_MISMATCH;
        category.m_category = in.ReadU8();
        category.m_subCategory = in.ReadU8();
        // The six reserved bytes are read and dropped so that FinishBody starts its padding skip
        // from the end of the 8-byte body.
        in.ReadU16BE();
        in.ReadU32BE();
    }
    const ESectionResult result = FinishBody(framing);
    // The record is created this late so that a section cut short does not leave a new or
    // half-filled category in the model.
    if (result == SECTION_READ)
        *GetFile().CreateCategory() = std::move(category);
    return result;
}

void CSectionCategory::Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out)
{
    const auto descriptor = SelectDescriptor(SECTION_CATEGORY, format);
    if (!descriptor)
        return;
    const SCategoryInfo fallback;
    const SCategoryInfo* stored = GetFile().GetCategory();
    const SCategoryInfo& category = stored != nullptr ? *stored : fallback;
    CSectionFraming framing(format, params, out);
    framing.Open(*descriptor);
    if (format.variant == 2) {
        out.WriteU8(uint8_t(MapCategoryForOld(category.m_category)));
        // The mapping is given the stored category, not the mapped one written just before it.
        out.WriteU8(uint8_t(MapSubCategoryForOld(category.m_category, category.m_subCategory)));
        out.WriteU8(category.m_extra1);
        out.WriteU8(category.m_extra2);
        out.WriteU8(uint8_t(category.m_extra3));
        WriteText(out, category.m_text1);
        WriteText(out, category.m_text2);
    } else if (format.IsNewerContainer()) {
        out.WriteU8(uint8_t(category.m_category));
        out.WriteU8(category.m_subCategory);
        out.WriteU16BE(0);
        out.WriteU32BE(0);
    }
    // Variant 1 matches neither branch, so its section is a header without content.
    framing.Close();
}

} // namespace Orsk::Codec::UD1
