/*
 * Checks the three functions that look for a USP header in any input stream: one probes the head,
 * the others read bank and version. Probe writes the bytes to a file, runs all three on one stream
 * and collects the answers. The probe and the readers may disagree, since the probe needs less of
 * the header than the readers do.
 */
#include <gtest/gtest.h>

#include "orsk/filestream/metadata.h"
#include "orsk/filestream/ulvofileinputstream.h"
#include "orsk/filestream/uspheader.h"
#include "tests/orsk/filestream/containerfiles.h"

using namespace Orsk::FileStream;
using namespace Sorvel::Test;

namespace {

// What the three functions said about one file. A bank or version of -1 means that the reader
// stored nothing.
struct SProbe {
    bool isUSP;
    EResult bankResult;
    int bank;
    EResult versionResult;
    int version;
};

SProbe Probe(const Bytes& bytes)
{
    CContainerFolder folder;
    WriteBytes(folder.Path("f.usp"), bytes);
    CMetaData meta;
    CUlvoFileInputStream stream(folder.Path("f.usp"), &meta);
    // Any position but zero will do: it shows that the functions find the header by themselves and
    // put the position back.
    stream.Seek(7);
    SProbe probe{IsUSPStream(stream), FS_SUCCESS, -1, FS_SUCCESS, -1};
    probe.bankResult = ReadUSPBank(stream, &probe.bank);
    probe.versionResult = ReadUSPVersion(stream, &probe.version);
    EXPECT_EQ(stream.Tell(), 7) << "the readers leave the position as it was";
    return probe;
}

// The default content code is one the readers accept, so a test of format codes depends on the
// format alone.
SUSPFields Format(uint16_t formatCode, uint16_t contentCode = 0x0450)
{
    SUSPFields fields;
    fields.formatCode = formatCode;
    fields.contentCode = contentCode;
    return fields;
}

} // namespace

TEST(USPHeader, FormatCodesDecideTheProbeAndTheVersion)
{
    // 0x0422 and 0x0431 lie just outside the accepted run from 0x0423 to 0x0430. That run has a
    // bank but no version number, so the bank is read and the version refused. From 0x0440 on the
    // hundreds follow the format: 430, 530, 630.
    const struct {
        uint16_t formatCode;
        bool accepted;
        EResult versionResult;
        int version;
    } cases[] = {
        {0x0422, false, FS_UNSUPPORTED_VERSION, -1},
        {0x0423, true, FS_UNSUPPORTED_VERSION, -1},
        {0x042F, true, FS_UNSUPPORTED_VERSION, -1},
        {0x0430, true, FS_UNSUPPORTED_VERSION, -1},
        {0x0431, false, FS_UNSUPPORTED_VERSION, -1},
        {0x0440, true, FS_SUCCESS, 430},
        {0x0450, true, FS_SUCCESS, 530},
        {0x0460, false, FS_UNSUPPORTED_VERSION, -1},
        {0x0464, true, FS_SUCCESS, 630},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.formatCode);
        const SProbe probe = Probe(MakeUSP(Format(c.formatCode)));
        EXPECT_EQ(probe.isUSP, c.accepted);
        EXPECT_EQ(probe.bankResult, c.accepted ? FS_SUCCESS : FS_UNSUPPORTED_VERSION);
        EXPECT_EQ(probe.bank, c.accepted ? 4 : -1);
        EXPECT_EQ(probe.versionResult, c.versionResult);
        EXPECT_EQ(probe.version, c.version);
    }
}

TEST(USPHeader, ThePayloadReadersRefuseWhatIsNotAUSPFile)
{
    Bytes noMagic = MakeUSP({});
    // Byte 3 still belongs to the magic.
    noMagic[3] = 'X';
    const SProbe wrongMagic = Probe(noMagic);
    EXPECT_FALSE(wrongMagic.isUSP);
    EXPECT_EQ(wrongMagic.bankResult, FS_TAG_ERROR);
    EXPECT_EQ(wrongMagic.versionResult, FS_TAG_ERROR);

    // The format code is fine and only the content code is refused, which the probe does not look
    // at.
    const SProbe badContent = Probe(MakeUSP(Format(0x0450, 0x0441)));
    EXPECT_TRUE(badContent.isUSP) << "the probe looks at the head only";
    EXPECT_EQ(badContent.bankResult, FS_UNSUPPORTED_VERSION);

    // Cut short, judged on the bytes that are there: without the whole header a payload
    // with the magic is none this program reads (8); without the magic it is no USP file (7).
    const Bytes whole = MakeUSP({});
    // The whole header takes 125 bytes. At 124 the probe has all it needs, while both readers
    // refuse.
    const SProbe truncated = Probe(Bytes(whole.begin(), whole.begin() + 124));
    EXPECT_TRUE(truncated.isUSP);
    EXPECT_EQ(truncated.bankResult, FS_UNSUPPORTED_VERSION);
    EXPECT_EQ(truncated.versionResult, FS_UNSUPPORTED_VERSION);
    // Too short even for the probe, but the magic is whole, so the bank reader answers with 8 and
    // not 7.
    const SProbe head = Probe(Bytes(whole.begin(), whole.begin() + 21));
    EXPECT_FALSE(head.isUSP);
    EXPECT_EQ(head.bankResult, FS_UNSUPPORTED_VERSION);
    // Three bytes cannot hold the magic, so this counts as no USP file.
    EXPECT_EQ(Probe(Bytes(whole.begin(), whole.begin() + 3)).bankResult, FS_TAG_ERROR);
    Bytes shortForeign(whole.begin(), whole.begin() + 100);
    shortForeign[0] = 'X';
    EXPECT_EQ(Probe(shortForeign).bankResult, FS_TAG_ERROR);
}
