#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "programconverter/image/binheader.h"
#include "programconverter/image/paramdescriptor.h"
#include "programconverter/image/programdefinition.h"

namespace programConverter {

// One program file in memory: its header, its data block and, per buffer, the
// descriptors that place each parameter in the block. Parameters are addressed by
// (buffer, parameter) indices of the image's definition. Used by one thread at a time.
//
// Every access stays inside the data block: a field that does not lie wholly in it (a
// file shorter than its layout) counts as absent.
class CProgramImage {
public:
    // Load results.
    enum ELoadResult { LOAD_OK = 0, LOAD_CANNOT_OPEN = 1, LOAD_CORRUPT = 2 };

    // At most this many data bytes are taken from a file; a longer one is corrupt.
    static constexpr size_t kMaxDataSize = 10000;

    // Thrown by GetParam for an absent parameter.
    static constexpr int kAbsentParameter = 1;

    // No tables, no data, no definition; a header with only its magic.
    CProgramImage() = default;
    // A new program of the definition: its header template, its layout, every field at
    // its default, each buffer's length byte and the format word. Without a layout builder
    // the image stays empty.
    explicit CProgramImage(const SProgramDefinition& definition);

    // The buffer's table, the list grown to buffer + 1 tables when shorter. For an index
    // outside 0 to kMaxIndex an empty scratch table that nothing ever reads back.
    CBufferLayout& GetBufferLayout(int buffer);
    // The descriptor a read would use, growing nothing: absent beyond the tables.
    const SParamDescriptor& FindDescriptor(int buffer, int param) const;

    // The parameter's value; nothing when the parameter is absent or its field does not
    // lie wholly inside the data block. Absence is common (a short file misses every field
    // past its end), so it costs no more than a present value.
    std::optional<int> FindParam(int buffer, int param) const;
    // The same, throwing kAbsentParameter (an int) instead, for readers that give up at
    // the first absent parameter.
    int GetParam(int buffer, int param) const;
    // Stores value + bias in the field, leaving every other bit as it was. False, with
    // nothing written, when the parameter is absent, its field leaves the data block or
    // the value lies outside [minValue, maxValue]. Grows the tables like GetBufferLayout.
    bool SetParam(int buffer, int param, int value);

    // Reads a program file in place of this image's header, data and raw bytes; the tables
    // and the definition stay, so the image must be of the file's format. The header must
    // be whole, of version 0 or 1, the data at most kMaxDataSize bytes and the checksum
    // must match; otherwise LOAD_CORRUPT.
    ELoadResult Load(const wxString& path);
    // Writes the program file, its header with the CRC-32 of the data and the 16 reserved
    // bytes, under a temporary name and then over the target, so that a failed write leaves an
    // existing file as it was. False for a header of version 0 (nothing written) and when
    // the file cannot be written.
    bool Save(const wxString& path);

    const SProgramDefinition& GetDefinition() const { return m_definition; }
    const SBINHeader& GetHeader() const { return m_header; }
    // Copies every field but the magic.
    void SetHeader(const SBINHeader& header);
    const std::vector<uint8_t>& GetData() const { return m_data; }
    // The format number in data bytes 2 and 3 (type * 100 + version, big-endian); 0 for a
    // block of 4 bytes or fewer, which holds none.
    uint16_t GetFormatNumber() const;
    // Stores the format number there; a block of 4 bytes or fewer is left as it is.
    void SetFormatNumber(uint16_t number);
    // The file as loaded, trailer included.
    const std::vector<uint8_t>& GetRawBytes() const { return m_raw; }
    size_t GetBufferCount() const { return m_layouts.size(); }

private:
    // Whether the descriptor names a field that lies wholly inside the data block.
    bool IsInside(const SParamDescriptor& descriptor) const;
    void WriteLengthBytes();

    std::vector<CBufferLayout> m_layouts;
    std::vector<uint8_t> m_data;
    std::vector<uint8_t> m_raw;
    SProgramDefinition m_definition;
    SBINHeader m_header;
};

} // namespace programConverter
