/*
 * Splits a parameter block into types and values, with counts cut to what it really holds, and
 * hands out the values in sequence. The reader points into the block, which must outlive it
 * unchanged.
 */
#include "player/effects/EffectParams.h"

#include <algorithm>

namespace {

size_t entries(int32_t bytes, size_t room)
{
    return bytes < 4 ? 0 : std::min(size_t(bytes) / 4, room);
}

} // namespace

EffectParamsReader::EffectParamsReader(const EffectParams& params)
{
    const std::vector<int32_t>& w = params.words;
    if (w.size() < 2)
        return;
    m_typeCount = entries(w[0], w.size() - 2);
    // Words {8, 12, a, b, c} claim 2 types and 3 values, but one word is left after the types, so
    // this gives 1.
    m_valueCount = entries(w[1], w.size() - 2 - m_typeCount);
    m_types = w.data() + 2;
    m_values = m_types + m_typeCount;
}

const int32_t* EffectParamsReader::take(size_t count)
{
    if (count > valuesLeft())
        return nullptr;
    const int32_t* values = m_values + m_nextValue;
    m_nextValue += count;
    return values;
}
