#pragma once

#include "programconverter/converter/converterbase.h"

namespace programConverter {

// The converter base in the buffer and parameter enumerations of one pair of formats, so
// that a converter cannot address a source field with a target name. Without a buffer the
// operations use the current source and target buffers.
template <typename TTargetBuffer, typename TTargetParam, typename TSourceBuffer, typename TSourceParam>
class CConverterBaseStrict : public CConverterBase {
public:
    using CConverterBase::CConverterBase;

protected:
    void SelectBuffers(TTargetBuffer target, TSourceBuffer source)
    {
        m_targetBuffer = static_cast<int>(target);
        m_sourceBuffer = static_cast<int>(source);
    }

    int Get(TSourceBuffer buffer, TSourceParam param)
    {
        return GetParam(static_cast<int>(buffer), static_cast<int>(param));
    }
    int Get(TSourceParam param) { return GetParam(m_sourceBuffer, static_cast<int>(param)); }

    void Set(TTargetBuffer buffer, TTargetParam param, int value)
    {
        SetParam(static_cast<int>(buffer), static_cast<int>(param), value);
    }
    void Set(TTargetParam param, int value) { SetParam(m_targetBuffer, static_cast<int>(param), value); }

    // Copies count parameters from the current source buffer to the current target buffer.
    void Copy(TTargetParam firstTarget, TSourceParam firstSource, int count = 1)
    {
        CopyParams(m_target, m_source, m_targetBuffer, static_cast<int>(firstTarget),
                   m_sourceBuffer, static_cast<int>(firstSource), count);
    }
    void Map(TTargetParam firstTarget, TSourceParam firstSource, const std::function<int(int)>& map,
             int count = 1)
    {
        CopyMapped(m_target, m_source, m_targetBuffer, static_cast<int>(firstTarget),
                   m_sourceBuffer, static_cast<int>(firstSource), map, count);
    }
};

} // namespace programConverter
