// The windowed-sinc resampler.
#include "host/resampler.h"

#include <cmath>
#include <cstring>

// Converts stereo sound between sample rates with a table of windowed-sinc filter rows.
// resampler_init must run first: it fills the table and the silent history. resampler_push then
// appends input pairs, and resampler_process filters them into 16-bit frames and discards the
// input it has passed.
double bessel_i0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 40; ++k) {
        double f = x / (2.0 * k);
        term *= f * f;
        sum += term;
    }
    return sum;
}

void resampler_init(ResamplerState& s, double source_rate, int32_t destination_rate) {
    // Cycles per source sample: for 55937 to 48000 Hz, min(20000, 21600) / 55937 is about 0.358.
    double cutoff = std::fmin(20000.0, destination_rate * 0.45) / source_rate;
    double norm = bessel_i0(8.0);
    for (int p = 0; p < resampler_phases; ++p) {
        double f = p / 256.0;
        double sum = 0.0;
        for (int j = -31; j <= 32; ++j) {
            double x = j - f;
            double u = x / 32.0;
            double window =
                std::fabs(u) < 1.0 ? bessel_i0(8.0 * std::sqrt(1.0 - u * u)) / norm : 0.0;
            double arg = 2.0 * M_PI * cutoff * x;
            double sinc = x == 0.0 ? 1.0 : std::sin(arg) / arg;
            float c = float(2.0 * cutoff * sinc * window);
            s.phase_table[p][j + 31] = c;
            sum += c;
        }
        // Each row sums to 1, so a constant input keeps its level at every phase.
        for (float& c : s.phase_table[p]) c = float(c / sum);
    }
    memset(s.input_left, 0, sizeof s.input_left);
    memset(s.input_right, 0, sizeof s.input_right);
    // 31 zeros stand before the first real sample, so the first kernel has its left half; 33
    // pushes allow the first output.
    s.input_count = 31;
    s.position = 31.0;
}

void resampler_push(ResamplerState& s, float left, float right) {
    if (s.input_count >= resampler_input_capacity) return;
    s.input_left[s.input_count] = left;
    s.input_right[s.input_count] = right;
    s.input_count += 1;
}

namespace {

int16_t to_sample(float v) {
    if (v > 32767.0f) return 32767;
    if (v < -32768.0f) return -32768;
    return int16_t(std::lround(v));
}

} // namespace

int32_t resampler_process(ResamplerState& s, double step, float gain, int16_t* output,
                          int32_t maximum) {
    int32_t i = 0;
    for (; i < maximum; ++i) {
        int32_t p = int32_t(s.position);
        // The kernel reads samples p - 31 to p + 32, so all of them must have arrived.
        if (p + 32 >= s.input_count) break;
        double phase = (s.position - p) * 256.0;
        int32_t r = int32_t(phase);
        float t = float(phase - r);
        const float* row = s.phase_table[r];
        // r is at most 255, and row 256 exists for this blend.
        const float* next = s.phase_table[r + 1];
        const float* in_l = s.input_left + p - 31;
        const float* in_r = s.input_right + p - 31;
        float left = 0.0f, right = 0.0f;
        for (int k = 0; k < resampler_taps; ++k) {
            float c = row[k] + (next[k] - row[k]) * t;
            left += c * in_l[k];
            right += c * in_r[k];
        }
        output[2 * i] = to_sample(left * gain);
        output[2 * i + 1] = to_sample(right * gain);
        s.position += step;
    }
    // Keeps 31 samples of history: stopping at position 131.4 with 163 samples drops 100, leaving
    // 63 and position 31.4.
    int32_t d = int32_t(s.position) - 31;
    if (d > 0) {
        int32_t keep = s.input_count - d > 0 ? s.input_count - d : 0;
        memmove(s.input_left, s.input_left + (s.input_count - keep), size_t(keep) * sizeof(float));
        memmove(s.input_right, s.input_right + (s.input_count - keep),
                size_t(keep) * sizeof(float));
        s.input_count = keep;
        s.position -= d;
    }
    return i;
}
