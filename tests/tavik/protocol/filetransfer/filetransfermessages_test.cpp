/*
 * Checks the layout of the file transfer messages and how their reader treats unusual input. A
 * table pairs a factory for a filled message with the payload it must travel as; one set of tests
 * writes these messages, another sends them through a port into a recorder that writes them again.
 * Further tests feed hand-made payloads to check limits on lists, texts and blocks. The endpoint's
 * version must be set before a message is written or received, because it decides which trailing
 * fields exist. Receive reports 0 even for a malformed payload, so the recorder's lists tell the
 * outcome.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/protocol/filetransfer/filetransferbase.h"
#include "tests/support/ftrecorder.h"
#include "tests/support/messagelog.h"
#include "tests/support/scriptedport.h"

using namespace Tavik;
using namespace Tavik::Protocol::FileTransfer;
using Sorvel::Test::Bytes;
using Sorvel::Test::CFtRecorder;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::ToHex;
using Sorvel::Test::WriteFrame;

namespace {

// "00000003 0A" -> bytes; blanks are only for the reader.
Bytes Hex(const std::string& text)
{
    // The blanks are removed first, so they may stand anywhere, even inside a byte.
    std::string digits;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            digits += c;
    Bytes bytes;
    // Digits are taken in pairs, so "0A41" gives 0x0A and 0x41. A single digit left at the end
    // would be ignored.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Cuts off the 16 header bytes and the 2 CRC bytes. The frame must have at least 18 bytes, or the
// range would end before it starts.
Bytes PayloadOf(const Bytes& frame) { return {frame.begin() + 16, frame.end() - 2}; }

// A frame of the file-transfer slot with any version, code and payload, length and CRC right.
Bytes MessageFrame(int32_t version, int32_t code, const Bytes& payload)
{
    Bytes frame(16 + payload.size() + 2);
    CBitStreamO out(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    // Bit 32 is behind the length field, which is left open here together with the last two bytes
    // for the CRC. Reseal completes the frame once the rest is in place.
    out.SetBitPos(32);
    out.WriteU32(Tavik::Protocol::FileTransfer::kProtocolId);
    out.WriteU32(static_cast<uint32_t>(version));
    out.WriteU32(static_cast<uint32_t>(code));
    out.WriteBlock(payload.data(), static_cast<uint32_t>(payload.size()));
    return Sorvel::Test::Reseal(frame);
}

// strncpy fills the rest of the array with zeros, but sets no terminator for a value of kTextSize
// characters or more. The names used here are far shorter.
void SetText(char (&text)[kTextSize], const char* value) { std::strncpy(text, value, kTextSize); }

using Factory = std::function<std::unique_ptr<CFileTransferMsg>(Port::CProtocolBase*)>;

// Returns a function that makes a new message of type M for the endpoint it is given. The table is
// built before there is an endpoint, so construction has to wait until a test supplies one.
// Without a fill function the message keeps its defaults, which some table rows check.
template <class M>
Factory MakeFactory(std::function<void(M&)> fill = nullptr)
{
    // The fill function is captured by value because the factory lives on in the table after this
    // call has returned.
    return [fill](Port::CProtocolBase* endpoint) {
        auto message = std::make_unique<M>(endpoint);
        if (fill)
            fill(*message);
        return message;
    };
}

// The messages take a pointer to these bytes, so the array has to outlive every message made from
// the table.
const uint8_t kBlock[] = {0xDE, 0xAD, 0xBE};

// Every third flag is set, so a flag written in the wrong place changes the payload. Flags 0 to 9
// give 01000001000001000001, the two that version 5 adds are 0000, and the one that version 10
// adds, index 12, is 01.
SPartitionRecord PartitionRecord()
{
    SPartitionRecord record;
    SetText(record.name, "Prog");
    record.eraseBlockSize = 0x10000;
    record.secondProperty = 2;
    record.transferUnit = 0x200;
    record.maxNameLength = 24;
    for (int i = 0; i < SPartitionRecord::FLAG_COUNT; ++i)
        record.flags[i] = i % 3 == 0;
    return record;
}

// A dependency by location, which sets the flag and a status of 0. The bank 3 and location 4
// appear in the payload from version 9 on; up to version 8 the entry ends with the name.
SDepSpec Dependency()
{
    SDepSpec dep(1, 3, 4);
    dep.nameHash = 0xABCD;
    dep.SetName("Pad");
    return dep;
}

// One row of the table. The version is given to the endpoint before the message is made, and the
// payload is the expected hex text without header and CRC. An empty payload stands for a message
// without fields.
struct SMessageCase {
    const char* name;
    int32_t code;
    int32_t version;
    Factory make;
    const char* payload;
};

// Every message with fields set away from their defaults, and every version that changes a
// layout, with the payload it must travel as.
const SMessageCase kMessageCases[] = {
    {"QryPartList", 0, 10, MakeFactory<CQryPartList>(), ""},
    {"RpyPartList v4", 1, 4, MakeFactory<CRpyPartList>([](auto& m) { m.m_status = 0; m.m_count = 1; m.m_records[0] = PartitionRecord(); }),
     "00000000 01 00000004 50726F67 00010000 00000002 00000200 00000018 01000001000001000001"},
    {"RpyPartList v5", 1, 5, MakeFactory<CRpyPartList>([](auto& m) { m.m_status = 0; m.m_count = 1; m.m_records[0] = PartitionRecord(); }),
     "00000000 01 00000004 50726F67 00010000 00000002 00000200 00000018 01000001000001000001 0000"},
    {"RpyPartList v10", 1, 10, MakeFactory<CRpyPartList>([](auto& m) { m.m_status = 0; m.m_count = 1; m.m_records[0] = PartitionRecord(); }),
     "00000000 01 00000004 50726F67 00010000 00000002 00000200 00000018 01000001000001000001 0000 01"},
    {"QryBankList", 2, 10, MakeFactory<CQryBankList>([](auto& m) { m.m_partition = 3; }), "00000003"},
    {"RpyBankList", 3, 10, MakeFactory<CRpyBankList>([](auto& m) {
         // Two records of different name length show that a record has no fixed size: "A" takes 4
         // + 1 + 4 bytes, "B/C" takes 4 + 3 + 4. The count before them is a single byte.
         m.m_status = 0; m.m_partition = 2; m.m_count = 2;
         SetText(m.m_records[0].name, "A"); m.m_records[0].size = 16;
         SetText(m.m_records[1].name, "B/C"); m.m_records[1].size = 8; }),
     "00000000 00000002 02 00000001 41 00000010 00000003 422F43 00000008"},
    {"ReqBegin", 4, 10, MakeFactory<CReqBegin>([](auto& m) { m.m_partition = 3; }), "00000003"},
    {"AckBegin", 5, 10, MakeFactory<CAckBegin>([](auto& m) { m.m_status = 0; m.m_partition = 3; }), "00000000 00000003"},
    {"ReqEnd", 6, 10, MakeFactory<CReqEnd>(), ""},
    {"AckEnd", 7, 10, MakeFactory<CAckEnd>([](auto& m) { m.m_status = 4; }), "00000004"},
    {"QryPartState", 8, 10, MakeFactory<CQryPartState>([](auto& m) { m.m_partition = 1; }), "00000001"},
    {"RpyPartState", 9, 10, MakeFactory<CRpyPartState>([](auto& m) { m.m_status = 0; m.m_usage = {1, 2, 3, 4, 5}; }),
     "00000000 00000001 00000002 00000003 00000004 00000005"},
    {"ReqFileCreate", 10, 10, MakeFactory<CReqFileCreate>([](auto& m) {
         // The FFFFFFFF between the time and the name length is a field that this row leaves at
         // its default; the defaults row for the same message has it too.
         m.m_bank = 1; m.m_location = 2; m.m_size = 0x1234; m.m_typeCode = 0x75736D70;
         m.m_time = 0x5F000000; SetText(m.m_name, "Grand"); }),
     "00000001 00000002 00001234 75736D70 5F000000 FFFFFFFF 00000005 4772616E64"},
    {"AckFileCreate", 11, 10, MakeFactory<CAckFileCreate>([](auto& m) { m.m_status = 0; m.m_bank = 1; m.m_location = 7; }),
     "00000000 00000001 00000007"},
    {"ReqFileOpen", 12, 10, MakeFactory<CReqFileOpen>([](auto& m) { m.m_bank = 1; m.m_location = 2; }), "00000001 00000002"},
    {"AckFileOpen", 13, 10, MakeFactory<CAckFileOpen>([](auto& m) { m.m_status = 0; m.m_bank = 1; m.m_location = 2; }),
     "00000000 00000001 00000002"},
    {"ReqFileClose", 14, 10, MakeFactory<CReqFileClose>([](auto& m) { m.m_bank = 1; m.m_location = 2; }), "00000001 00000002"},
    {"AckFileClose", 15, 10, MakeFactory<CAckFileClose>([](auto& m) { m.m_status = 38; m.m_bank = 1; m.m_location = 2; }),
     "00000026 00000001 00000002"},
    {"ReqFileWrite", 16, 10, MakeFactory<CReqFileWrite>([](auto& m) {
         // The block follows its length directly and without padding, so three bytes make the
         // payload end off a 4 byte boundary.
         m.m_bank = 1; m.m_location = 2; m.m_offset = 0x100; m.m_length = 3; m.m_data = kBlock; }),
     "00000001 00000002 00000100 00000003 DEADBE"},
    {"AckFileWrite", 17, 10, MakeFactory<CAckFileWrite>([](auto& m) { m.m_status = 9; m.m_bank = 1; m.m_location = 2; }),
     "00000009 00000001 00000002"},
    {"ReqFileRead", 18, 10, MakeFactory<CReqFileRead>([](auto& m) { m.m_bank = 1; m.m_location = 2; m.m_offset = 0x8000; m.m_length = 0x4000; }),
     "00000001 00000002 00008000 00004000"},
    {"AckFileRead", 19, 10, MakeFactory<CAckFileRead>([](auto& m) {
         // The length is 2 although kBlock holds 3 bytes, so DEAD goes out and BE stays behind:
         // the length field decides, not the array.
         m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.m_offset = 6; m.m_length = 2; m.m_data = kBlock; }),
     "00000000 00000001 00000002 00000006 00000002 DEAD"},
    {"ReqFileDelete", 20, 10, MakeFactory<CReqFileDelete>([](auto& m) { m.m_bank = 0; m.m_location = 9; }), "00000000 00000009"},
    {"AckFileDelete", 21, 10, MakeFactory<CAckFileDelete>([](auto& m) { m.m_status = 1; m.m_bank = 0; m.m_location = 9; }),
     "00000001 00000000 00000009"},
    {"ReqFileCopy", 22, 10, MakeFactory<CReqFileCopy>([](auto& m) { m.m_bank = 1; m.m_location = 2; m.m_targetBank = 3; m.m_targetLocation = 4; }),
     "00000001 00000002 00000003 00000004"},
    {"AckFileCopy", 23, 10, MakeFactory<CAckFileCopy>([](auto& m) {
         m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.m_targetBank = 3; m.m_targetLocation = 5; }),
     "00000000 00000001 00000002 00000003 00000005"},
    {"ReqFileMove", 24, 10, MakeFactory<CReqFileMove>([](auto& m) { m.m_bank = 1; m.m_location = 2; m.m_targetBank = 3; m.m_targetLocation = -1; }),
     "00000001 00000002 00000003 FFFFFFFF"},
    {"AckFileMove", 25, 10, MakeFactory<CAckFileMove>([](auto& m) {
         m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.m_targetBank = 3; m.m_targetLocation = 6; }),
     "00000000 00000001 00000002 00000003 00000006"},
    {"ReqFileSwap", 26, 10, MakeFactory<CReqFileSwap>([](auto& m) { m.m_bank = 1; m.m_location = 2; m.m_targetBank = 1; m.m_targetLocation = 3; }),
     "00000001 00000002 00000001 00000003"},
    {"AckFileSwap", 27, 10, MakeFactory<CAckFileSwap>([](auto& m) { m.m_status = 14; }), "0000000E"},
    {"ReqFileRename", 28, 10, MakeFactory<CReqFileRename>([](auto& m) { m.m_bank = 1; m.m_location = 2; SetText(m.m_name, "New"); }),
     "00000001 00000002 00000003 4E6577"},
    {"AckFileRename", 29, 10, MakeFactory<CAckFileRename>([](auto& m) { m.m_status = 20; m.m_bank = 1; m.m_location = 2; }),
     "00000014 00000001 00000002"},
    {"QryFileInfo", 30, 10, MakeFactory<CQryFileInfo>([](auto& m) { m.m_bank = 0; m.m_location = 5; }), "00000000 00000005"},
    {"RpyFileInfo v3", 31, 3, MakeFactory<CRpyFileInfo>([](auto& m) {
         // In version 3 the payload ends with m_locationCount. 300 is 0000012C and 1000000000 is
         // 3B9ACA00.
         m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.m_size = 300; m.m_typeCode = 0x75706E6F;
         m.m_fileVersion = 7; m.m_time = 1000000000; m.m_category = 3; SetText(m.m_name, "EP");
         m.m_locationCount = 1; }),
     "00000000 00000001 00000002 0000012C 75706E6F 00000007 3B9ACA00 00000003 00000002 4550 00000001"},
    {"RpyFileInfo v4", 31, 4, MakeFactory<CRpyFileInfo>([](auto& m) {
         // Version 4 appends m_fileStatus. The fields before it have the same values as in the
         // version 3 row, so the two payloads differ in the last four bytes.
         m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.m_size = 300; m.m_typeCode = 0x75706E6F;
         m.m_fileVersion = 7; m.m_time = 1000000000; m.m_category = 3; SetText(m.m_name, "EP");
         m.m_locationCount = 1; m.m_fileStatus = 2; }),
     "00000000 00000001 00000002 0000012C 75706E6F 00000007 3B9ACA00 00000003 00000002 4550 00000001 00000002"},
    {"RpyFileInfo v10", 31, 10, MakeFactory<CRpyFileInfo>([](auto& m) {
         // Version 10 appends m_crc behind m_fileStatus. New fields go to the end, which lets an
         // endpoint of an older version read the front part and leave the rest.
         m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.m_size = 300; m.m_typeCode = 0x75706E6F;
         m.m_fileVersion = 7; m.m_time = 1000000000; m.m_category = 3; SetText(m.m_name, "EP");
         m.m_locationCount = 1; m.m_fileStatus = 2; m.m_crc = 0xCBF43926; }),
     "00000000 00000001 00000002 0000012C 75706E6F 00000007 3B9ACA00 00000003 00000002 4550 00000001 00000002 CBF43926"},
    {"QryFileIterate", 32, 10, MakeFactory<CQryFileIterate>([](auto& m) { m.m_bank = 2; m.m_location = -1; }),
     "00000002 FFFFFFFF 00000000"},
    {"RpyFileIterate", 33, 10, MakeFactory<CRpyFileIterate>([](auto& m) { m.m_status = 1; m.m_bank = 2; m.m_location = -1; }),
     "00000001 00000002 FFFFFFFF"},
    {"ReqEraseBlock", 34, 10, MakeFactory<CReqEraseBlock>([](auto& m) { m.m_blocks = 100; }), "00000064"},
    {"AckEraseBlock", 35, 10, MakeFactory<CAckEraseBlock>([](auto& m) { m.m_status = 0; }), "00000000"},
    {"ReqEraseAll", 36, 10, MakeFactory<CReqEraseAll>(), ""},
    {"AckEraseAll", 37, 10, MakeFactory<CAckEraseAll>([](auto& m) { m.m_status = 11; }), "0000000B"},
    {"QryEraseStatus", 38, 10, MakeFactory<CQryEraseStatus>(), ""},
    {"RpyEraseStatus", 39, 10, MakeFactory<CRpyEraseStatus>([](auto& m) { m.m_status = 0; m.m_toErase = 100; m.m_erased = 40; m.m_busy = 1; }),
     "00000000 00000064 00000028 00000001"},
    {"QryFileGetDependency", 40, 10, MakeFactory<CQryFileGetDependency>([](auto& m) { m.m_bank = 1; m.m_location = 2; }),
     "00000001 00000002"},
    {"RpyFileGetDependency v8", 41, 8, MakeFactory<CRpyFileGetDependency>([](auto& m) {
         // The first 00000001 after the location is the number of entries, the 01 behind it the
         // flag of the entry.
         m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.SetDependencies({Dependency()}); }),
     "00000000 00000001 00000002 00000001 01 00000000 00000001 0000ABCD 00000003 506164"},
    {"RpyFileGetDependency v9", 41, 9, MakeFactory<CRpyFileGetDependency>([](auto& m) {
         // Version 9 adds three fields to the entry itself: dependency type, bank and location.
         // They belong to the entry and not to the end of the message, so with several entries
         // they come after each name.
         m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.SetDependencies({Dependency()}); }),
     "00000000 00000001 00000002 00000001 01 00000000 00000001 0000ABCD 00000003 506164 00000001 00000003 00000004"},
    {"InvalidatePart", 42, 10, MakeFactory<CInvalidatePart>([](auto& m) { m.m_partition = 2; }), "00000002"},
    {"InvalidateBank", 43, 10, MakeFactory<CInvalidateBank>([](auto& m) { m.m_partition = 2; m.m_bank = 3; }), "00000002 00000003"},
    {"InvalidateFile", 44, 10, MakeFactory<CInvalidateFile>([](auto& m) { m.m_partition = 2; m.m_bank = 3; m.m_location = 4; }),
     "00000002 00000003 00000004"},
    {"ReqInvalidateEnable on", 45, 10, MakeFactory<CReqInvalidateEnable>([](auto& m) { m.m_partition = 2; }), "00000002 00000001"},
    {"ReqInvalidateEnable off", 45, 10, MakeFactory<CReqInvalidateEnable>([](auto& m) { m.m_partition = 2; m.m_enable = false; }),
     "00000002 00000000"},
    {"AckInvalidateEnable", 46, 10, MakeFactory<CAckInvalidateEnable>([](auto& m) { m.m_status = 0; m.m_partition = 2; }),
     "00000000 00000002"},
    {"ReqFileSetFocus", 47, 10, MakeFactory<CReqFileSetFocus>([](auto& m) { m.m_bank = 1; m.m_location = 2; }), "00000001 00000002"},
    {"AckFileSetFocus", 48, 10, MakeFactory<CAckFileSetFocus>([](auto& m) { m.m_status = 0; m.m_bank = 1; m.m_location = 2; }),
     "00000000 00000001 00000002"},
    {"QryFileGetFocus", 49, 10, MakeFactory<CQryFileGetFocus>(), ""},
    {"RpyFileGetFocus", 50, 10, MakeFactory<CRpyFileGetFocus>([](auto& m) { m.m_status = 0; m.m_bank = 4; m.m_location = 5; }),
     "00000000 00000004 00000005"},
    {"ReqFileSetCategory", 51, 10, MakeFactory<CReqFileSetCategory>([](auto& m) { m.m_bank = 1; m.m_location = 2; m.m_category = 7; }),
     "00000001 00000002 00000007"},
    {"AckFileSetCategory", 52, 10, MakeFactory<CAckFileSetCategory>([](auto& m) { m.m_status = 0; m.m_bank = 1; m.m_location = 2; }),
     "00000000 00000001 00000002"},
    {"ReqFileSetDependency empty", 53, 10, MakeFactory<CReqFileSetDependency>([](auto& m) { m.m_bank = 1; m.m_location = 2; }),
     "00000001 00000002 00000000"},
    {"ReqFileSetDependency v9", 53, 9, MakeFactory<CReqFileSetDependency>([](auto& m) {
         // The second entry is one by name: flag 00, type 0, and bank and location at their
         // default of -1, written as FFFFFFFF. With two entries of different kinds, a reader that
         // lost its place after the first would garble the second.
         m.m_bank = 1; m.m_location = 2; SDepSpec byName; byName.status = 1; byName.partition = 0; byName.SetName("Str");
         m.SetDependencies({Dependency(), byName}); }),
     "00000001 00000002 00000002"
     " 01 00000000 00000001 0000ABCD 00000003 506164 00000001 00000003 00000004"
     " 00 00000001 00000000 00000000 00000003 537472 00000000 FFFFFFFF FFFFFFFF"},
    {"AckFileSetDependency", 54, 10, MakeFactory<CAckFileSetDependency>([](auto& m) { m.m_status = 19; m.m_bank = 1; m.m_location = 2; }),
     "00000013 00000001 00000002"},
    {"ReqEraseCancel", 55, 10, MakeFactory<CReqEraseCancel>(), ""},
    {"AckEraseCancel", 56, 10, MakeFactory<CAckEraseCancel>([](auto& m) { m.m_status = 0; }), "00000000"},
    {"ReqReset", 57, 10, MakeFactory<CReqReset>(), ""},
    {"AckReset", 58, 10, MakeFactory<CAckReset>([](auto& m) { m.m_status = 0; }), "00000000"},
    {"ReqFileConvert", 59, 10, MakeFactory<CReqFileConvert>([](auto& m) { m.m_bank = 1; m.m_location = 2; }), "00000001 00000002"},
    {"AckFileConvert", 60, 10, MakeFactory<CAckFileConvert>([](auto& m) { m.m_status = 0; m.m_bank = 1; m.m_location = 2; }),
     "00000000 00000001 00000002"},
    {"QryContentVersion", 61, 10, MakeFactory<CQryContentVersion>(), ""},
    // What a message holds before it is filled or read.
    {"ReqFileCreate defaults", 10, 10, MakeFactory<CReqFileCreate>(),
     "FFFFFFFF FFFFFFFF 00000000 00000000 00000000 FFFFFFFF 00000000"},
    {"RpyFileInfo defaults", 31, 10, MakeFactory<CRpyFileInfo>(),
     "00000012 FFFFFFFF FFFFFFFF 00000000 00000000 00000000 00000000 FFFFFFFF 00000000 00000000 00000000 00000000"},
    {"AckFileCopy defaults", 23, 10, MakeFactory<CAckFileCopy>(), "00000012 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"},
    {"RpyEraseStatus defaults", 39, 10, MakeFactory<CRpyEraseStatus>(), "00000012 00000000 00000000 00000002"},
    {"RpyBankList defaults", 3, 10, MakeFactory<CRpyBankList>(), "00000012 FFFFFFFF 00"},
    {"InvalidateFile defaults", 44, 10, MakeFactory<CInvalidateFile>(), "FFFFFFFF FFFFFFFF FFFFFFFF"},
    {"RpyContentVersion", 62, 10, MakeFactory<CRpyContentVersion>([](auto& m) { m.m_contentVersion = 0x00020001; }), "00020001"},
};

// GoogleTest finds this function through the namespace of the type and prints the row's name;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const SMessageCase& c, std::ostream* out) { *out << c.name; }

class MessageTable : public testing::TestWithParam<SMessageCase> {
protected:
    CScriptedPort m_port;
    // Declared after the port because it takes the port's address. GoogleTest creates a new
    // fixture for every test, so version and recorded messages do not carry over from one row to
    // the next.
    CFtRecorder m_endpoint{&m_port};
};

// Turns a row's name into a legal test name, which may hold letters, digits and underscores:
// "RpyPartList v4" becomes RpyPartList_v4. The results must differ between rows, or GoogleTest
// rejects the duplicate.
std::string CaseName(const testing::TestParamInfo<SMessageCase>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

} // namespace

TEST_P(MessageTable, WritesTheFieldsOfItsVersion)
{
    const SMessageCase& c = GetParam();
    // The version has to be set before the message is written, as it goes into the header and
    // selects the fields.
    m_endpoint.SetVersion(c.version);
    const Bytes frame = WriteFrame(*c.make(&m_endpoint));
    // Stops the test here on a short frame, since PayloadOf below relies on the 18 bytes.
    ASSERT_GE(frame.size(), 18u);
    CBitStreamI in(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    EXPECT_EQ(in.ReadU32(), frame.size());
    EXPECT_EQ(in.ReadU32(), 12u);
    EXPECT_EQ(in.ReadInt32(), c.version);
    EXPECT_EQ(in.ReadInt32(), c.code);
    EXPECT_EQ(ToHex(PayloadOf(frame)), ToHex(Hex(c.payload)));
}

// Read back by an endpoint of the same version, every field survives: writing the received
// message again gives the same frame.
TEST_P(MessageTable, RoundTripsThroughThePort)
{
    const SMessageCase& c = GetParam();
    m_endpoint.SetVersion(c.version);
    // Needed in this test because the frame comes back in through the port; the test above just
    // writes and does without it.
    m_port.RegisterProtocol(&m_endpoint);
    const Bytes frame = WriteFrame(*c.make(&m_endpoint));
    // A result of 0 says that length, CRC and protocol id were right. Whether the message could be
    // read shows in the two lists checked below.
    ASSERT_EQ(m_port.Receive(frame), 0);
    ASSERT_EQ(m_endpoint.m_rewritten.size(), 1u);
    EXPECT_EQ(ToHex(m_endpoint.m_rewritten[0]), ToHex(frame));
    EXPECT_TRUE(m_endpoint.m_malformed.empty());
}

// Runs both MessageTable tests once for every row, so a new row is covered by writing and by
// reading without further code.
INSTANTIATE_TEST_SUITE_P(FileTransferMessages, MessageTable, testing::ValuesIn(kMessageCases), CaseName);

TEST(FileTransferMessages, TableCoversEveryMessage)
{
    // A set counts a code once, however many versions or default rows it has. Adding a message
    // code without a row therefore makes this test fail.
    std::set<int32_t> codes;
    for (const SMessageCase& c : kMessageCases)
        codes.insert(c.code);
    EXPECT_EQ(codes.size(), size_t(kCodeCount));
}

// A frame one byte short of its last field is malformed and reaches no handler.
TEST(FileTransferMessages, TruncatedFramesAreRefused)
{
    for (const SMessageCase& c : kMessageCases) {
        // A message without fields has no byte to lose and is left out.
        if (*c.payload == 0)
            continue;
        SCOPED_TRACE(c.name);
        // A new port and recorder for each row keep the malformed list down to the one code that
        // is compared.
        CScriptedPort port;
        CFtRecorder endpoint(&port);
        endpoint.SetVersion(c.version);
        port.RegisterProtocol(&endpoint);
        Bytes payload = Hex(c.payload);
        payload.pop_back();
        // Length and CRC are computed for the shortened payload, so the port accepts the frame and
        // it is the message reader that has to refuse it. The CRC stands where the lost byte was,
        // so the reader must not take it for payload.
        ASSERT_EQ(port.Receive(MessageFrame(c.version, c.code, payload)), 0);
        EXPECT_TRUE(endpoint.m_rewritten.empty());
        EXPECT_EQ(endpoint.m_malformed, std::vector<int32_t>{c.code});
    }
}

TEST(FileTransferMessages, BareMessagesAreWholeFrames)
{
    CScriptedPort port;
    // No version is set here: the recorder starts at version 10, the 0A in both frames. Other
    // tests that skip SetVersion rely on this too.
    CFtRecorder endpoint(&port);
    CQryPartList partitions(&endpoint);
    CReqReset reset(&endpoint);
    EXPECT_EQ(ToHex(WriteFrame(partitions)), "00 00 00 12 00 00 00 0C 00 00 00 0A 00 00 00 00 05 C6");
    EXPECT_EQ(ToHex(WriteFrame(reset)), "00 00 00 12 00 00 00 0C 00 00 00 0A 00 00 00 39 A2 BC");
}

namespace {

// Keeps copies of the messages whose read fields the tests look at.
class CFieldKeeper : public CFtRecorder {
public:
    using CFtRecorder::CFtRecorder;
    using CFtRecorder::OnMessage;
    // The using declaration keeps the remaining overloads visible, which these overrides would
    // otherwise hide. Partition lists and file infos are not passed on to CFtRecorder, so they
    // appear in their own vectors and not in m_rewritten.
    void OnMessage(CRpyPartList& m) override { m_partitions.push_back(m); }
    void OnMessage(CRpyFileInfo& m) override { m_infos.push_back(m); }
    void OnMessage(CRpyFileGetDependency& m) override
    {
        // The list is kept here and the message then handed on, so a test can look at the entries
        // and at the rewritten frame.
        m_dependencies = m.GetDependencies();
        CFtRecorder::OnMessage(m);
    }
    void OnMessage(CAckFileRead& m) override
    {
        // m_data is a pointer into the received frame, so the bytes are copied while that frame
        // still exists.
        m_block.assign(m.m_data, m.m_data + m.m_length);
        CFtRecorder::OnMessage(m);
    }

    std::vector<CRpyPartList> m_partitions;
    std::vector<CRpyFileInfo> m_infos;
    std::vector<SDepSpec> m_dependencies;
    Bytes m_block;
};

class FileTransferRead : public testing::Test {
protected:
    // The members are complete when this body runs, so the endpoint can be registered here.
    FileTransferRead() { m_port.RegisterProtocol(&m_endpoint); }

    // Receives a frame that a sender of the given version wrote, at the endpoint's version.
    void Receive(int32_t version, int32_t code, const std::string& payload)
    {
        // The ASSERT leaves this helper and not the calling test. A refused payload does not trip
        // it, because the port returns 0 for that as well; callers check the recorder instead.
        ASSERT_EQ(m_port.Receive(MessageFrame(version, code, Hex(payload))), 0);
    }

    CScriptedPort m_port;
    CFieldKeeper m_endpoint{&m_port};
};

// One partition record in the version 10 layout, with ten basic flags, two from version 5 and one
// from version 10. Status and count are added by the test.
const char* const kPartitionRecord =
    "00000004 50726F67 00010000 00000002 00000200 00000018 02000000000000000000 0101 01";
const char* const kFileInfoV10 =
    "00000000 00000001 00000002 0000012C 75706E6F 00000007 3B9ACA00 00000003 00000002 4550 "
    "00000001 00000002 CBF43926";

} // namespace

TEST_F(FileTransferRead, LayoutFollowsTheEndpointsVersionNotTheFrames)
{
    // The header says version 10 but the endpoint is at 3, so it reads up to m_locationCount and
    // leaves the last 8 bytes alone. m_fileStatus and m_crc then keep their default of 0.
    m_endpoint.SetVersion(3);
    Receive(10, CODE_RPY_FILE_INFO, kFileInfoV10);
    ASSERT_EQ(m_endpoint.m_infos.size(), 1u);
    const CRpyFileInfo& info = m_endpoint.m_infos[0];
    EXPECT_EQ(info.m_locationCount, 1u);
    EXPECT_EQ(info.m_fileStatus, 0u);
    EXPECT_EQ(info.m_crc, 0u);
    EXPECT_STREQ(info.m_name, "EP");
    EXPECT_EQ(info.m_typeCode, 0x75706E6Fu);
    EXPECT_EQ(info.m_time, 1000000000u);

    struct SFlags {
        int32_t version;
        const char* tail;  // the flags the frame carries after the basic ten
        bool v5;
        bool v10;
    };
    // The tail grows with the version: nothing for 4, two flag bytes for 5, three for 10. The
    // flags that a version does not carry must read as false.
    for (const SFlags& f : {SFlags{4, "", false, false}, SFlags{5, "0101", true, false}, SFlags{10, "0101 01", true, true}}) {
        // The recorder is shared by the three rounds, so the list is emptied to make record 0
        // belong to the current one.
        m_endpoint.m_partitions.clear();
        m_endpoint.SetVersion(f.version);
        Receive(f.version, CODE_RPY_PART_LIST,
                std::string("00000000 01 00000004 50726F67 00010000 00000002 00000200 00000018 02000000000000000000 ") + f.tail);
        ASSERT_EQ(m_endpoint.m_partitions.size(), 1u) << f.version;
        const SPartitionRecord& record = m_endpoint.m_partitions[0].m_records[0];
        EXPECT_TRUE(record.flags[0]) << "a flag byte of 2 reads as set";
        EXPECT_FALSE(record.flags[1]);
        EXPECT_EQ(record.flags[SPartitionRecord::FLAG_DELETED_AWAITS_CLEAN], f.v5) << f.version;
        EXPECT_EQ(record.flags[SPartitionRecord::FLAG_DEPENDENCIES], f.v5) << f.version;
        EXPECT_EQ(record.flags[SPartitionRecord::FLAG_CRC_VALID], f.v10) << f.version;
        EXPECT_EQ(record.transferUnit, 0x200u);
    }
}

TEST_F(FileTransferRead, RecordListsHoldAtMost32Records)
{
    // Status 0 and a count byte of 0x20, which is 32, the largest number accepted.
    std::string payload = "00000000 20";
    for (int i = 0; i < 32; ++i)
        payload += kPartitionRecord;
    Receive(10, CODE_RPY_PART_LIST, payload);
    ASSERT_EQ(m_endpoint.m_partitions.size(), 1u);
    EXPECT_EQ(m_endpoint.m_partitions[0].m_count, 32u);

    // The first 11 characters, status and count, are replaced to say 0x21, and one more record is
    // added. The payload really holds 33 records, so it is the count that gets it refused and not
    // a lack of data.
    Receive(10, CODE_RPY_PART_LIST, "00000000 21" + payload.substr(11) + kPartitionRecord);
    // A count of 33 with no records behind it is malformed too, and is listed after the partition
    // list.
    Receive(10, CODE_RPY_BANK_LIST, "00000000 00000001 21");
    EXPECT_EQ(m_endpoint.m_partitions.size(), 1u);
    EXPECT_EQ(m_endpoint.m_malformed, (std::vector<int32_t>{CODE_RPY_PART_LIST, CODE_RPY_BANK_LIST}));
}

TEST_F(FileTransferRead, OverlongTextKeeps127BytesAndSkipsTheRest)
{
    const std::string longName(200 * 2, '7');  // 200 bytes of 'w'
    // The length 0xC8 is 200. The reader stores 127 bytes and has to move past the other 73, or it
    // would take the remaining w bytes for the fields that follow.
    Receive(10, CODE_RPY_FILE_INFO,
            "00000000 00000001 00000002 0000012C 75706E6F 00000007 3B9ACA00 00000003 000000C8 " + longName +
                " 00000001 00000002 CBF43926");
    ASSERT_EQ(m_endpoint.m_infos.size(), 1u);
    const CRpyFileInfo& info = m_endpoint.m_infos[0];
    EXPECT_EQ(std::string(info.m_name), std::string(127, 'w'));
    EXPECT_EQ(info.m_locationCount, 1u) << "the fields after the text are read from their place";
    EXPECT_EQ(info.m_crc, 0xCBF43926u);

    // A text that claims more bytes than the frame has is refused.
    Receive(10, CODE_RPY_FILE_INFO, "00000000 00000001 00000002 0000012C 75706E6F 00000007 3B9ACA00 00000003 FFFFFFF0 4550");
    // The count is still 1, so the second message did not reach the handler and appears as
    // malformed below.
    EXPECT_EQ(m_endpoint.m_infos.size(), 1u);
    EXPECT_EQ(m_endpoint.m_malformed, std::vector<int32_t>{CODE_RPY_FILE_INFO});
}

TEST(FileTransferMessages, TextsTravelUpTo128BytesAndKeep127)
{
    CScriptedPort port;
    CFieldKeeper endpoint(&port);
    port.RegisterProtocol(&endpoint);
    // Covers both ends and the step at the limit: 127 characters arrive complete, while 128 are
    // sent in full and lose the last one on reading, where a terminator takes its place.
    for (size_t length : {size_t(0), size_t(1), size_t(127), size_t(128)}) {
        endpoint.m_infos.clear();
        CRpyFileInfo info(&endpoint);
        std::memset(info.m_name, 'a', length);  // 128: the buffer holds no terminator
        const Bytes frame = WriteFrame(info);
        CBitStreamI in(frame.data(), static_cast<uint32_t>(frame.size() * 8));
        // The name length comes after the 16 byte header and eight 4 byte fields, status to
        // category, so it starts at byte 48 or bit 384.
        in.SetBitPos(8 * (16 + 4 * 8));
        EXPECT_EQ(in.ReadU32(), length);
        ASSERT_EQ(port.Receive(frame), 0);
        ASSERT_EQ(endpoint.m_infos.size(), 1u);
        EXPECT_EQ(std::string(endpoint.m_infos[0].m_name), std::string(std::min<size_t>(length, 127), 'a'));
    }
}

TEST_F(FileTransferRead, DependencyListsExposeAtMostEightEntries)
{
    // One entry in the layout used from version 9 on, by location, with bank 3 and location 4.
    const std::string entry = "01 00000000 00000001 0000ABCD 00000003 506164 00000001 00000003 00000004";
    std::string nine = "00000000 00000001 00000002 00000009";
    for (int i = 0; i < 9; ++i)
        nine += " " + entry;
    Receive(10, CODE_RPY_FILE_GET_DEPENDENCY, nine);
    // Nine entries were sent and the first eight are available; the message is still accepted and
    // not counted as malformed.
    ASSERT_EQ(m_endpoint.m_dependencies.size(), 8u);
    EXPECT_STREQ(m_endpoint.m_dependencies[7].GetName(), "Pad");
    EXPECT_EQ(m_endpoint.m_dependencies[7].location, 4);
    // The count travels on as it came; the ninth entry is neither read nor written.
    ASSERT_EQ(m_endpoint.m_rewritten.size(), 1u);
    const Bytes rewritten = PayloadOf(m_endpoint.m_rewritten[0]);
    // The expected payload is the one sent, minus the last entry and the blank before it. Its
    // count field still says 9 while eight entries follow.
    EXPECT_EQ(ToHex(rewritten), ToHex(Hex(nine.substr(0, nine.size() - entry.size() - 1))));

    // A flag byte of 2 reads as clear in a dependency entry.
    Receive(10, CODE_RPY_FILE_GET_DEPENDENCY,
            "00000000 00000001 00000002 00000001 02 00000000 00000001 0000ABCD 00000000 00000001 FFFFFFFF FFFFFFFF");
    ASSERT_EQ(m_endpoint.m_dependencies.size(), 1u);
    // This differs from the partition flags, where a byte of 2 counts as set, so the two
    // conversions cannot be exchanged.
    EXPECT_FALSE(m_endpoint.m_dependencies[0].flag);
}

TEST(FileTransferMessages, MoreThanEightDependenciesAreRefused)
{
    CScriptedPort port;
    CFtRecorder endpoint(&port);
    CReqFileSetDependency request(&endpoint);
    ASSERT_TRUE(request.SetDependencies({Dependency()}));
    // Nine entries are one too many. The call returns false and changes nothing, so the single
    // entry set before is still there.
    EXPECT_FALSE(request.SetDependencies(std::vector<SDepSpec>(9, Dependency())));
    EXPECT_EQ(request.GetDependencies().size(), 1u) << "a refused list leaves the old one";
    // Eight is the limit itself and is accepted, replacing the old list.
    EXPECT_TRUE(request.SetDependencies(std::vector<SDepSpec>(8, Dependency())));
    EXPECT_EQ(request.GetCount(), 8u);
}

TEST_F(FileTransferRead, BlocksArePointedToInPlaceAndMustFitTheFrame)
{
    Receive(10, CODE_ACK_FILE_READ, "00000000 00000001 00000002 00000000 00000003 CAFE01");
    // The copy that CFieldKeeper made during the call, compared after the frame is gone.
    EXPECT_EQ(ToHex(m_endpoint.m_block), "CA FE 01");

    // With 3 bytes in the block, 4 is one too many. 0x20000000 bytes are 2^32 bits, which becomes
    // 0 in 32 bit arithmetic, so a check on a bit count of that width would let it pass.
    for (const char* length : {"00000004", "FFFFFFFF", "20000000"})
        Receive(10, CODE_ACK_FILE_READ, std::string("00000000 00000001 00000002 00000000 ") + length + " CAFE01");
    EXPECT_EQ(m_endpoint.m_malformed, std::vector<int32_t>(3, CODE_ACK_FILE_READ));
    // The one rewritten message is the block of 3 bytes from the start; the three others did not
    // reach the handler.
    EXPECT_EQ(m_endpoint.m_rewritten.size(), 1u);
}

TEST_F(FileTransferRead, OtherVersionsAndUnknownCodesAreDropped)
{
    // Versions 2 and 11 lie just outside the supported range of 3 to 10, and codes 63 and -1 just
    // outside the codes 0 to 62. Such frames are dropped silently, which is different from
    // malformed: neither list gets an entry.
    Receive(2, CODE_REQ_RESET, "");
    Receive(11, CODE_REQ_RESET, "");
    Receive(10, 63, "");
    Receive(10, -1, "");
    EXPECT_TRUE(m_endpoint.m_rewritten.empty());
    EXPECT_TRUE(m_endpoint.m_malformed.empty());
    // The endpoint stays at version 10 and still takes frames of all eight supported versions; the
    // frame's version does not have to match its own.
    for (int32_t version = 3; version <= 10; ++version)
        Receive(version, CODE_REQ_RESET, "");
    EXPECT_EQ(m_endpoint.m_rewritten.size(), 8u);
    EXPECT_FALSE(IsVersionSupported(2));
    EXPECT_TRUE(IsVersionSupported(3));
    EXPECT_TRUE(IsVersionSupported(10));
    EXPECT_FALSE(IsVersionSupported(11));
}

TEST(FileTransferMessages, StatusTexts)
{
    // The position in this array is the status code, so the order matters and gaps need a filler:
    // 34 to 37 are "Unknown error". Code 18, "Internal error", is the 00000012 that replies in the
    // table's default rows carry before they are filled.
    const char* const texts[] = {
        "Success", "Not found", "Partition error", "File error", "File exists", "File create error",
        "File open error", "File close error", "File read error", "File write error", "File delete error",
        "Erase error", "Copy error", "Move error", "Swap error", "Add error", "Remove error", "Iterate error",
        "Internal error", "Too many dependencies error", "Rename error", "Not supported", "FFSFail",
        "FFSInitiationFail", "FFSFileExists", "FFSNotEnoughSpace", "FFSFailedToWriteFile",
        "FFSFileDoesNotExist", "FFSFileIsNotOpen", "FFSFileIsAlreadyOpen", "FFSEraseInProgress",
        "FFSNotEnoughDeletedBlocks", "FFSEraseSectorFailed", "FFSChecksumError", "Unknown error",
        "Unknown error", "Unknown error", "Unknown error", "File close error (File incomplete)", "USB error",
        "USB CRC error", "USB size error", "USB unknown protocol", "USB unregistered protocol",
        "USB send error", "USB unknown message", "USB handle data error", "USB disconnected", "USB timeout",
        "USB overflow", "USB reset", "USB unknown error", "Unknown error",
    };
    for (int32_t status = 0; status < int32_t(std::size(texts)); ++status)
        EXPECT_STREQ(StatusText(status), texts[status]) << status;
    // Negative codes and the two extremes must get the fallback text, so the lookup has to check
    // both ends of its range before using the code as an index.
    EXPECT_STREQ(StatusText(-1), "Unknown error");
    EXPECT_STREQ(StatusText(INT32_MIN), "Unknown error");
    EXPECT_STREQ(StatusText(INT32_MAX), "Unknown error");
}
