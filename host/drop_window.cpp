// The window that asks for the ROM set when images are missing at start-up.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "platform/files.h"

namespace {

// 5 x 7 block font: one byte per row from the top, bit 4 the leftmost column. Digits, A-Z,
// then ( ) - . / :
constexpr uint8_t block_font[42][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}, // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, // Z
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}, // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}, // )
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}, // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}, // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}, // /
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}, // :
};

int glyph_index(char c) {
    c = char(toupper(uint8_t(c)));
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    const char* marks = "()-./:";
    const char* m = strchr(marks, c);
    return c && m ? 36 + int(m - marks) : -1;
}

bool is_zip_path(const char* path) {
    size_t n = strlen(path);
    return n >= 4 && path[n - 4] == '.' && tolower(uint8_t(path[n - 3])) == 'z' &&
           tolower(uint8_t(path[n - 2])) == 'i' && tolower(uint8_t(path[n - 1])) == 'p';
}

bool has_control_characters(const char* text) {
    for (; *text; ++text)
        if (uint8_t(*text) < 0x20 || *text == 0x7F) return true;
    return false;
}

const char* file_name_of(const char* path) {
    const char* slash = strrchr(path, '/');
    const char* backslash = strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    return last ? last + 1 : path;
}

int images_present(const RomSet& set) { return rom_image_count - rom_set_missing(set, nullptr, 0); }

void set_colour(SDL_Renderer* r, uint8_t red, uint8_t green, uint8_t blue) {
    SDL_SetRenderDrawColor(r, red, green, blue, 255);
}

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

void draw_window(SDL_Renderer* r, const RomSet& set, const DropState& state) {
    set_colour(r, 10, 14, 28);
    SDL_RenderClear(r);
    set_colour(r, 52, 70, 110);
    SDL_Rect frame = {28, 28, 584, 304};
    SDL_RenderDrawRect(r, &frame);
    draw_block_text(r, 48, 52, 3, "VORLANE TREVIK", rgb(248, 208, 64));
    draw_block_text(r, 48, 102, 2, "MAME ROM SET REQUIRED (NO ROM DATA INCLUDED)",
                    rgb(160, 175, 205));
    draw_block_text(r, 48, 142, 2, "DRAG AND DROP ONTO THIS WINDOW:", rgb(240, 244, 250));
    draw_block_text(r, 64, 174, 2, "- VORLANE.ZIP  (PROGRAM ROMS)", rgb(80, 224, 248));
    draw_block_text(r, 64, 200, 2, "- SKYRONDO.ZIP (GRAPHICS AND SOUND)", rgb(80, 224, 248));
    char progress[64];
    int present = images_present(set);
    snprintf(progress, sizeof progress, "PROGRESS: %d / %d FILES", present, rom_image_count);
    draw_block_text(r, 48, 248, 2, progress, present == 0 ? rgb(240, 244, 250) : rgb(92, 224, 120));
    draw_block_text(r, 48, 286, 2, state.status, rgb(248, 208, 64));
    SDL_RenderPresent(r);
}

} // namespace

void draw_block_text(SDL_Renderer* renderer, int x, int y, int cell, const char* text,
                     uint32_t colour) {
    SDL_SetRenderDrawColor(renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF,
                           255);
    for (; *text; ++text, x += 6 * cell) {
        int g = glyph_index(*text);
        if (g < 0) continue;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                if (!(block_font[g][row] & (0x10 >> column))) continue;
                SDL_Rect square = {x + column * cell, y + row * cell, cell, cell};
                SDL_RenderFillRect(renderer, &square);
            }
    }
}

bool copy_file(const char* source, const char* destination) {
    FILE* in = open_regular_file(source);
    if (!in) return false;
    FileReplace replace;
    FILE* out = file_replace_open(replace, destination);
    if (!out) {
        fclose(in);
        return false;
    }
    static char chunk[0x4000];
    bool ok = true;
    for (;;) {
        size_t n = fread(chunk, 1, sizeof chunk, in);
        if (n && fwrite(chunk, 1, n, out) != n) ok = false;
        if (n < sizeof chunk || !ok) break;
    }
    if (ferror(in)) ok = false;
    fclose(in);
    if (!ok) {
        file_replace_abort(replace);
        return false;
    }
    return file_replace_commit(replace);
}

namespace {

// The status line of a place that stands there but could not be read.
void drop_status_of_unreadable(const RomUnreadable& place, char* status, size_t size) {
    const char* name = file_name_of(place.path);
    if (!*name) name = place.path; // a folder given with a slash at its end
    int n = snprintf(status, size, "%s %s", place.folder ? "CANNOT ENTER" : "CANNOT READ", name);
    for (int i = 0; n > 0 && status[i]; ++i) status[i] = char(toupper(uint8_t(status[i])));
}

} // namespace

void drop_opening_status(const RomSet& set, char* status, size_t size) {
    if (set.unreadable_count > 0) drop_status_of_unreadable(set.unreadable[0], status, size);
    else snprintf(status, size, "DROP VORLANE.ZIP AND SKYRONDO.ZIP HERE");
}

bool drop_item(RomSet& set, DropState& state, const char* path, const char* install_folder,
               char* setting, size_t capacity) {
    int n = rom_set_search(set, path);
    if (n < 1 && set.unreadable_of_search.path[0]) {
        // The dropped item, or a place in it, stands there but cannot be read: also when it
        // was dropped or met before.
        drop_status_of_unreadable(set.unreadable_of_search, state.status, sizeof state.status);
    } else if (n < 1) {
        snprintf(state.status, sizeof state.status, "NO NEW VORLANE ROMS IN DROPPED ITEM");
    } else {
        // A path cut to fit would name another file or folder: a path that does not fit is
        // not kept, and the player is told.
        size_t length = strlen(path);
        if (is_zip_path(path) && state.archive_count < 8) {
            if (length < sizeof state.archives[0])
                memcpy(state.archives[state.archive_count++], path, length + 1);
            else
                fprintf(stderr, "vorlane: the archive's path is too long to copy (at most %d "
                                "characters): %s\n", int(sizeof state.archives[0] - 1), path);
        } else if (setting && capacity && !has_control_characters(path)) {
            // A name with a line break would not survive the settings file: it is not kept.
            if (length < capacity)
                memcpy(setting, path, length + 1);
            else
                fprintf(stderr, "vorlane: the folder's path is too long to keep in the settings "
                                "(at most %d characters): %s\n", int(capacity - 1), path);
        }
        snprintf(state.status, sizeof state.status, "FOUND %d FILES (%d/%d)", n,
                 images_present(set), rom_image_count);
    }
    if (rom_set_missing(set, nullptr, 0) != 0) return false;
    if (install_folder && *install_folder && state.archive_count > 0) {
        make_directory(install_folder);
        for (int i = 0; i < state.archive_count; ++i) {
            char target[2200];
            if (size_t(snprintf(target, sizeof target, "%s/%s", install_folder,
                                file_name_of(state.archives[i]))) >= sizeof target)
                continue; // a failed copy is asked for again next time
            copy_file(state.archives[i], target); // as is a failed copy
        }
    }
    return true;
}

bool rom_drop_window(RomSet& set, const char* install_folder, char* setting, size_t capacity) {
    if (setting && capacity) setting[0] = 0;
    SDL_Window* window = SDL_CreateWindow("Vorlane Trevik - ROM Set Required",
                                          SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 360,
                                          SDL_WINDOW_HIDDEN);
    if (!window) return false;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        SDL_DestroyWindow(window);
        return false;
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    static DropState state;
    state = {};
    drop_opening_status(set, state.status, sizeof state.status);
    // Shown once its renderer is made, which may have put a new window in place of the first,
    // with its background at once and its picture right after.
    show_window_lit(window, renderer, [](SDL_Renderer* r) {
        SDL_SetRenderDrawColor(r, 10, 14, 28, 255);
        SDL_RenderClear(r);
    });
    draw_window(renderer, set, state);
    bool result = false, running = true;
    // For the tests: VORLANE_DROP_WINDOW_IDLE_DRAW=off leaves the drawing to the events that
    // show or uncover the window (and to a drop), so that a case sees what those draw.
    const char* idle_draw = getenv("VORLANE_DROP_WINDOW_IDLE_DRAW");
    const bool draws_when_idle = !(idle_draw && strcmp(idle_draw, "off") == 0);
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Shown or uncovered, the window holds no picture until one is drawn into it: what
            // was drawn before the window manager put it on the screen is lost.
            if (window_shown_or_exposed(e)) draw_window(renderer, set, state);
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                running = false;
            }
            if (e.type == SDL_DROPFILE && e.drop.file) {
                bool complete =
                    running &&
                    drop_item(set, state, e.drop.file, install_folder, setting, capacity);
                SDL_free(e.drop.file);
                if (complete) {
                    result = true;
                    running = false;
                }
                if (!draws_when_idle) draw_window(renderer, set, state);
            }
        }
        if (draws_when_idle) draw_window(renderer, set, state);
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return result;
}
