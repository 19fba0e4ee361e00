#pragma once

#include <exception>

#include "orsk/codec/decoderesult.h"
#include "orsk/codec/encoderesult.h"
#include "orsk/codec/smpdecode.h"
#include "orsk/codec/smpencode.h"

namespace Orsk::Codec::Util {

// Runs one step of a codec and turns what it throws into a result: the codec's own
// exceptions by the layer's table, anything else (out of memory among them) as failed.
template <typename Exception, typename Result, typename Step>
Result GuardedStep(Step step, Result (*toResult)(int), Result succeeded, Result failed)
{
    try {
        step();
        return succeeded;
    } catch (Exception code) {
        return toResult(code);
    } catch (const std::exception&) {
        return failed;
    }
}

// A decoder's step, as a decode result.
template <typename Step>
EDecodeResult GuardedDecode(Step step)
{
    return GuardedStep<CSmpDecode::EException>(step, DecodeExceptionToResult, DECODE_SUCCESS,
                                               DECODE_FAILED);
}

// An encoder's step, as an encode result.
template <typename Step>
EEncodeResult GuardedEncode(Step step)
{
    return GuardedStep<CSmpEncode::EException>(step, EncodeExceptionToResult, ENCODE_SUCCESS,
                                               ENCODE_FAILED);
}

} // namespace Orsk::Codec::Util
