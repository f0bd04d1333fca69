// Audio output.
#include "host/audio.h"

#include <SDL.h>
#include <cstring>

// Takes board samples one at a time, resamples them to the device rate and queues the result on an
// SDL device without a callback. Pushed samples wait in the resampler until the per-frame feed
// measures the SDL queue, picks a resampling step and queues the output. The step leans slightly
// with the queue level, holding latency near the target. A device id of 0 means closed, and
// pushing, feeding and pausing then do nothing.
AudioOutput audio_output;

// Counts are in sample frames. With a target of 2400 at 48000 Hz, 1573 frames of silence (2400 -
// 827) go into an empty queue, or one cleared for exceeding 9600.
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

// A fuller queue raises the step, so the same input yields less output. Level 3600 against target
// 2400 gives error 0.5; drift moves from 0 to 0.025, scaling the step by 1.000125. The clamp
// limits the correction to 0.5%.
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
    // Four bytes make one stereo frame.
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
