#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A parameter block: {types bytes, values bytes, types..., values...}, 32-bit each. A type
// entry consumes as many values as the effect kind defines for it.
struct EffectParams {
    std::vector<int32_t> words;
};

// Walks a block without stepping outside it, whatever its byte counts claim.
class EffectParamsReader {
public:
    explicit EffectParamsReader(const EffectParams& params);

    size_t typeCount() const { return m_typeCount; }
    int32_t type(size_t index) const { return m_types[index]; }
    // The next `count` values, or none (and nothing consumed) when fewer are left.
    const int32_t* take(size_t count);
    size_t valuesLeft() const { return m_valueCount - m_nextValue; }

private:
    const int32_t* m_types = nullptr;
    const int32_t* m_values = nullptr;
    size_t m_typeCount = 0;
    size_t m_valueCount = 0;
    size_t m_nextValue = 0;
};
