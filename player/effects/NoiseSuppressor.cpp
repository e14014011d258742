/*
 * Cleans a stream of any block size by working in half-overlapping frames. Gather joins leftover
 * input with the new samples. Each frame is then analysed into magnitude and phase, used to update
 * the noise estimate, reduced by that estimate, and turned back into samples that are added into
 * an accumulator. Samples that no later frame will touch are appended to the output; the
 * unfinished half frame and the unused input wait in the object, so calls must follow the order of
 * the stream.
 */
#include "player/effects/NoiseSuppressor.h"

#include "player/effects/FFT.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr uint16_t kSpeechWeight = 52427; // 0.8 in Q16

} // namespace

struct NoiseSuppressor {
    // The rate is a divisor here, so it must not be 0; noise_suppressor_create rejects that. At
    // 44100 Hz, band_bins is 1024 * 4000 / 44100 = 92; at 4000 Hz the quotient 512 is cut to 257.
    NoiseSuppressor(uint32_t rate, int channel_count)
        : sample_rate(rate), stereo(channel_count == 2), frame(rate < 23000 ? 512 : 1024), hop(frame / 2),
          // never more bins than the spectrum has, whatever the rate
          band_bins(std::min<uint32_t>(uint32_t(frame) * 4000 / rate, frame / 2 + 1)), fft(frame),
          spectrum(frame), window(frame), magnitude(frame / 2 + 1), phase_cos(frame / 2 + 1),
          phase_sin(frame / 2 + 1), smoothed(frame / 2 + 1), minimum(frame / 2 + 1), running_minimum(frame / 2 + 1),
          noise(frame / 2 + 1), presence(frame / 2 + 1), pending_input(frame), output_overlap(frame - hop)
    {
        // Two of these windows half a frame apart add up to about 256, so the overlap-add restores
        // the level without a second window on the output.
        for (int i = 0; i < frame; ++i)
            window[i] = static_cast<int16_t>((0.5 - 0.5 * std::cos(2.0 * M_PI * i / (frame - 1))) * 256.0);
    }

    uint32_t sample_rate;
    bool stereo;
    // Members are initialised in the order of declaration, so frame must stay ahead of hop,
    // band_bins and the vectors sized from it.
    int frame; // N
    int hop;   // H = N / 2
    int32_t frame_counter = 0;
    uint32_t band_bins; // R: the bins below 4000 Hz
    FFT fft;
    std::vector<FFTComplex> spectrum;
    std::vector<int16_t> window; // Q8
    std::vector<uint32_t> magnitude;
    std::vector<int16_t> phase_cos, phase_sin; // Q14
    std::vector<uint32_t> smoothed, minimum, running_minimum, noise;
    std::vector<uint16_t> presence; // Q16
    int pending_input_count = 0;
    int pending_output_count = 0;
    std::vector<int16_t> pending_input;
    std::vector<int16_t> output_overlap;
    std::vector<int16_t> signal;      // pending input and the new mono samples
    std::vector<int16_t> accumulator; // overlap-add of the call's frames
};

namespace {

void analyse(NoiseSuppressor* ns, const int16_t* samples)
{
    FFTComplex* x = ns->spectrum.data();
    for (int j = 0; j < ns->frame; ++j)
        x[j] = {(samples[j] * ns->window[j]) >> 8, 0};
    ns->fft.transform(x, 1);
    // The input is real, so the bins above N / 2 mirror these and need no analysis.
    for (int k = 0; k <= ns->frame / 2; ++k) {
        double re = x[k].re, im = x[k].im;
        auto m = static_cast<uint32_t>(std::sqrt(re * re + im * im));
        // A magnitude of 0 means both parts are 0, so dividing by 1 just gives a zero phase.
        // Otherwise neither part exceeds m, even after truncation, and the Q14 quotients fit 16
        // bits.
        int64_t divisor = m ? m : 1;
        ns->magnitude[k] = m;
        ns->phase_cos[k] = static_cast<int16_t>(int64_t(x[k].re) * 16384 / divisor);
        ns->phase_sin[k] = static_cast<int16_t>(int64_t(x[k].im) * 16384 / divisor);
    }
}

void estimate_noise(NoiseSuppressor* ns, bool first)
{
    const int bins = ns->frame / 2 + 1;
    // The first frame after creation or a reset seeds the trackers; starting from 0 would hold the
    // minimum at 0 and make sound look like speech. The noise itself still grows from 0.
    if (first)
        for (int k = 0; k < bins; ++k)
            ns->smoothed[k] = ns->minimum[k] = ns->running_minimum[k] = ns->magnitude[k];

    const int32_t c = ++ns->frame_counter;
    // Minima are renewed often at first and rarely later: at frames 20 and 40, then 150, 300 and
    // 450, then at each multiple of 1000.
    const int32_t period = c < 60 ? 20 : c < 520 ? 150 : 1000;
    const bool restart = c % period == 0;
    for (int k = 0; k < bins; ++k) {
        const uint32_t m = ns->magnitude[k];
        uint32_t& s = ns->smoothed[k];
        s = static_cast<uint32_t>(m / 5 + (uint64_t(4) * s) / 5);
        // The minimum falls back to the lowest value since the last restart, and a new search
        // begins. Without this it could never rise, and louder background noise would go on
        // counting as speech.
        if (restart) {
            ns->minimum[k] = std::min(ns->running_minimum[k], s);
            ns->running_minimum[k] = s;
        } else {
            ns->minimum[k] = std::min(ns->minimum[k], s);
            ns->running_minimum[k] = std::min(ns->running_minimum[k], s);
        }
        uint16_t& p = ns->presence[k];
        // Speech is assumed when the smoothed magnitude exceeds 2.5 times the minimum. With
        // repeated speech p settles at 65533, so 65535 - p below cannot go negative.
        p = static_cast<uint16_t>(p / 5 + (uint64_t(2) * s > uint64_t(5) * ns->minimum[k] ? kSpeechWeight : 0));
        const uint64_t a = (uint64_t(15) * ns->noise[k] + m) >> 4;
        // The higher the presence, the less the noise moves. With noise 100 and m = 260, a is 110;
        // p = 0 gives 109, while p = 52427 gives 101.
        ns->noise[k] = static_cast<uint32_t>((uint64_t(ns->noise[k]) * p + a * (65535u - p)) >> 16);
    }
}

void subtract(NoiseSuppressor* ns)
{
    uint64_t sum_noise = 0, sum_magnitude = 0;
    for (uint32_t k = 0; k < ns->band_bins; ++k) {
        sum_noise += ns->noise[k];
        sum_magnitude += ns->magnitude[k];
    }
    // Below 1.5 times the noise the frame counts as noise alone, and from 11 times upwards it
    // keeps its magnitudes. If sum_noise is 0 both tests fail, so the division below is not
    // reached.
    const bool noise_only = 2 * sum_magnitude < 3 * sum_noise;
    const bool mid_range = !noise_only && sum_magnitude < 11 * sum_noise;
    // The ratio is a whole number from 1 to 10. A ratio of 4 gives (4 - 11) * 6 / 31 = -1.35, so
    // 1.35 times the noise is removed; the amount shrinks as the frame gets louder.
    const float factor = mid_range ? static_cast<float>((double(sum_magnitude / sum_noise) - 11.0) * 6.0 / 31.0) : 0.0f;
    for (int k = 0; k <= ns->frame / 2; ++k) {
        const uint32_t nz = ns->noise[k];
        int64_t m = ns->magnitude[k];
        if (noise_only)
            m -= 2 * int64_t(nz);
        else if (mid_range)
            m += static_cast<int64_t>(factor * static_cast<float>(nz));
        // Keeping 1/128 of the noise as a floor also stops a negative difference from wrapping to
        // a huge unsigned magnitude.
        const int64_t floor = nz >> 7;
        ns->magnitude[k] = static_cast<uint32_t>(m < floor ? floor : m);
    }
}

// Rebuilds the spectrum from the new magnitudes and the frame's phases, as a real signal's.
void synthesise(NoiseSuppressor* ns)
{
    const int n = ns->frame;
    FFTComplex* x = ns->spectrum.data();
    for (int k = 0; k <= n / 2; ++k) {
        const int64_t m = ns->magnitude[k];
        x[k] = {static_cast<int32_t>((m * ns->phase_cos[k]) >> 14), static_cast<int32_t>((m * ns->phase_sin[k]) >> 14)};
        // The upper half must be the conjugate mirror for the inverse to come out real. Bins 0 and
        // N / 2 have no partner.
        if (k > 0 && k < n / 2)
            x[n - k] = {x[k].re, -x[k].im};
    }
    ns->fft.transform(x, -1);
}

// The new input as mono after whatever waited from the last call; returns its length.
size_t gather(NoiseSuppressor* ns, const int16_t* input, int32_t count)
{
    const size_t added = ns->stereo ? size_t(count) / 2 : size_t(count);
    ns->signal.resize(ns->pending_input_count + added);
    std::copy_n(ns->pending_input.begin(), ns->pending_input_count, ns->signal.begin());
    int16_t* out = ns->signal.data() + ns->pending_input_count;
    for (size_t i = 0; i < added; ++i)
        out[i] = ns->stereo ? static_cast<int16_t>((input[2 * i] + input[2 * i + 1]) / 2) : input[i];
    return ns->signal.size();
}

} // namespace

NoiseSuppressor* noise_suppressor_create(uint32_t sample_rate, int channels)
{
    if (sample_rate == 0)
        return nullptr;
    try {
        auto* ns = new NoiseSuppressor(sample_rate, channels);
        noise_suppressor_reset(ns);
        return ns;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void noise_suppressor_reset(NoiseSuppressor* ns)
{
    if (!ns)
        return;
    for (auto* v : {&ns->smoothed, &ns->minimum, &ns->running_minimum, &ns->noise})
        std::fill(v->begin(), v->end(), 0u);
    std::fill(ns->presence.begin(), ns->presence.end(), 0);
    // Zero counts suffice, as the old samples in both buffers are then not copied. A zero output
    // count also makes the next frame seed the noise trackers.
    ns->pending_input_count = 0;
    ns->pending_output_count = 0;
    ns->frame_counter = 0;
}

void noise_suppressor_process(NoiseSuppressor* ns, const int16_t* input, int32_t count, std::vector<int16_t>& output)
{
    if (!ns || (!input && count > 0) || count < 0)
        return;
    const size_t n = ns->frame, h = ns->hop;
    const size_t length = gather(ns, input, count);
    // Too short for a frame: everything waits, and the stored output overlap stays as it is for
    // the next call.
    if (length < n) {
        std::copy(ns->signal.begin(), ns->signal.end(), ns->pending_input.begin());
        ns->pending_input_count = static_cast<int>(length);
        return;
    }
    // With n = 1024, h = 512 and length 2100 this gives 3 frames and 1536 finished samples; 564
    // input samples stay behind.
    const size_t frames = (length - n) / h + 1;
    ns->accumulator.assign(n + (frames - 1) * h, 0);
    std::copy_n(ns->output_overlap.begin(), ns->pending_output_count, ns->accumulator.begin());

    for (size_t f = 0; f < frames; ++f) {
        analyse(ns, ns->signal.data() + f * h);
        estimate_noise(ns, f == 0 && ns->pending_output_count == 0);
        subtract(ns);
        synthesise(ns);
        int16_t* out = ns->accumulator.data() + f * h;
        for (size_t j = 0; j < n; ++j)
            out[j] = static_cast<int16_t>(out[j] + ns->spectrum[j].re);
    }

    const size_t done = frames * h;
    ns->pending_input_count = static_cast<int>(length - done);
    // The leftover begins with the last frame's second half, which the next frame needs again. It
    // is shorter than n, so it fits the buffer.
    std::copy(ns->signal.begin() + done, ns->signal.end(), ns->pending_input.begin());
    std::copy(ns->accumulator.begin() + done, ns->accumulator.end(), ns->output_overlap.begin());
    ns->pending_output_count = static_cast<int>(n - h);

    const size_t start = output.size();
    output.resize(start + (ns->stereo ? 2 * done : done));
    // Taken after the resize, which may move the storage.
    int16_t* dest = output.data() + start;
    for (size_t i = 0; i < done; ++i) {
        const int16_t s = ns->accumulator[i];
        if (ns->stereo) {
            dest[2 * i] = dest[2 * i + 1] = s;
        } else {
            dest[i] = s;
        }
    }
}

int noise_suppressor_frame_size(const NoiseSuppressor* ns)
{
    return ns ? ns->frame : 0;
}

void noise_suppressor_destroy(NoiseSuppressor* ns)
{
    delete ns;
}
