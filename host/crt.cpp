// The CRT look. Pass 1 blurs each board line along its length into linear light at the output
// height; pass 2 lays the lines side by side as glowing scanlines across the output width,
// through the beam profile, the shadow mask and the vignette, and encodes back to 8 bits.
#include "host/crt.h"

#include <SDL.h>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

// Turns the picture a quarter turn counter-clockwise while filtering it, so a source line becomes
// a band of output columns. crt_filter_render drives a frame: tables, kernel and line buffer
// first, then crt_blur_lines over source lines, then the mask, then crt_beam_columns over output
// columns. The second pass reads what the first left in CrtState::lines, so crt_run_parallel joins
// its threads before returning. The tables are shared by all states and built once under a spin
// lock; a CrtState has no lock, so two renders must not use one at the same time. Parameters are
// indexed by mode, with entry 0 unused by the filter.
const CrtModeParams crt_mode_params[4] = {
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.34f, 0.18f, 0.34f, 1.0f, 0.06f},
    {0.38f, 0.20f, 0.36f, 0.62f, 0.08f},
    {0.30f, 0.16f, 0.31f, 0.58f, 0.05f},
};

float crt_decode_table[256];
uint8_t crt_encode_table[crt_encode_size];
float crt_beam_profiles[3 * crt_profile_distances * crt_profile_levels];

namespace {

constexpr int profile_block = crt_profile_distances * crt_profile_levels;
constexpr int max_workers = 8;
constexpr int column_block = 16; // columns written together, so output rows stay in cache

// Stands in for the profile of a neighbour line outside the picture. It needs all 1024 entries
// because it is indexed by line values like a real profile.
const float zero_row[crt_profile_levels] = {};
SDL_SpinLock crt_tables_lock = 0;
int32_t crt_tables_ready = 0;

// One worker's share of a pass, the half-open range first to end. It points to the caller's job,
// so both must outlive the thread.
struct Slice {
    const CrtJob* job;
    void (*pass)(const CrtJob&, int, int);
    int first, end;
};

int crt_thread_main(void* data) {
    const Slice& s = *static_cast<const Slice*>(data);
    s.pass(*s.job, s.first, s.end);
    return 0;
}

// On failure the old block stays allocated and the pointer keeps it, so the caller must mark its
// recorded size invalid but must not free anything.
template <typename T> bool reallocate(T*& pointer, size_t count) {
    void* p = realloc(pointer, count * sizeof(T));
    if (!p) return false;
    pointer = static_cast<T*>(p);
    return true;
}

void build_mask(CrtState* state, int mode, int height, float gain) {
    const CrtModeParams& m = crt_mode_params[mode];
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < height; ++i) {
            // Runs from -1 at the first position to just under 1 at the last, so the darkening is
            // strongest at the ends: mode 1 gives 1 - 0.06 * 0.5 = 0.97 there.
            float t = 2.0f * float(i) / float(height) - 1.0f;
            float edge = 1.0f - m.vignette * 0.5f * t * t;
            for (int ch = 0; ch < 3; ++ch) {
                float base = 1.0f;
                if (mode >= 2) base = i % 3 == ch ? 1.0f : m.mask_level;
                // Mode 2 also dims one column phase in four, shifted by two phases on every other
                // group of three positions: phase 3 for positions 0-2, phase 1 for positions 3-5.
                if (mode == 2 && (p + 2 * ((i / 3) % 2)) % 4 == 3) base *= 0.75f;
                state->mask[(size_t(p) * height + i) * 3 + ch] = edge * base * gain;
            }
        }
    state->mask_mode = mode;
    state->mask_height = height;
}

} // namespace

void crt_build_tables() {
    for (int k = 0; k < 256; ++k) crt_decode_table[k] = float(std::pow(k / 255.0, 2.4));
    for (int i = 0; i < crt_encode_size; ++i) {
        // The index covers linear light from 0 to 2, so 1.0 sits near index 4095. Above 0.85 the
        // curve bends smoothly towards 1.0 instead of clipping, which also keeps the encoded value
        // within 255.
        double g = 2.0 * i / 8191.0;
        if (g > 0.85) g = 0.85 + 0.15 * (1.0 - std::exp(-(g - 0.85) / 0.15));
        crt_encode_table[i] = uint8_t(std::nearbyint(std::pow(g, double(0.45454544f)) * 255.0));
    }
    for (int mode = 1; mode <= 3; ++mode) {
        const CrtModeParams& m = crt_mode_params[mode];
        float* block = crt_beam_profiles + size_t(mode - 1) * profile_block;
        for (int l = 0; l < crt_profile_distances; ++l)
            for (int level = 0; level < crt_profile_levels; ++level) {
                double o = level / 1023.0;
                // Brighter pixels get a wider beam, growing with the square root of the light. In
                // mode 1 a full pixel has width 0.34, so half a line away (l = 32) it still gives
                // about 0.34 of its light.
                double width = m.beam_width_dark +
                               std::sqrt(o) * (double(m.beam_width_bright) - m.beam_width_dark);
                double d = l / 64.0;
                // The entry already includes the pixel's own light, so the column pass adds two
                // lookups and needs no multiplication by the level.
                block[l * crt_profile_levels + level] =
                    float(o * std::exp(-0.5 * d * d / (width * width)));
            }
    }
}

// Zeroed memory is a valid empty state: the buffers are null and get allocated by the first
// render. Returns null when memory runs out, which crt_filter_render accepts by drawing nothing.
CrtState* crt_state_new() { return static_cast<CrtState*>(calloc(1, sizeof(CrtState))); }

void crt_state_free(CrtState* state) {
    if (!state) return;
    free(state->lines);
    free(state->mask);
    free(state->kernel_base);
    free(state->kernel_weights);
    free(state);
}

// Makes up 70% of the light the mask takes, then brightens by 1.3. Here f is the mask's mean
// brightness: mode 2 has 2.24 / 3 * 0.9375 = 0.7, giving (0.4286 * 0.7 + 1) * 1.3 = 1.69, while
// mode 1 has no mask and gives 1.3.
float crt_gain(int mode) {
    float level = crt_mode_params[mode].mask_level;
    float f = 1.0f;
    if (mode == 3) f = (2.0f * level + 1.0f) / 3.0f;
    if (mode == 2) f = (2.0f * level + 1.0f) / 3.0f * 3.75f * 0.25f;
    return ((1.0f / f - 1.0f) * 0.7f + 1.0f) * 1.3f;
}

bool crt_build_kernel(CrtState* state, int mode, int source_width, int height) {
    if (state->kernel_base && state->kernel_mode == mode && state->kernel_width == source_width &&
        state->kernel_height == height)
        return true;
    if (!reallocate(state->kernel_base, size_t(height)) ||
        !reallocate(state->kernel_weights, size_t(height) * 5)) {
        // One array may already have its new size, so the old kernel cannot be reused. Height 0
        // never matches a real request and forces a rebuild.
        state->kernel_height = 0;
        return false;
    }
    double sigma = crt_mode_params[mode].along_sigma;
    for (int i = 0; i < height; ++i) {
        // Maps pixel centres to pixel centres. With 320 source pixels on 1280 positions, position
        // 0 gives x = -0.375 and base -2; the base may lie outside the line, and crt_blur_lines
        // clamps it.
        double x = (i + 0.5) * source_width / height - 0.5;
        int base = int(std::floor(x)) - 1;
        double w[5], sum = 0;
        for (int k = 0; k < 5; ++k) {
            double d = base + k - x;
            w[k] = std::exp(-0.5 * d * d / (sigma * sigma));
            sum += w[k];
        }
        // Dividing by the sum makes the five weights add up to 1, so an evenly lit line keeps its
        // brightness.
        state->kernel_base[i] = base;
        for (int k = 0; k < 5; ++k) state->kernel_weights[i * 5 + k] = float(w[k] / sum);
    }
    state->kernel_mode = mode;
    state->kernel_width = source_width;
    state->kernel_height = height;
    return true;
}

void crt_blur_lines(const CrtJob& job, int first, int end) {
    const CrtState& s = *job.state;
    int sw = job.source_width, h = job.output_height;
    // One line decoded to linear light per colour, and the kernel's source indices clamped to
    // the line once for all lines of the slice.
    std::vector<float> linear(size_t(sw) * 3);
    std::vector<int32_t> taps(size_t(h) * 5);
    for (int i = 0; i < h; ++i)
        for (int k = 0; k < 5; ++k) {
            int j = s.kernel_base[i] + k;
            // Repeats the end pixels beyond the line: a base of -2 reads pixels 0, 0, 0, 1, 2.
            taps[size_t(i) * 5 + k] = j < 0 ? 0 : j >= sw ? sw - 1 : j;
        }
    float* red = linear.data();
    float* green = red + sw;
    float* blue = green + sw;
    for (int y = first; y < end; ++y) {
        const uint32_t* row = job.source + size_t(y) * sw;
        for (int x = 0; x < sw; ++x) {
            uint32_t p = row[x];
            red[x] = crt_decode_table[p >> 16 & 0xFF];
            green[x] = crt_decode_table[p >> 8 & 0xFF];
            blue[x] = crt_decode_table[p & 0xFF];
        }
        // Each source line owns its own stretch of h * 3 values, so slices write to the shared
        // buffer without locking.
        uint16_t* out = s.lines + size_t(y) * h * 3;
        for (int i = 0; i < h; ++i) {
            const float* w = s.kernel_weights + i * 5;
            const int32_t* t = &taps[size_t(i) * 5];
            float r = 0, g = 0, b = 0;
#pragma GCC unroll 5
            for (int k = 0; k < 5; ++k) {
                r += w[k] * red[t[k]];
                g += w[k] * green[t[k]];
                b += w[k] * blue[t[k]];
            }
            // The sums are weighted means of values 0-1, so never below 0.
            int qr = int(r * 1023.0f + 0.5f), qg = int(g * 1023.0f + 0.5f),
                qb = int(b * 1023.0f + 0.5f);
            // Rounding can push a weighted mean slightly above 1. The cap matters because the
            // value later indexes a profile row of 1024 entries.
            out[i * 3] = uint16_t(qr > 1023 ? 1023 : qr);
            out[i * 3 + 1] = uint16_t(qg > 1023 ? 1023 : qg);
            out[i * 3 + 2] = uint16_t(qb > 1023 ? 1023 : qb);
        }
    }
}

// Each output column lies between two source lines, near (t) and far (t + 1), and adds the light
// both beams give at that distance. Slices write separate columns, so they need no lock.
void crt_beam_columns(const CrtJob& job, int first, int end) {
    const CrtState& s = *job.state;
    const CrtModeParams& m = crt_mode_params[job.mode];
    int sh = job.source_height, w = job.output_width, h = job.output_height;
    const float* block = crt_beam_profiles + size_t(job.mode - 1) * profile_block;
    for (int e0 = first; e0 < end; e0 += column_block) {
        int n = end - e0 < column_block ? end - e0 : column_block;
        const float* near[column_block];
        const float* far[column_block];
        const uint16_t* near_line[column_block];
        const uint16_t* far_line[column_block];
        const float* mask[column_block];
        float factor[column_block];
        for (int c = 0; c < n; ++c) {
            int e = e0 + c;
            float pos = (float(e) + 0.5f) * float(sh) / float(w) - 0.5f;
            int t = int(std::floor(pos));
            int v = int(std::lround((pos - float(t)) * 64.0f));
            v = v < 0 ? 0 : v > 64 ? 64 : v;
            near[c] = t < 0 ? zero_row : block + v * crt_profile_levels;
            far[c] = t + 1 >= sh ? zero_row : block + (64 - v) * crt_profile_levels;
            // The index is clamped even where zero_row removes the light, because the inner loop
            // still reads the line's values.
            near_line[c] = s.lines + size_t(t < 0 ? 0 : t > sh - 1 ? sh - 1 : t) * h * 3;
            far_line[c] = s.lines + size_t(t + 1 > sh - 1 ? sh - 1 : t + 1 < 0 ? 0 : t + 1) * h * 3;
            float x = 2.0f * float(e) / float(w) - 1.0f;
            // Scales light to encode table indices, 1.0 to about 4095, matching the range of 2 in
            // crt_build_tables, and darkens columns towards the left and right edges.
            factor[c] = (1.0f - m.vignette * 0.5f * x * x) * 8191.0f * 0.5f;
            mask[c] = s.mask + size_t(e & 3) * h * 3;
        }
        for (int c = 0; c < n; ++c) {
            const uint16_t* a = near_line[c];
            const uint16_t* b = far_line[c];
            const float* k = mask[c];
            const float* pn = near[c];
            const float* pf = far[c];
            float f = factor[c];
            // Starts on the bottom row and moves up, so the start of a source line ends up at the
            // bottom of the picture. The pitch counts pixels, not bytes.
            uint32_t* out = job.destination + size_t(h - 1) * job.pitch + e0 + c;
            const ptrdiff_t pitch = job.pitch;
            for (int j = 0; j < 3 * h; j += 3, out -= pitch) {
                // Profiles, mask and column factor are never negative: the products index
                // the encode table from 0 up, capped at its end.
                int red = int((pf[b[j]] + pn[a[j]]) * k[j] * f);
                int green = int((pf[b[j + 1]] + pn[a[j + 1]]) * k[j + 1] * f);
                int blue = int((pf[b[j + 2]] + pn[a[j + 2]]) * k[j + 2] * f);
                red = red > crt_encode_size - 1 ? crt_encode_size - 1 : red;
                green = green > crt_encode_size - 1 ? crt_encode_size - 1 : green;
                blue = blue > crt_encode_size - 1 ? crt_encode_size - 1 : blue;
                uint32_t pixel = 0xFF000000u | uint32_t(crt_encode_table[red]) << 16 |
                                 uint32_t(crt_encode_table[green]) << 8 | crt_encode_table[blue];
                *out = pixel;
            }
        }
    }
}

void crt_run_parallel(const CrtJob& job, void (*pass)(const CrtJob&, int, int), int count,
                      int workers) {
    if (workers <= 0) workers = SDL_GetCPUCount();
    workers = workers < 1 ? 1 : workers > max_workers ? max_workers : workers;
    // Under four items per worker, threads are not worth starting: 31 items with 8 workers run
    // right here, 32 are split.
    if (count < 4 * workers) {
        pass(job, 0, count);
        return;
    }
    Slice slices[max_workers];
    SDL_Thread* threads[max_workers] = {};
    for (int k = 0; k < workers; ++k) {
        // Neighbouring slices share their boundary value, so the ranges cover the count without
        // gaps or overlap even when it does not divide evenly. The 64-bit product cannot overflow.
        slices[k] = {&job, pass, int(int64_t(k) * count / workers),
                     int(int64_t(k + 1) * count / workers)};
        if (k + 1 < workers) threads[k] = SDL_CreateThread(crt_thread_main, "crt", &slices[k]);
        // Runs the last slice, which never gets a thread, and also any slice whose thread could
        // not be created, so no part of the picture is left out.
        if (!threads[k]) pass(job, slices[k].first, slices[k].end);
    }
    // The threads read slices and job from the callers' stacks, so they must finish before this
    // returns.
    for (SDL_Thread* t : threads)
        if (t) SDL_WaitThread(t, nullptr);
}

void crt_filter_render(CrtState* state, const uint32_t* source, int source_width, int source_height,
                       uint32_t* destination, int pitch, int width, int height, int mode) {
    if (!state || !source || !destination || mode < 1 || mode > 3 || width <= 0 || height <= 0 ||
        source_width <= 0 || source_height <= 0)
        return;
    SDL_AtomicLock(&crt_tables_lock);
    if (!crt_tables_ready) {
        crt_build_tables();
        crt_tables_ready = 1;
    }
    SDL_AtomicUnlock(&crt_tables_lock);
    // A buffer that cannot be had leaves the frame unfiltered.
    if (!crt_build_kernel(state, mode, source_width, height)) return;
    // The buffer's size does not depend on the source width, since lines are stored already
    // resampled to the output height. A failed allocation zeroes lines_height so the next frame
    // tries again.
    if (!state->lines || state->lines_height != height || state->lines_count != source_height) {
        if (!reallocate(state->lines, size_t(source_height) * height * 3)) {
            state->lines_height = 0;
            return;
        }
        state->lines_height = height;
        state->lines_count = source_height;
    }
    CrtJob job = {state, source, destination, pitch, source_width, source_height,
                  height, width, mode, 0};
    crt_run_parallel(job, crt_blur_lines, source_height, state->workers);
    job.gain = crt_gain(mode);
    // The mask has the gain multiplied in, and the gain depends on the mode alone, so mode and
    // height are enough to tell whether it can be reused.
    if (!state->mask || state->mask_mode != mode || state->mask_height != height) {
        if (!reallocate(state->mask, size_t(4) * height * 3)) {
            state->mask_height = 0;
            return;
        }
        build_mask(state, mode, height, job.gain);
    }
    crt_run_parallel(job, crt_beam_columns, width, state->workers);
}

namespace {
CrtState* display_state; // the window's, from its first filtered frame to the shutdown
} // namespace

void crt_filter_display(const uint32_t* source, int source_width, int source_height,
                        uint32_t* destination, int width, int height, int mode) {
    // If the allocation fails the render returns without touching the destination, and the next
    // frame tries again.
    if (!display_state) display_state = crt_state_new();
    crt_filter_render(display_state, source, source_width, source_height, destination, width,
                      width, height, mode);
}

void crt_display_release() {
    crt_state_free(display_state);
    // Cleared so that a second release does nothing and a later filtered frame allocates a new
    // state.
    display_state = nullptr;
}
