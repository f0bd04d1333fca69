// The output mixer: one FM sample per output pair at 55,937 Hz, and the two ADPCM chips at
// their own rates, linearly interpolated one chip sample behind the pair's instant.
#include <cstring>

#include "sound/soundboard.h"

namespace {

constexpr uint64_t adpcm_rate[2] = {sound_adpcm1_hz, sound_adpcm2_hz};

void advance_chip(SoundBoard* board, int k) {
    board->adpcm_prev[k] = board->adpcm_cur[k];
    board->adpcm_cur[k] = adpcm_next_sample(&board->adpcm[k]);
    board->adpcm_samples[k] += 1;
}

// The chip's value at output pair n.
double chip_at_pair(SoundBoard* board, int k, uint64_t n) {
    uint64_t r = adpcm_rate[k];
    while (board->adpcm_samples[k] * sound_output_hz <= n * r) advance_chip(board, k);
    uint64_t numerator = n * r - (board->adpcm_samples[k] - 1) * sound_output_hz;
    double f = static_cast<double>(numerator) / static_cast<double>(sound_output_hz);
    return board->adpcm_prev[k] + f * (board->adpcm_cur[k] - board->adpcm_prev[k]);
}

// Rounds to the nearest integer, halves away from zero. Within the 16-bit range the
// truncated value and the remainder beside it are exact.
int16_t to_sample(double v) {
    double scaled = v * 32768.0;
    if (!(scaled > -32768.0)) return -32768; // NaN included
    if (scaled >= 32767.0) return 32767;
    int32_t rounded = static_cast<int32_t>(scaled);
    double rest = scaled - static_cast<double>(rounded);
    if (rest >= 0.5)
        rounded += 1;
    else if (rest <= -0.5)
        rounded -= 1;
    return static_cast<int16_t>(rounded < -32768 ? -32768 : (rounded > 32767 ? 32767 : rounded));
}

// A chip with no voice playing whose two latest samples are 0 gives 0 at every pair until a
// command reaches it: its next samples are 0 too, so they need only be counted.
bool chip_silent(const SoundBoard* board, int k) {
    for (const AdpcmVoice& v : board->adpcm[k].voice)
        if (v.playing) return false;
    uint64_t prev, cur;
    memcpy(&prev, &board->adpcm_prev[k], 8);
    memcpy(&cur, &board->adpcm_cur[k], 8);
    return prev == 0 && cur == 0; // +0.0 both
}

bool block_silent(const int32_t (*fm)[2], int count) {
    int32_t any = 0;
    for (int i = 0; i < count; ++i) any |= fm[i][0] | fm[i][1];
    return any == 0;
}

uint64_t at_least(uint64_t value, uint64_t floor) { return value > floor ? value : floor; }

} // namespace

void soundboard_mix_pair(int32_t fm_left, int32_t fm_right, double a1, double a2,
                         int16_t out[2]) {
    double mix = a2 * 0.18 + a1 * 0.46;
    out[0] = to_sample(fm_left / 32768.0 * 0.36 + mix);
    out[1] = to_sample(fm_right / 32768.0 * 0.36 + mix);
}

void soundboard_mix_until(SoundBoard* board, uint64_t t) {
    // The pairs before t, their FM samples made a block at a time: nothing writes the chips
    // between them.
    uint64_t end = (t * sound_output_hz + sound_cpu_hz - 1) / sound_cpu_hz;
    constexpr int block = 256;
    int32_t fm_block[block][2];
    int made = 0, used = 0;
    bool silent[2] = {chip_silent(board, 0), chip_silent(board, 1)};
    uint64_t first = board->out_samples;
    while (board->out_samples < end) {
        if (used == made) {
            uint64_t left = end - board->out_samples;
            made = left < block ? static_cast<int>(left) : block;
            used = 0;
            fm_generate_many(&board->fm, fm_block, made);
            if (silent[0] && silent[1] && block_silent(fm_block, made)) {
                // Nothing sounds: every pair of the block is 0, 0.
                for (; used < made; ++used) {
                    board->out_samples += 1;
                    if (board->sample_sink) board->sample_sink(board->user, 0, 0);
                }
                continue;
            }
        }
        uint64_t n = board->out_samples;
        double a1 = silent[0] ? 0.0 : chip_at_pair(board, 0, n);
        double a2 = silent[1] ? 0.0 : chip_at_pair(board, 1, n);
        const int32_t* fm = fm_block[used++];
        board->out_samples += 1;
        if (board->sample_sink) {
            int16_t out[2] = {0, 0}; // silence mixes to 0
            if (fm[0] | fm[1] || !silent[0] || !silent[1])
                soundboard_mix_pair(fm[0], fm[1], a1, a2, out);
            board->sample_sink(board->user, out[0], out[1]);
        }
    }
    for (int k = 0; k < 2; ++k) {
        uint64_t r = adpcm_rate[k];
        if (silent[k]) {
            // The count the pairs and the catch-up below would have reached one by one.
            uint64_t& samples = board->adpcm_samples[k];
            if (board->out_samples > first)
                samples = at_least(samples, (board->out_samples - 1) * r / sound_output_hz + 1);
            samples = at_least(samples, (t * r + sound_cpu_hz - 1) / sound_cpu_hz);
            continue;
        }
        while (board->adpcm_samples[k] * sound_cpu_hz < t * r) advance_chip(board, k);
    }
}
