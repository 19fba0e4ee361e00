/*
 * Pins how a metadata record starts, copies and clears, and when it asks its hook for a CRC.
 * GetCRC returns a stored value at once; while that is -1 it asks the hook and keeps a successful
 * answer. The record refers to the hook by pointer, so each test declares the hook before the
 * record and thereby lets it live longer.
 */
#include <gtest/gtest.h>

#include "orsk/filestream/nocrchook.h"
#include "orsk/filestream/metadata.h"

using Orsk::FileStream::CNoCRCHook;
using Orsk::FileStream::CMetaData;
using Orsk::FileStream::ILazyCRC;
using Orsk::FileStream::STypeCode;

namespace {

// Counts its calls and answers a fixed CRC.
class CCountingHook : public ILazyCRC {
public:
    // Passing an error status makes the hook stand in for a container whose check fails.
    explicit CCountingHook(int32_t crc, Orsk::FileStream::EResult status = Orsk::FileStream::FS_SUCCESS) : m_crc(crc), m_status(status) {}

    Orsk::FileStream::EResult ComputeCRC(int32_t* crc) override
    {
        ++m_calls;
        *crc = m_crc;
        return m_status;
    }

    int32_t m_crc;
    Orsk::FileStream::EResult m_status;
    int m_calls = 0;
};

// Every field differs from that of a new record, so a copy or a Clear that misses one is noticed.
CMetaData Filled()
{
    return CMetaData(3, 7, wxS("Grand"), 0x1234, 4096, STypeCode("upno"),
                     wxDateTime(1, wxDateTime::Feb, 2020, 10, 30), 501, 8);
}

} // namespace

TEST(CMetaData, NewRecordKnowsNothing)
{
    const CMetaData meta;
    EXPECT_EQ(meta.GetBank(), -1);
    EXPECT_EQ(meta.GetLocation(), -1);
    EXPECT_TRUE(meta.GetName().empty());
    EXPECT_EQ(meta.GetSize(), -1);
    EXPECT_TRUE(meta.GetType().IsEmpty());
    EXPECT_FALSE(meta.GetTime().IsValid());
    EXPECT_EQ(meta.GetVersion(), -1);
    EXPECT_EQ(meta.GetCategory(), -1);
    EXPECT_EQ(meta.GetHook(), &CNoCRCHook::Get());
    // The dummy hook computes nothing and is asked again each time.
    EXPECT_EQ(meta.GetCRC(), -1);
    EXPECT_EQ(meta.GetCRC(), -1);
}

TEST(CMetaData, CrcIsComputedOnFirstDemandExactlyOnce)
{
    CCountingHook hook(0x0BADF00D);
    CMetaData meta;
    meta.SetHook(&hook);
    EXPECT_EQ(hook.m_calls, 0);
    EXPECT_EQ(meta.GetCRC(), 0x0BADF00D);
    EXPECT_EQ(meta.GetCRC(), 0x0BADF00D);
    EXPECT_EQ(hook.m_calls, 1);
}

TEST(CMetaData, HookThatFailsIsAskedAgain)
{
    CCountingHook hook(-1, Orsk::FileStream::FS_CHECKSUM_ERROR);  // a container that fails its check
    CMetaData meta;
    meta.SetHook(&hook);
    EXPECT_EQ(meta.GetCRC(), -1);
    // The failed attempt left the stored CRC at -1, so the second call goes to the hook again.
    EXPECT_EQ(meta.GetCRC(), -1);
    EXPECT_EQ(hook.m_calls, 2);
}

TEST(CMetaData, KnownCrcNeverAsksTheHook)
{
    // Every value but -1 is a CRC, the negative ones and 0 included.
    for (int32_t crc : {0, 1, -2, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u)}) {
        // 42 is none of the values tried, so an answer taken from the hook would show in the
        // result as well as in the count.
        CCountingHook hook(42);
        CMetaData meta;
        meta.SetHook(&hook);
        meta.SetCRC(crc);
        EXPECT_EQ(meta.GetCRC(), crc);
        EXPECT_EQ(hook.m_calls, 0);
    }
}

TEST(CMetaData, NullHookAnswersMinusOneAndReadsAsDummy)
{
    CMetaData meta;
    // Null is accepted and stands for the shared dummy, so callers of GetHook get a usable
    // pointer.
    meta.SetHook(nullptr);
    EXPECT_EQ(meta.GetCRC(), -1);
    EXPECT_EQ(meta.GetHook(), &CNoCRCHook::Get());
}

TEST(CMetaData, CopySharesTheHookAndCopiesEveryField)
{
    CCountingHook hook(99);
    CMetaData original = Filled();
    // Filled stores 0x1234, and with a known CRC the hook would never be asked. At -1 the copy has
    // to go through the shared hook to answer 99.
    original.SetCRC(-1);
    original.SetHook(&hook);

    const CMetaData copy(original);
    EXPECT_EQ(copy.GetHook(), &hook);
    EXPECT_EQ(copy.GetBank(), 3);
    EXPECT_EQ(copy.GetLocation(), 7);
    EXPECT_EQ(copy.GetName(), wxS("Grand"));
    EXPECT_EQ(copy.GetSize(), 4096);
    EXPECT_EQ(copy.GetType(), STypeCode("upno"));
    EXPECT_EQ(copy.GetTime(), original.GetTime());
    EXPECT_EQ(copy.GetVersion(), 501);
    EXPECT_EQ(copy.GetCategory(), 8);
    EXPECT_EQ(copy.GetCRC(), 99);
}

TEST(CMetaData, ClearKeepsThePlaceAndSetsTheEpoch)
{
    CCountingHook hook(5);
    CMetaData meta = Filled();
    meta.SetHook(&hook);
    // Bank and location survive, while the stored CRC and the hook are both dropped; the hook is
    // not asked for a last answer.
    meta.Clear();

    EXPECT_EQ(meta.GetBank(), 3);
    EXPECT_EQ(meta.GetLocation(), 7);
    EXPECT_TRUE(meta.GetName().empty());
    EXPECT_EQ(meta.GetSize(), -1);
    EXPECT_TRUE(meta.GetType().IsEmpty());
    // Differs from a new record, whose time is invalid: here it is a valid date with the value 0,
    // the start of 1970 in UTC.
    ASSERT_TRUE(meta.GetTime().IsValid());
    EXPECT_EQ(meta.GetTime().GetValue(), 0);
    EXPECT_EQ(meta.GetVersion(), -1);
    EXPECT_EQ(meta.GetCategory(), -1);
    EXPECT_EQ(meta.GetHook(), &CNoCRCHook::Get());
    EXPECT_EQ(meta.GetCRC(), -1);
    EXPECT_EQ(hook.m_calls, 0);
}
