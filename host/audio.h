// Audio output: the board's 55,937 Hz stereo samples resampled to the device rate and queued
// on SDL's audio device from the main thread, kept near a target length set by the latency.
#pragma once

#include <cstdint>

#include "host/resampler.h"

// What to do with the device queue before this frame's output.
struct AudioQueuePlan {
    bool clear;             // throw the queue away first
    int32_t silence_frames; // frames of silence to queue
    int32_t level;          // queue length the drift correction works from
};
AudioQueuePlan audio_queue_plan(uint32_t queued_frames, int32_t target_frames, int32_t rate);
// Smooths the queue error into `drift` and gives the resampling step.
double audio_step(double& drift, int32_t level, int32_t target_frames, double factor, int32_t rate);

struct AudioOutput {
    uint32_t device; // 0 when closed
    int32_t rate;
    float gain;
    int32_t target_frames;
    double drift;
    int16_t output[8192 * 2];
    int16_t silence[4096 * 2];
    ResamplerState resampler;
};

extern AudioOutput audio_output;

bool audio_output_open(int32_t volume, int32_t latency_ms);
void audio_output_close();
void audio_pause(bool pause);
void audio_set_volume(int32_t volume);
void audio_push_sample(int16_t left, int16_t right);
void audio_feed_frame(double rate_factor);
