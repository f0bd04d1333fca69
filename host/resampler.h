// The windowed-sinc resampler: the board's 55,937 Hz stereo samples to another rate, for the
// sound device and for the MP4 recording's sound.
#pragma once

#include <cstdint>

constexpr int resampler_taps = 64;
constexpr int resampler_phases = 257;
constexpr int resampler_input_capacity = 16384;
constexpr double board_sample_rate = 55937.0;

struct ResamplerState {
    float phase_table[resampler_phases][resampler_taps];
    float input_left[resampler_input_capacity];
    float input_right[resampler_input_capacity];
    int32_t input_count;
    double position; // the kernel for position P is centred on input sample floor(P)
};

double bessel_i0(double x);
void resampler_init(ResamplerState& state, double source_rate, int32_t destination_rate);
// Appends one pair; dropped when the input is full.
void resampler_push(ResamplerState& state, float left, float right);
// Writes up to `maximum` stereo frames (left, right) and returns how many.
int32_t resampler_process(ResamplerState& state, double step, float gain, int16_t* output,
                          int32_t maximum);
