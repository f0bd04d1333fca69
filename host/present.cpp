// Rotation of the board picture and presentation of the window.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/crt.h"
#include "host/host.h"
#include "host/program.h"
#include "host/services.h"
#include "platform/files.h"

void rotate_picture() {
    // Portrait (column y, row 319 - x) := board (x, y): a quarter turn counter-clockwise.
    for (int y = 0; y < board_height; ++y) {
        const uint32_t* row = host.board_picture + y * board_width;
        for (int x = 0; x < board_width; ++x)
            host.portrait_picture[(portrait_height - 1 - x) * portrait_width + y] = row[x];
    }
}

void draw_picture(uint64_t frame) {
    render_frame(host.video, host.board_picture, frame);
    rotate_picture();
    host.picture_due = false;
}

void defer_picture(uint64_t frame) {
    host.picture_due = true;
    host.picture_frame = frame;
}

void draw_due_picture() {
    if (host.picture_due) draw_picture(host.picture_frame);
}

WindowSize window_open_size(bool panels, int scale, int fit_width, int fit_height) {
    bool bounded = fit_width > 0 && fit_height > 0;
    if (panels) {
        constexpr int wide = 1280, high = 720;
        if (!bounded || (wide <= fit_width && high <= fit_height)) return {wide, high};
        // The panel window's own shape, as large as the bounds allow.
        if (int64_t(fit_width) * high <= int64_t(fit_height) * wide)
            return {fit_width, std::max(1, int(int64_t(fit_width) * high / wide))};
        return {std::max(1, int(int64_t(fit_height) * wide / high)), fit_height};
    }
    int n = scale;
    if (bounded)
        while (n > 1 && (n * portrait_width > fit_width || n * portrait_height > fit_height)) --n;
    return {n * portrait_width, n * portrait_height};
}

PictureRect picture_rect(int scaling, int width, int height) {
    if (scaling == 2) return {0, 0, width, height};
    PictureRect r = {0, 0, 0, 0};
    bool placed = false;
    if (scaling == 1) {
        for (int n = height / portrait_height; n >= 1 && !placed; --n) {
            int w = int(std::lround(n * 320 * 0.75));
            if (w <= width) {
                r.w = w;
                r.h = n * portrait_height;
                placed = true;
            }
        }
    }
    if (!placed) {
        if (height >= width / 0.75) {
            r.w = width;
            r.h = int(std::lround(width / 0.75));
        } else {
            r.h = height;
            r.w = int(std::lround(height * 0.75));
        }
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

bool panel_rects(int width, int height, const PictureRect& p, PictureRect& left,
                 PictureRect& right) {
    int left_margin = p.x, right_margin = width - p.x - p.w;
    left = right = {0, 0, 0, 0};
    if (left_margin < 100 || right_margin < 100) return false;
    int m = (left_margin < right_margin ? left_margin : right_margin) - 24;
    int a = height - 24;
    if (m <= 0 || a <= 0) return true;
    int pw, ph;
    if (a >= m / 0.3125) {
        pw = m;
        ph = int(std::lround(m / 0.3125));
    } else {
        ph = a;
        pw = int(std::lround(a * 0.3125));
    }
    int y = (height - ph) / 2;
    left = {(left_margin - pw) / 2, y, pw, ph};
    right = {p.x + p.w + (right_margin - pw) / 2, y, pw, ph};
    return true;
}

int prescale_factor(int h) {
    int k = h / portrait_height;
    return k < 1 ? 1 : k > 6 ? 6 : k;
}

namespace {

SDL_Rect to_sdl(const PictureRect& r) { return {r.x, r.y, r.w, r.h}; }

SDL_Texture* streaming_texture(int w, int h) {
    SDL_Texture* t =
        SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          w, h);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    return t;
}

void draw_crt(const SDL_Rect& rect, int mode) {
    HostState& h = host;
    if (!h.crt_texture || !h.crt_buffer || h.crt_width != rect.w || h.crt_height != rect.h) {
        if (h.crt_texture) SDL_DestroyTexture(h.crt_texture);
        free(h.crt_buffer);
        h.crt_texture = streaming_texture(rect.w, rect.h);
        h.crt_buffer = static_cast<uint32_t*>(calloc(size_t(rect.w) * size_t(rect.h), 4));
        h.crt_width = rect.w;
        h.crt_height = rect.h;
    }
    if (!h.crt_texture || !h.crt_buffer) return;
    crt_filter_display(h.board_picture, board_width, board_height, h.crt_buffer, rect.w, rect.h,
                       mode);
    SDL_UpdateTexture(h.crt_texture, nullptr, h.crt_buffer, rect.w * 4);
    SDL_RenderCopy(h.renderer, h.crt_texture, nullptr, &rect);
}

// The message bar over the CRT look: drawn on a clear picture and laid over the picture's
// rectangle through the main texture (free on this path), whose clear pixels leave the look
// as it is. Sharp, as over the plain picture.
void draw_message_over_crt(const SDL_Rect& rect) {
    HostState& h = host;
    memset(h.overlay_picture, 0, sizeof h.overlay_picture);
    message_draw(h.video, h.overlay_picture, h.message_text);
    SDL_UpdateTexture(h.main_texture, nullptr, h.overlay_picture, portrait_width * 4);
    SDL_SetTextureScaleMode(h.main_texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(h.main_texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(h.renderer, h.main_texture, nullptr, &rect);
    SDL_SetTextureBlendMode(h.main_texture, SDL_BLENDMODE_NONE);
}

void draw_portrait(const SDL_Rect& rect, bool overlay) {
    HostState& h = host;
    const uint32_t* source = h.portrait_picture;
    if (overlay) {
        memcpy(h.overlay_picture, h.portrait_picture, sizeof h.overlay_picture);
        menu_draw(h.video, h.overlay_picture, h.settings);
        source = h.overlay_picture;
    } else if (h.message_timer > 0) {
        memcpy(h.overlay_picture, h.portrait_picture, sizeof h.overlay_picture);
        message_draw(h.video, h.overlay_picture, h.message_text);
        source = h.overlay_picture;
    }
    SDL_UpdateTexture(h.main_texture, nullptr, source, portrait_width * 4);
    if (h.settings.smooth) {
        SDL_SetTextureScaleMode(h.main_texture, SDL_ScaleModeLinear);
        SDL_RenderCopy(h.renderer, h.main_texture, nullptr, &rect);
        return;
    }
    int k = prescale_factor(rect.h);
    int pw = k * portrait_width, ph = k * portrait_height;
    if (!h.prescale_texture || h.prescale_width != pw || h.prescale_height != ph) {
        if (h.prescale_texture) SDL_DestroyTexture(h.prescale_texture);
        h.prescale_texture = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_TARGET, pw, ph);
        if (h.prescale_texture) {
            SDL_SetTextureBlendMode(h.prescale_texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(h.prescale_texture, SDL_ScaleModeLinear);
        }
        h.prescale_width = pw;
        h.prescale_height = ph;
    }
    SDL_SetTextureScaleMode(h.main_texture, SDL_ScaleModeNearest);
    if (h.prescale_texture) {
        SDL_SetRenderTarget(h.renderer, h.prescale_texture);
        SDL_RenderCopy(h.renderer, h.main_texture, nullptr, nullptr);
        SDL_SetRenderTarget(h.renderer, nullptr);
        SDL_RenderCopy(h.renderer, h.prescale_texture, nullptr, &rect);
    } else {
        SDL_RenderCopy(h.renderer, h.main_texture, nullptr, &rect);
    }
}

// Null when the picture "--shot" names was saved, else the reason it was not (SDL's or the
// system's, or its judgement's).
const char* save_bmp(int width, int height) {
    static char reason[256];
    auto sdl_reason = [] {
        snprintf(reason, sizeof reason, "%s", SDL_GetError());
        return reason;
    };
    auto system_reason = [](int error) {
        snprintf(reason, sizeof reason, "%s", strerror(error ? error : EIO));
        return reason;
    };
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface) return sdl_reason();
    const char* error = nullptr;
    if (SDL_RenderReadPixels(host.renderer, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                             surface->pitch) != 0) {
        error = sdl_reason();
    } else {
        // Through a temporary file beside the file the judgement found it writes (its links
        // followed): a failed save leaves the picture already there. Judged again just before
        // it is put in place: over what stood there at the judgement, or at a free name only.
        const char* target = output_target(host, ProgramOutput::picture);
        FileReplace replace;
        errno = 0;
        FILE* file = target ? file_replace_open(replace, target) : nullptr;
        bool may_replace = false;
        const char* refusal = nullptr;
        SDL_RWops* out = file ? SDL_RWFromFP(file, SDL_FALSE) : nullptr;
        if (!target) {
            error = system_reason(EINVAL); // no picture was judged
        } else if (!file) {
            error = system_reason(errno);
        } else if (!out) {
            error = sdl_reason();
            file_replace_abort(replace);
        } else if (errno = 0; SDL_SaveBMP_RW(surface, out, 1) != 0) {
            // A failed write leaves the system's reason; else SDL names its own.
            error = errno ? system_reason(errno) : sdl_reason();
            file_replace_abort(replace);
        } else if ((refusal = output_judged_again(host, ProgramOutput::picture, may_replace))) {
            error = refusal;
            file_replace_abort(replace);
        } else if (!file_replace_commit(replace, may_replace)) {
            bool again = false;
            int reason = errno;
            refusal = reason == EEXIST && !may_replace
                          ? output_judged_again(host, ProgramOutput::picture, again)
                          : nullptr; // what came there meanwhile, named
            error = refusal ? refusal : system_reason(reason);
        }
    }
    SDL_FreeSurface(surface);
    return error;
}

} // namespace

const char* present_frame(const char* bmp_path) {
    HostState& h = host;
    draw_due_picture();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(h.renderer, &width, &height);
    PictureRect r = picture_rect(h.settings.scaling, width, height);
    SDL_Rect rect = to_sdl(r);
    int crt = h.options.crt_override >= 0 ? h.options.crt_override : h.settings.crt;
    // A long unseen run shows its progress text in place of the menu that started it.
    bool overlay = !h.progress_showing &&
                   (h.menu_open ||
                    (h.options.menu_frame >= 0 &&
                     uint32_t(h.options.menu_frame) == uint32_t(h.host_frame_counter)));
    SDL_SetRenderDrawColor(h.renderer, 6, 9, 18, 255);
    SDL_RenderClear(h.renderer);
    if (crt != 0 && !overlay && !h.progress_showing && r.w >= 1 && r.h >= 1) {
        draw_crt(rect, crt);
        // The look hides no message: a notice of the settings or the sound board's reset shows
        // under it too.
        if (h.message_timer > 0) draw_message_over_crt(rect);
    } else
        draw_portrait(rect, overlay);
    PictureRect left, right;
    if (h.settings.panels && panel_rects(width, height, r, left, right)) {
        panels_render(false);
        if (left.w > 0) {
            SDL_UpdateTexture(h.panel_texture_left, nullptr, h.panel_left, panel_width * 4);
            SDL_UpdateTexture(h.panel_texture_right, nullptr, h.panel_right, panel_width * 4);
            SDL_Rect l = to_sdl(left), rr = to_sdl(right);
            SDL_RenderCopy(h.renderer, h.panel_texture_left, nullptr, &l);
            SDL_RenderCopy(h.renderer, h.panel_texture_right, nullptr, &rr);
        }
    }
    const char* error = bmp_path ? save_bmp(width, height) : nullptr;
    SDL_RenderPresent(h.renderer);
    h.frames_presented += 1;
    return error;
}

void show_window_lit(SDL_Window* window, SDL_Renderer* renderer, void (*draw)(SDL_Renderer*)) {
    draw(renderer);
    SDL_RenderPresent(renderer); // its first present, its slowest, before it is on the screen
    SDL_ShowWindow(window);
    draw(renderer);
    SDL_RenderPresent(renderer);
}

void draw_empty_frame(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Rect rect = to_sdl(picture_rect(host.settings.scaling, width, height));
    SDL_SetRenderDrawColor(renderer, 6, 9, 18, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &rect);
}

bool window_shown_or_exposed(const SDL_Event& e) {
    return e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                         e.window.event == SDL_WINDOWEVENT_EXPOSED);
}

bool show_progress(const char* text) {
    HostState& h = host;
    // The events queued end the run when the frame loop handles them (the window closed, the
    // quit key, the system asking the program to end): the run is to stop. They stay queued for
    // the frame loop, which meets them with the menu closed (the run started from a hotkey, or
    // from the menu's action, which closes it).
    if (queued_events_quit(MenuAhead::closed)) return true;
    if (h.options.hidden || !h.renderer) return false;
    show_message(text);
    h.progress_showing = true;
    present_frame(nullptr);
    h.progress_showing = false;
    return false;
}

void present_release() {
    HostState& h = host;
    if (h.crt_texture) SDL_DestroyTexture(h.crt_texture);
    free(h.crt_buffer);
    h.crt_texture = nullptr;
    h.crt_buffer = nullptr;
    crt_display_release();
    if (h.prescale_texture) SDL_DestroyTexture(h.prescale_texture);
    h.prescale_texture = nullptr;
    for (SDL_Texture** t : {&h.panel_texture_right, &h.panel_texture_left, &h.main_texture}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
}
