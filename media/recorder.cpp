// Recorder control and the composition of MP4 frames.
#include "media/recorder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/crt.h"
#include "media/output_file.h"

Recorder recorder;
RecordingHooks recording_hooks;

// The struct is copied, so the caller's own may go afterwards, but whatever `user` points to must
// outlive the hooks.
void recorder_set_hooks(const RecordingHooks* hooks) {
    recording_hooks = hooks ? *hooks : RecordingHooks{};
}

// Returns null once the recording is in place, else the text of the fault. The host is asked first
// and may change `replace` through the pointer; put_in_place then works with the changed value,
// and is not called after a refusal.
const char* put_recording_in_place(int fd, const char* name, const char* path, bool replace,
                                   char* reason, size_t size, bool& refused) {
    refused = false;
    const RecordingHooks& hooks = recording_hooks;
    const char* refusal = hooks.judge_put ? hooks.judge_put(path, &replace, hooks.user) : nullptr;
    const char* fault =
        refusal ? nullptr : put_in_place(fd, name, path, replace, reason, size);
    bool free_name_taken = fault && errno == EEXIST && !replace;
    if (free_name_taken && hooks.judge_put) {
        // The second answer only supplies a better reason: `again` is thrown away, nothing is put
        // a second time, and a null answer lets the first fault be returned.
        bool again = false;
        refusal = hooks.judge_put(path, &again, hooks.user);
    }
    if (!refusal) return fault;
    refused = true;
    errno = EEXIST;
    return say_reason(reason, size, "%s", refusal);
}

int recorder_is_active() { return recorder.active; }
int recorder_is_composing() { return recorder.active && recorder.composing; }

// Half the width is rounded and then doubled, so the result is even: 1080 lines give 810, or 1920
// with panels. compose_frame repeats the 3:4 sum, so a recording without panels is filled by the
// game picture.
int recording_width(const RecordingOptions* options, int height) {
    if (options && options->panels) return (int)std::lround(height * 16.0 / 9.0 * 0.5) * 2;
    return (int)std::lround(height * 0.75 * 0.5) * 2;
}

// calloc leaves null buffers with zero capacities, which grow can start from, and a null
// last_frame, so the first frame is drawn whole.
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
    free(c->lines);
    free(c->lines_ready);
    for (ComposedPanel& p : c->panels) free(p.picture);
    free(c);
}

// Treats the `n` source pixels as if each were repeated `k` times, then blends linearly between
// pixel centres, so a blend arises only where two different source pixels meet. With n 240, k 3
// and m 810, output pixel 2 falls at 1.72, between copies of source pixel 0, and gets weight 0;
// pixel 3 falls at 2.61, between source pixels 0 and 1, and gets weight 156.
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

// Red and blue share one multiplication: the weights add up to 256, so a channel's sum is at most
// 255 x 256 and cannot run into its neighbour. Fractions are cut off: 16 and 33 at weight 128 give
// 24. The early return keeps the alpha of `a`, while a blend sets it to 255.
static uint32_t lerp(uint32_t a, uint32_t b, int w) {
    if (w == 0 || a == b) return a;
    uint32_t rb =
        (((a & 0xFF00FF) * (uint32_t)(256 - w) + (b & 0xFF00FF) * (uint32_t)w) >> 8) & 0xFF00FF;
    uint32_t g = (((a & 0xFF00) * (uint32_t)(256 - w) + (b & 0xFF00) * (uint32_t)w) >> 8) & 0xFF00;
    return 0xFF000000u | rb | g;
}

template <typename T, typename Count>
static bool grow(T*& buffer, Count& capacity, size_t needed) {
    if (needed <= size_t(capacity)) return true;
    // On failure the old buffer and its capacity stay as they were, so composer_free can still
    // release it.
    T* grown = (T*)realloc(buffer, sizeof(T) * needed);
    if (!grown) return false;
    buffer = grown;
    capacity = Count(needed);
    return true;
}

// One source row filtered along the row with the column map.
static void filter_row(const uint32_t* row, const AxisMapEntry* columns, int width, uint32_t* out) {
    for (int i = 0; i < width; i++) {
        const AxisMapEntry& e = columns[i];
        uint32_t a = row[e.first];
        out[i] = e.weight ? lerp(a, row[e.second], e.weight) : a;
    }
}

// Two filtered rows blended across the rows, the second with weight `w` (1-256); four pixels
// at a time where the processor has SSE2: each channel is widened to 16 bits, where
// a x (256 - w) + b x w still fits, so every channel comes out as the 32-bit rule gives it.
static void blend_rows(const uint32_t* first, const uint32_t* second, int w, int width,
                       uint32_t* out) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i keep = _mm_set1_epi16(short(256 - w)), take = _mm_set1_epi16(short(w));
    auto mix = [&](__m128i a, __m128i b) {
        __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take));
        return _mm_srli_epi16(sum, 8);
    };
    for (; i + 4 <= width; i += 4) {
        __m128i a = _mm_loadu_si128((const __m128i*)(first + i));
        __m128i b = _mm_loadu_si128((const __m128i*)(second + i));
        __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        __m128i mixed = _mm_or_si128(_mm_packus_epi16(low, high), alpha);
        __m128i same = _mm_cmpeq_epi32(a, b); // equal neighbours stay as they are
        mixed = _mm_or_si128(_mm_and_si128(same, a), _mm_andnot_si128(same, mixed));
        _mm_storeu_si128((__m128i*)(out + i), mixed);
    }
#endif
    for (; i < width; i++) out[i] = lerp(first[i], second[i], w);
}

// Bits kept in lines_ready, a byte per source row. Each blit sets them afresh, because the game
// picture and both panels share the lines buffer and a row filtered for one must not pass as ready
// for another.
constexpr uint8_t line_ready = 1, row_changed = 2;

// `scale_blit`, drawing only the output rows whose source rows differ from `previous` when it
// is given (the picture drawn at the same place and size before). Every source row is filtered
// along the row at most once, and only when an output row needs it. False when a buffer could
// not be allocated; nothing is drawn then.
static bool blit(FrameComposer* c, const uint32_t* source, const uint32_t* previous, int sw, int sh,
                 int kx, int ky, uint32_t* destination, int pitch, int x, int y, int width,
                 int height) {
    if (width <= 0 || height <= 0) return true;
    if (!grow(c->columns, c->column_capacity, size_t(width)) ||
        !grow(c->rows, c->row_capacity, size_t(height)) ||
        !grow(c->lines, c->lines_capacity, size_t(sh) * size_t(width)) ||
        !grow(c->lines_ready, c->ready_capacity, size_t(sh)))
        return false;
    build_axis_map(c->columns, sw, kx, width);
    build_axis_map(c->rows, sh, ky, height);
    uint8_t* state = c->lines_ready;
    for (int r = 0; r < sh; r++) {
        const size_t at = size_t(r) * sw;
        bool changed = !previous || memcmp(source + at, previous + at, sizeof(uint32_t) * sw) != 0;
        state[r] = changed ? row_changed : 0;
    }
    auto line = [&](int r) -> const uint32_t* {
        uint32_t* l = c->lines + size_t(r) * width;
        if (!(state[r] & line_ready)) {
            filter_row(source + size_t(r) * sw, c->columns, width, l);
            state[r] |= line_ready;
        }
        return l;
    };
    for (int j = 0; j < height; j++) {
        const AxisMapEntry& r = c->rows[j];
        if (!(state[r.first] & row_changed) && !(state[r.second] & row_changed)) continue;
        uint32_t* out = destination + (size_t)(y + j) * pitch + x;
        if (j > 0) {
            const AxisMapEntry& p = c->rows[j - 1];
            // An equal map entry gives an equal row, so the row above is copied. That row was
            // surely drawn in this call, because the skip above depends on the same two source
            // rows. With 320 source rows, ky 3 and height 1080, rows 1 and 2 copy row 0.
            if (p.first == r.first && p.second == r.second && p.weight == r.weight) {
                memcpy(out, out - pitch, sizeof(uint32_t) * width);
                continue;
            }
        }
        if (r.weight == 0) memcpy(out, line(r.first), sizeof(uint32_t) * width);
        else blend_rows(line(r.first), line(r.second), r.weight, width, out);
    }
    return true;
}

void scale_blit(FrameComposer* c, const uint32_t* source, int sw, int sh, int kx, int ky,
                uint32_t* destination, int pitch, int x, int y, int width, int height) {
    blit(c, source, nullptr, sw, sh, kx, ky, destination, pitch, x, y, width, height);
}

static void fill_rect(uint32_t* frame, int pitch, int x, int y, int width, int height) {
    for (int j = 0; j < height; j++) {
        uint32_t* row = frame + (size_t)(y + j) * pitch + x;
        for (int i = 0; i < width; i++) row[i] = 0xFF060912u;
    }
}

// Works out the places, fills the background if it cannot be kept, then draws the game picture,
// anew on each call, and last the panels, which are compared with their previous pictures. At 1920
// x 1080 the game is 810 wide at x 555, and the panels are 326 x 1044 at x 114 and 1479, y 18.
void compose_frame(FrameComposer* c, const RecordingOptions* o, const uint32_t* board_picture,
                   const uint32_t* portrait_picture, const uint32_t* panel_left,
                   const uint32_t* panel_right, uint32_t* frame, int W, int H) {
    int game_w = (int)std::lround(H * 0.75 * 0.5) * 2;
    if (game_w > W) game_w = W;
    int x0 = (W - game_w) / 2;
    // Width 0 means no panel. Turning panels off during a recording therefore changes the places,
    // and the refill of the whole frame wipes the old ones.
    ComposedPanel places[2] = {};
    const uint32_t* pictures[2] = {panel_left, panel_right};
    // A recording started without panels is only as wide as the game, so x0 is 0 and none appear
    // if the option comes on later.
    if (o->panels && panel_left && panel_right && x0 >= 120) {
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
        places[0] = {nullptr, (x0 - pw) / 2, y, pw, ph};
        places[1] = {nullptr, (W - pw - x0 - game_w) / 2 + x0 + game_w, y, pw, ph};
    }
    // The frame still holds the last composition when it is the same buffer and size with the
    // panels at the same places: then only the game picture and the changed panel rows are
    // drawn, and the background around them stays.
    bool kept = c->last_frame == frame && c->last_width == W && c->last_height == H;
    for (int i = 0; i < 2; i++) {
        const ComposedPanel& was = c->panels[i];
        const ComposedPanel& now = places[i];
        kept = kept && was.x == now.x && was.y == now.y && was.width == now.width &&
               was.height == now.height;
    }
    if (!kept) {
        fill_rect(frame, W, 0, 0, W, H);
        // The fill has wiped the panels; width 0 makes the loop below draw them whole instead of
        // comparing rows.
        for (ComposedPanel& p : c->panels) p.width = p.height = 0;
    }
    c->last_frame = frame;
    c->last_width = W;
    c->last_height = H;
    if (o->crt_mode != 0) {
        crt_filter_render(c->crt, board_picture, 320, 240, frame + x0, W, game_w, H, o->crt_mode);
    } else {
        // With k 1 the blend runs across whole pixels; otherwise they are first enlarged, 3 times
        // at 1080 lines and 4 at 1440, which confines blending to their edges.
        int k = o->smooth ? 1 : (H / 320 < 1 ? 1 : H / 320);
        if (!blit(c, portrait_picture, nullptr, 240, 320, k, k, frame, W, x0, 0, game_w, H))
            fill_rect(frame, W, x0, 0, game_w, H);
    }
    for (int i = 0; i < 2; i++) {
        const ComposedPanel& now = places[i];
        ComposedPanel& p = c->panels[i];
        if (now.width == 0) continue;
        // A width other than 0 means that p.picture holds what already stands at this very place,
        // since a move or refill cleared it above.
        const uint32_t* previous = p.width ? p.picture : nullptr;
        bool drawn = blit(c, pictures[i], previous, 160, 512, 1, 1, frame, W, now.x, now.y,
                          now.width, now.height);
        if (drawn && (p.picture || (p.picture = (uint32_t*)malloc(sizeof(uint32_t) * 160 * 512)))) {
            memcpy(p.picture, pictures[i], sizeof(uint32_t) * 160 * 512);
            p.x = now.x, p.y = now.y, p.width = now.width, p.height = now.height;
        } else {
            // Not remembered: the next frame starts afresh.
            if (!drawn) fill_rect(frame, W, now.x, now.y, now.width, now.height);
            p.width = p.height = 0;
            c->last_frame = nullptr;
        }
    }
}

// Also serves a start that got only part of the way, as both frees accept null. The pointers are
// cleared because the global recorder is used again.
static void free_mp4_state() {
    composer_free(recorder.composer);
    recorder.composer = nullptr;
    free(recorder.frame);
    recorder.frame = nullptr;
}

int recorder_start(const char* path, int height, const RecordingOptions* options,
                   const RecordingLimits& limits, char* error, size_t error_size) {
    recorder_stop();
    if (error && error_size) error[0] = 0;
    size_t n = strlen(path);
    // The ending alone picks the format, in capitals or not; avi_start gets neither the height nor
    // the options.
    if (n > 3 && path[n - 4] == '.' && strcasecmp(path + n - 3, "avi") == 0)
        return avi_start(path, limits.avi_bytes, error, error_size);
    if (height <= 0) height = 1080;
    int width = recording_width(options, height);
    recorder.composer = composer_new();
    recorder.frame = (uint32_t*)malloc(sizeof(uint32_t) * (size_t)width * height);
    if (recorder.composer && recorder.frame) {
        recorder.writer = mp4_open(path, width, height, 58, 1,
                                   height < 1440 ? 12000000 : 24000000, 48000, limits,
                                   error, error_size);
        if (recorder.writer) {
            resampler_init(recorder.resampler, board_sample_rate, 48000);
            recorder.width = width;
            recorder.height = height;
            recorder.composing = 1;
            // Set last, once the writer, composer, frame and resampler that the other calls use
            // are ready.
            recorder.active = 1;
            return 1;
        }
    }
    free_mp4_state();
    return 0;
}

// Returns 1 when the picture and the sound pushed since the last frame were taken. Nothing here
// clears `active` after a failure, so the caller still has to call recorder_stop to finish the
// file and free the state.
int recorder_write_frame(const uint32_t* board_picture, const uint32_t* portrait_picture,
                         const uint32_t* panel_left, const uint32_t* panel_right,
                         const RecordingOptions* options) {
    if (!recorder.active) return 0;
    if (!recorder.composing) return avi_write_frame(portrait_picture);
    compose_frame(recorder.composer, options, board_picture, portrait_picture, panel_left,
                  panel_right, recorder.frame, recorder.width, recorder.height);
    if (!mp4_write_video(recorder.writer, recorder.frame)) return 0;
    // The limit of 4096 pairs is what audio_out holds; a frame at 58 per second needs about 828 at
    // 48000 Hz. Getting no pairs is not a failure.
    int32_t pairs = resampler_process(recorder.resampler, 1.1653541666666667, 1.0f,
                                      recorder.audio_out, 4096);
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
    // Cleared before the finish, so that a host hook that runs during it and calls recorder_stop
    // again returns at once.
    recorder.active = 0;
    if (!recorder.composing) return avi_stop();
    int result = mp4_finish(recorder.writer);
    recorder.writer = nullptr;
    recorder.composing = 0;
    free_mp4_state();
    recorder.resampler.input_count = 0;
    return result;
}
