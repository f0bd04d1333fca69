// The CRT look: the 320 x 240 board picture turned into a picture of any size that imitates
// the game's vertically mounted monitor, computed in linear light. Called from the main
// thread; each pass is split over up to eight "crt" threads that are joined before it returns.
#pragma once

#include <cstdint>

struct CrtModeParams {
    float along_sigma;       // blur along a scanline, board pixels
    float beam_width_dark;   // beam width across the scanlines for a black pixel
    float beam_width_bright; // ... and for a full-intensity one
    float mask_level;        // brightness of the mask colours off a phosphor position
    float vignette;          // darkening towards the edges
};

extern const CrtModeParams crt_mode_params[4];

constexpr int crt_profile_distances = 65;
constexpr int crt_profile_levels = 1024;
constexpr int crt_encode_size = 8192;

// The shared tables, built by the first filtered frame.
extern float crt_decode_table[256];
extern uint8_t crt_encode_table[crt_encode_size];
extern float crt_beam_profiles[3 * crt_profile_distances * crt_profile_levels];
void crt_build_tables();

struct CrtState {
    uint16_t* lines; // board line x output position x 3 linear values 0-1023
    int32_t lines_height, lines_count;
    float* mask; // 4 phases x output position x 3 colours
    int32_t mask_mode, mask_height;
    int32_t* kernel_base;  // first of 5 source pixels per output position
    float* kernel_weights; // 5 weights per output position
    int32_t kernel_mode, kernel_width, kernel_height;
    int32_t workers; // the most workers a pass uses: 0 (as allocated) takes the processor count
};

struct CrtJob {
    CrtState* state;
    const uint32_t* source;
    uint32_t* destination;
    int32_t pitch;
    int32_t source_width, source_height;
    int32_t output_height, output_width;
    int32_t mode;
    float gain;
};

CrtState* crt_state_new();
void crt_state_free(CrtState* state);
// Writes width x height pixels 0xFFRRGGBB; nothing for a mode other than 1-3 or an empty size.
void crt_filter_render(CrtState* state, const uint32_t* source, int source_width, int source_height,
                       uint32_t* destination, int pitch, int width, int height, int mode);
// The gain of a mode, in single precision.
float crt_gain(int mode);
bool crt_build_kernel(CrtState* state, int mode, int source_width, int height);
void crt_blur_lines(const CrtJob& job, int first, int end);
void crt_beam_columns(const CrtJob& job, int first, int end);
// Splits a pass over at most `workers` threads (0 takes the processor count; 8 at most).
void crt_run_parallel(const CrtJob& job, void (*pass)(const CrtJob&, int, int), int count,
                      int workers);
// The window's CRT look: `crt_filter_render` with the window's own state and a row pitch of
// the output width.
void crt_filter_display(const uint32_t* board_picture, int width, int height, uint32_t* output,
                        int output_width, int output_height, int mode);
// Frees the window's CRT state (at shutdown).
void crt_display_release();
