// Recorder control and the composition of MP4 frames.
#include "media/recorder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "host/crt.h"

Recorder recorder;

int recorder_is_active() { return recorder.active; }
int recorder_is_composing() { return recorder.active && recorder.composing; }

int recording_width(const RecordingOptions* options, int height) {
    if (options && options->panels) return (int)std::lround(height * 16.0 / 9.0 * 0.5) * 2;
    return (int)std::lround(height * 0.75 * 0.5) * 2;
}

FrameComposer* composer_new() {
    FrameComposer* c = (FrameComposer*)calloc(1, sizeof(FrameComposer));
    if (!c) return nullptr;
    c->crt = crt_state_new();
    if (!c->crt) {
        free(c);
        return nullptr;
    }
    return c;
}

void composer_free(FrameComposer* c) {
    if (!c) return;
    crt_state_free(c->crt);
    free(c->columns);
    free(c->rows);
    free(c);
}

void build_axis_map(AxisMapEntry* map, int n, int k, int m) {
    int last = n * k - 1;
    for (int i = 0; i < m; i++) {
        double e = (i + 0.5) * n * k / m - 0.5;
        double g = std::floor(e);
        int a = (int)g, b = (int)g + 1;
        a = a < 0 ? 0 : a > last ? last : a;
        b = b < 0 ? 0 : b > last ? last : b;
        map[i].first = a / k;
        map[i].second = b / k;
        map[i].weight = a / k == b / k ? 0 : (int)std::lround((e - g) * 256);
    }
}

static uint32_t lerp(uint32_t a, uint32_t b, int w) {
    if (w == 0 || a == b) return a;
    uint32_t rb = (((a & 0xFF00FF) * (uint32_t)(256 - w) + (b & 0xFF00FF) * (uint32_t)w) >> 8) & 0xFF00FF;
    uint32_t g = (((a & 0xFF00) * (uint32_t)(256 - w) + (b & 0xFF00) * (uint32_t)w) >> 8) & 0xFF00;
    return 0xFF000000u | rb | g;
}

static bool grow_map(AxisMapEntry*& map, int32_t& capacity, int needed) {
    if (needed <= capacity) return true;
    AxisMapEntry* grown = (AxisMapEntry*)realloc(map, sizeof(AxisMapEntry) * needed);
    if (!grown) return false;
    map = grown;
    capacity = needed;
    return true;
}

void scale_blit(FrameComposer* c, const uint32_t* source, int sw, int sh, int kx, int ky,
                uint32_t* destination, int pitch, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (!grow_map(c->columns, c->column_capacity, width) || !grow_map(c->rows, c->row_capacity, height))
        return;
    build_axis_map(c->columns, sw, kx, width);
    build_axis_map(c->rows, sh, ky, height);
    for (int j = 0; j < height; j++) {
        uint32_t* out = destination + (size_t)(y + j) * pitch + x;
        const AxisMapEntry& r = c->rows[j];
        if (j > 0) {
            const AxisMapEntry& p = c->rows[j - 1];
            if (p.first == r.first && p.second == r.second && p.weight == r.weight) {
                memcpy(out, out - pitch, sizeof(uint32_t) * width);
                continue;
            }
        }
        const uint32_t* r0 = source + (size_t)r.first * sw;
        const uint32_t* r1 = source + (size_t)r.second * sw;
        for (int i = 0; i < width; i++) {
            const AxisMapEntry& col = c->columns[i];
            uint32_t p = lerp(r0[col.first], r0[col.second], col.weight);
            if (r.weight) {
                uint32_t q = lerp(r1[col.first], r1[col.second], col.weight);
                p = lerp(p, q, r.weight);
            }
            out[i] = p;
        }
    }
}

void compose_frame(FrameComposer* c, const RecordingOptions* o, const uint32_t* board_picture,
                   const uint32_t* portrait_picture, const uint32_t* panel_left,
                   const uint32_t* panel_right, uint32_t* frame, int W, int H) {
    int game_w = (int)std::lround(H * 0.75 * 0.5) * 2;
    if (game_w > W) game_w = W;
    int x0 = (W - game_w) / 2;
    for (size_t i = 0, n = (size_t)W * H; i < n; i++) frame[i] = 0xFF060912u;
    if (o->crt_mode != 0) {
        crt_filter_render(c->crt, board_picture, 320, 240, frame + x0, W, game_w, H, o->crt_mode);
    } else {
        int k = o->smooth ? 1 : (H / 320 < 1 ? 1 : H / 320);
        scale_blit(c, portrait_picture, 240, 320, k, k, frame, W, x0, 0, game_w, H);
    }
    if (!o->panels || !panel_left || !panel_right || x0 < 120) return;
    int margin = 2 * (H / 60);
    int room_w = x0 - margin, room_h = H - margin;
    int pw, ph;
    if (room_h >= room_w / 0.3125) {
        ph = (int)std::lround(room_w / 0.3125);
        pw = room_w;
    } else {
        pw = (int)std::lround(room_h * 0.3125);
        ph = room_h;
    }
    int y = (H - ph) / 2;
    scale_blit(c, panel_left, 160, 512, 1, 1, frame, W, (x0 - pw) / 2, y, pw, ph);
    scale_blit(c, panel_right, 160, 512, 1, 1, frame, W, (W - pw - x0 - game_w) / 2 + x0 + game_w, y, pw,
               ph);
}

static void free_mp4_state() {
    composer_free(recorder.composer);
    recorder.composer = nullptr;
    free(recorder.frame);
    recorder.frame = nullptr;
}

int recorder_start(const char* path, int height, const RecordingOptions* options, char* error,
                   size_t error_size) {
    recorder_stop();
    if (error && error_size) error[0] = 0;
    size_t n = strlen(path);
    if (n > 3 && path[n - 4] == '.' && strcasecmp(path + n - 3, "avi") == 0)
        return avi_start(path, error, error_size);
    if (height <= 0) height = 1080;
    int width = recording_width(options, height);
    recorder.composer = composer_new();
    recorder.frame = (uint32_t*)malloc(sizeof(uint32_t) * (size_t)width * height);
    if (recorder.composer && recorder.frame) {
        recorder.writer = mp4_open(path, width, height, 58, 1, height < 1440 ? 12000000 : 24000000, 48000,
                                   error, error_size);
        if (recorder.writer) {
            resampler_init(recorder.resampler, board_sample_rate, 48000);
            recorder.width = width;
            recorder.height = height;
            recorder.composing = 1;
            recorder.active = 1;
            return 1;
        }
    }
    free_mp4_state();
    return 0;
}

int recorder_write_frame(const uint32_t* board_picture, const uint32_t* portrait_picture,
                         const uint32_t* panel_left, const uint32_t* panel_right,
                         const RecordingOptions* options) {
    if (!recorder.active) return 0;
    if (!recorder.composing) return avi_write_frame(portrait_picture);
    compose_frame(recorder.composer, options, board_picture, portrait_picture, panel_left, panel_right,
                  recorder.frame, recorder.width, recorder.height);
    if (!mp4_write_video(recorder.writer, recorder.frame)) return 0;
    int32_t pairs = resampler_process(recorder.resampler, 1.1653541666666667, 1.0f, recorder.audio_out, 4096);
    if (pairs > 0 && !mp4_write_audio(recorder.writer, recorder.audio_out, pairs)) return 0;
    return 1;
}

void recorder_push_audio(int16_t left, int16_t right) {
    if (!recorder.active) return;
    if (recorder.composing) resampler_push(recorder.resampler, (float)left, (float)right);
    else avi_push_audio(left, right);
}

int recorder_stop() {
    if (!recorder.active) return 1;
    recorder.active = 0;
    if (!recorder.composing) return avi_stop();
    int result = mp4_finish(recorder.writer);
    recorder.writer = nullptr;
    recorder.composing = 0;
    free_mp4_state();
    recorder.resampler.input_count = 0;
    return result;
}
