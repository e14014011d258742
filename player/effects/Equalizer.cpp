/*
 * Equalizes interleaved 8-bit or 16-bit samples in place with five filters side by side. Creation
 * picks the coefficient rows for the rate, and equalizer_set_gains turns ten band gains and a
 * preamp step into fixed point. Processing scales each sample to Q26, applies the preamp, adds the
 * weighted filter outputs and clips. Each filter keeps three inputs and outputs per channel in
 * small rings that share one set of indexes. Until gains arrive with the enable flag set, samples
 * are left alone.
 */
#include "player/effects/Equalizer.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kFilters = 5;
// Histories for up to this many interleaved channels; further channels pass unchanged.
constexpr int kMostEqualizerChannels = 8;
// Gains and coefficients are Q28, where 1.0 is 268435456; signals are Q26, with full scale at
// 67108864.
constexpr int32_t kQ28One = 1 << 28;
constexpr int64_t kQ26Limit = int64_t(1) << 26;

struct Coefficients {
    int32_t beta, alpha, gamma;
};
using Table = Coefficients[kFilters];

struct RateTable {
    int32_t rate;
    Table rows;
};

constexpr RateTable kTables[] = {
    {8000, {{259349910, 4542772, 527159755}, {233637549, 17398953, 492425813}, {203354130, 32540662, 435876742},
            {154142088, 57146683, 298807447}, {-1979983079, 1124209267, -1711547623}}},
    {11025, {{261811709, 3311873, 529916194}, {242709430, 12863012, 505965696}, {179423681, 44505887, 377076381},
             {83249007, 92593224, -48696910}, {89800370, 89317542, -358226737}}},
    {16000, {{263853579, 2290938, 532131274}, {250432762, 9001346, 516369725}, {203354130, 32540662, 435876742},
             {90545155, 88945150, -358980611}, {-1979983079, 1124209267, -1711547623}}},
    {22050, {{265102896, 1666279, 533455089}, {255248525, 6593465, 522355736}, {219449673, 24492891, 468211272},
             {64956331, 101739562, -217016872}, {89800370, 89317542, -358226737}}},
    {32000, {{266134657, 1150399, 534530502}, {259277904, 4578775, 527077706}, {233637549, 17398953, 492425813},
             {90545155, 88945150, 0}, {90545155, 88945150, -358980611}}},
    {48000, {{266948804, 743325, 535367747}, {260842526, 3796464, 528842275}, {244704292, 11865581, 508749766},
             {154142088, 57146683, 298807447}, {90545155, 88945150, 0}}},
};
// Every other rate, 44100 Hz included.
constexpr Table kDefaultTable = {{266817728, 808863, 535233626}, {260181469, 4126993, 528101404},
                                 {242709430, 12863012, 505965696}, {146804520, 60815467, 272533543},
                                 {83249007, 92593224, -48696910}};

struct History {
    int32_t x[3], y[3];
};

} // namespace

struct Equalizer {
    bool enabled = false;
    bool active = false;
    int32_t sample_rate = 0;
    const Coefficients* rows = kDefaultTable;
    int32_t filter_gain[kFilters] = {};
    int32_t band_gain[10] = {};
    int32_t preamp = kQ28One;
    int current = 0, previous = 2, before_previous = 1;
    History history[kFilters][kMostEqualizerChannels] = {};
};

namespace {

// One sample in Q26 after the preamp through the five filters; returns v = x + weighted sum.
int64_t filter_sample(Equalizer* eq, int channel, int64_t x)
{
    int64_t sum = 0;
    // The filters all take the same x, not each other's output. Each computes y = gamma*y1 +
    // alpha*(x - x2) - beta*y2, summing the products in 64 bits before the shift. A filter with
    // gain 0 still runs, so its history is current when its gain changes.
    for (int k = 0; k < kFilters; ++k) {
        const Coefficients& c = eq->rows[k];
        History& h = eq->history[k][channel];
        h.x[eq->current] = static_cast<int32_t>(x);
        int64_t y = (int64_t(c.gamma) * h.y[eq->previous] +
                     int64_t(c.alpha) * (int64_t(h.x[eq->current]) - h.x[eq->before_previous]) -
                     int64_t(c.beta) * h.y[eq->before_previous]) >> 28;
        h.y[eq->current] = static_cast<int32_t>(y);
        sum += (int64_t(eq->filter_gain[k]) * h.y[eq->current]) >> 28;
    }
    return x + sum;
}

// Turns the rings by one: indexes 0, 2, 1 become 1, 0, 2, so the old current is now previous. Runs
// once per frame, after the last channel, because the channels share the indexes.
void advance(Equalizer* eq)
{
    for (int* index : {&eq->current, &eq->previous, &eq->before_previous})
        *index = *index == 2 ? 0 : *index + 1;
}

void process16(Equalizer* eq, int channels, int16_t* samples, int32_t count)
{
    const int filtered = channels < kMostEqualizerChannels ? channels : kMostEqualizerChannels;
    for (int32_t frame = 0; frame + channels <= count; frame += channels) {
        for (int i = 0; i < filtered; ++i) {
            int16_t& s = samples[frame + i];
            // 2048 is 2^11, which takes 32768 to 2^26. With a unity preamp and no filter gain,
            // 16384 becomes 33554432 and comes back as 16384.
            int64_t v = filter_sample(eq, i, (int64_t(s) * 2048 * eq->preamp) >> 28);
            s = v < -kQ26Limit ? -32768 : v >= kQ26Limit ? 32767 : static_cast<int16_t>(v >> 11);
        }
        advance(eq);
    }
}

void process8(Equalizer* eq, int channels, uint8_t* samples, int32_t count)
{
    const int filtered = channels < kMostEqualizerChannels ? channels : kMostEqualizerChannels;
    for (int32_t frame = 0; frame + channels <= count; frame += channels) {
        for (int i = 0; i < filtered; ++i) {
            uint8_t& s = samples[frame + i];
            // Unsigned 8-bit samples rest at 128: 128 * 2^19 - 2^26 is 0, and 192 gives 33554432,
            // half of full scale. The 128 is added back on the way out.
            int64_t v = filter_sample(eq, i, ((int64_t(s) * (1 << 19) - kQ26Limit) * eq->preamp) >> 28);
            s = v < -kQ26Limit ? 0 : v >= kQ26Limit ? 255 : static_cast<uint8_t>((v >> 19) + 128);
        }
        advance(eq);
    }
}

} // namespace

Equalizer* equalizer_create(int32_t sample_rate)
{
    auto* eq = new (std::nothrow) Equalizer();
    if (!eq)
        return nullptr;
    eq->sample_rate = sample_rate;
    // Only an exact match counts. `rows` points into constant data, so there is nothing to free.
    for (const RateTable& table : kTables)
        if (table.rate == sample_rate)
            eq->rows = table.rows;
    return eq;
}

Equalizer* equalizer_set_gains(Equalizer* eq, const EqualizerGains* gains)
{
    if (!eq || !gains)
        return nullptr;
    eq->active = false;
    for (int k = 0; k < 10; ++k)
        eq->band_gain[k] = gains->band[k];
    for (int k = 0; k < kFilters; ++k) {
        // Two neighbouring bands share a filter through their mean, and 100 stands for 1.0: bands
        // of 50 and 150 give 268435456, while 50 and -50 cancel to 0. The clamp keeps the
        // conversion within 32 bits from a mean of 800 upwards.
        float half = (static_cast<float>(gains->band[2 * k]) + static_cast<float>(gains->band[2 * k + 1])) * 0.5f;
        eq->filter_gain[k] = static_cast<int32_t>(std::clamp(half / 100.0 * kQ28One, -2147483648.0, 2147483647.0));
        eq->active = eq->active || eq->filter_gain[k] != 0;
    }
    // Only the low byte counts, so 256 means off.
    eq->enabled = (gains->enabled & 0xff) != 0;
    // Each step is 1/128: 64 gives a factor of 1.5, and -128 gives 0.
    eq->preamp = static_cast<int32_t>(kQ28One + int64_t(gains->preamp_step) * (1 << 21));
    return eq;
}

void equalizer_process(Equalizer* eq, int channels, int width, void* samples, int32_t bytes)
{
    if (!eq || !samples || channels <= 0 || !eq->enabled)
        return;
    if (width == 16) {
        // With zero filter gains and a unity preamp the output would equal the input, so the work
        // is skipped and the histories stand still.
        if ((!eq->active && eq->preamp == kQ28One) || bytes < 2)
            return;
        process16(eq, channels, static_cast<int16_t*>(samples), bytes / 2);
    } else {
        // Any width other than 16 is treated as 8-bit.
        if ((!eq->active && eq->preamp == kQ28One) || bytes <= 0)
            return;
        process8(eq, channels, static_cast<uint8_t*>(samples), bytes);
    }
}

void equalizer_destroy(Equalizer** eq)
{
    if (!eq)
        return;
    // Deleting null does nothing, so a second call through the cleared pointer has no effect.
    delete *eq;
    *eq = nullptr;
}
