#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

namespace Sorvel::Test {

using Bytes = std::vector<uint8_t>;

// Container images built straight from the byte layout, independently of the code under
// test, with checksums from zlib and a bitwise CRC-16.
struct SMBINFields {
    uint32_t headerVersion = 0;
    std::string type = "upno";
    uint16_t bank = 2;
    uint16_t location = 7;
    int32_t category = 0x00050001;
    int32_t version = 3;
};

uint16_t BitwiseCrc16(const uint8_t* data, size_t n);
uint32_t ZlibCrc32(const Bytes& data);
Bytes MakeMBIN(const SMBINFields& fields, const Bytes& payload);

struct SUSPFields {
    uint16_t formatCode = 0x0450;
    uint16_t contentCode = 0x0450;
    uint8_t bank = 4;
    uint8_t minorDigit = 3;
    uint8_t locationPlusOne = 10;
};

// A USP file of the given total size (at least 125 bytes) with a correct byte sum.
Bytes MakeUSP(const SUSPFields& fields, size_t size = 300);
// Puts the byte sum of everything from offset 22 into the header.
void FixByteSum(Bytes& usp);

Bytes Pattern(size_t n, uint8_t seed = 1);

// A fresh folder for one test, removed with everything in it at the end.
class CContainerFolder {
public:
    CContainerFolder();
    ~CContainerFolder();
    wxString Path(const wxString& name) const;
    // Names of everything in the folder, hidden files included.
    std::vector<std::string> List() const;

private:
    std::string m_path;
};

void WriteBytes(const wxString& path, const Bytes& bytes);
Bytes ReadBytes(const wxString& path);

} // namespace Sorvel::Test
