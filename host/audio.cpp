// Audio output and the windowed-sinc resampler.
#include "host/audio.h"

#include <SDL.h>
#include <cmath>
#include <cstring>

AudioOutput audio_output;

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
    double cutoff = std::fmin(20000.0, destination_rate * 0.45) / source_rate;
    double norm = bessel_i0(8.0);
    for (int p = 0; p < resampler_phases; ++p) {
        double f = p / 256.0;
        double sum = 0.0;
        for (int j = -31; j <= 32; ++j) {
            double x = j - f;
            double u = x / 32.0;
            double window = std::fabs(u) < 1.0 ? bessel_i0(8.0 * std::sqrt(1.0 - u * u)) / norm : 0.0;
            double arg = 2.0 * M_PI * cutoff * x;
            double sinc = x == 0.0 ? 1.0 : std::sin(arg) / arg;
            float c = float(2.0 * cutoff * sinc * window);
            s.phase_table[p][j + 31] = c;
            sum += c;
        }
        for (float& c : s.phase_table[p]) c = float(c / sum);
    }
    memset(s.input_left, 0, sizeof s.input_left);
    memset(s.input_right, 0, sizeof s.input_right);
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
        if (p + 32 >= s.input_count) break;
        double phase = (s.position - p) * 256.0;
        int32_t r = int32_t(phase);
        float t = float(phase - r);
        const float* row = s.phase_table[r];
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
    int32_t d = int32_t(s.position) - 31;
    if (d > 0) {
        int32_t keep = s.input_count - d > 0 ? s.input_count - d : 0;
        memmove(s.input_left, s.input_left + (s.input_count - keep), size_t(keep) * sizeof(float));
        memmove(s.input_right, s.input_right + (s.input_count - keep), size_t(keep) * sizeof(float));
        s.input_count = keep;
        s.position -= d;
    }
    return i;
}

AudioQueuePlan audio_queue_plan(uint32_t queued, int32_t target, int32_t rate) {
    AudioQueuePlan plan = {false, 0, 0};
    if (queued > 4u * uint32_t(target > 0 ? target : 0)) {
        plan.clear = true;
    } else if (queued != 0) {
        plan.level = int32_t(queued);
        return plan;
    }
    int32_t per_frame = int32_t(rate / 58.0);
    int32_t fill = target - per_frame;
    plan.silence_frames = fill > 0 ? fill : 0;
    plan.level = plan.silence_frames;
    return plan;
}

double audio_step(double& drift, int32_t level, int32_t target, double factor, int32_t rate) {
    double error = target > 0 ? double(level - target) / target : 0.0;
    if (error > 1.0) error = 1.0;
    if (error < -1.0) error = -1.0;
    drift += (error - drift) * 0.05;
    return factor * board_sample_rate / rate * (1.0 + drift * 0.005);
}

// ---------------------------------------------------------------------------------------------
// The SDL device
// ---------------------------------------------------------------------------------------------

bool audio_output_open(int32_t volume, int32_t latency_ms) {
    AudioOutput& a = audio_output;
    SDL_AudioSpec want = {}, have = {};
    want.freq = 48000;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 512;
    want.callback = nullptr;
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) return false;
    a.device = device;
    a.rate = have.freq;
    a.gain = float(volume / 100.0);
    a.target_frames = int32_t(int64_t(latency_ms) * a.rate / 1000);
    resampler_init(a.resampler, board_sample_rate, a.rate);
    a.drift = 0.0;
    memset(a.silence, 0, sizeof a.silence);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void audio_output_close() {
    if (audio_output.device) SDL_CloseAudioDevice(audio_output.device);
    audio_output.device = 0;
}

void audio_pause(bool pause) {
    if (audio_output.device) SDL_PauseAudioDevice(audio_output.device, pause ? 1 : 0);
}

void audio_set_volume(int32_t volume) { audio_output.gain = float(volume / 100.0); }

void audio_push_sample(int16_t left, int16_t right) {
    if (!audio_output.device) return;
    resampler_push(audio_output.resampler, left, right);
}

void audio_feed_frame(double rate_factor) {
    AudioOutput& a = audio_output;
    if (!a.device) return;
    uint32_t queued = SDL_GetQueuedAudioSize(a.device) / 4;
    AudioQueuePlan plan = audio_queue_plan(queued, a.target_frames, a.rate);
    if (plan.clear) SDL_ClearQueuedAudio(a.device);
    for (int32_t left = plan.silence_frames; left > 0;) {
        int32_t n = left < 4096 ? left : 4096;
        SDL_QueueAudio(a.device, a.silence, uint32_t(n) * 4);
        left -= n;
    }
    double step = audio_step(a.drift, plan.level, a.target_frames, rate_factor, a.rate);
    int32_t n = resampler_process(a.resampler, step, a.gain, a.output, 8192);
    if (n > 0) SDL_QueueAudio(a.device, a.output, uint32_t(n) * 4);
}
