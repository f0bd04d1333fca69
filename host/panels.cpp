// The side panels: the game (top score, credits, players, timer, controls) on the left, the
// board and host status or the menu's help on the right.
#include "host/panels.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

#include "board/m68k.h"
#include "game/host_interface.h"
#include "host/host.h"
#include "host/menu.h"
#include "host/services.h"

namespace {

// A work RAM byte; 0 outside work RAM.
uint8_t ram_byte(uint32_t address) {
    return work_ram_contains(address, 1) ? ram_read8(address) : 0;
}

// The panels print these counts with two digits; a byte can reach 255, which would widen the text.
unsigned capped(unsigned v) { return v > 99 ? 99 : v; }

void put_text(const VideoState& v, uint32_t* p, int x, int y, const char* s, uint32_t colour) {
    panel_draw_text(v, p, x, y, s, colour);
}

// A value that ends at column 152.
void right_text(const VideoState& v, uint32_t* p, int y, const char* s, uint32_t colour) {
    // Five characters start at (19 - 5) * 8 = 112 and end at 152. A text of more than 19 starts
    // left of the panel and loses its beginning.
    panel_draw_text(v, p, (19 - int(strlen(s))) * 8, y, s, colour);
}

void draw_timer(const VideoState& video, uint32_t* p, const PanelInfo& info, int y, int h) {
    if (info.timer_state == 2) put_text(video, p, 120, y + 6, "OVER", panel_red_colour);
    else if (info.timer_state == 1) put_text(video, p, 128, y + 6, "RUN", panel_green_colour);
    char time[40];
    speedrun_format(time, sizeof time, info.timer_frames);
    uint32_t colour = info.timer_state == 1   ? panel_value_colour
                      : info.timer_state == 2 ? panel_label_colour
                                              : panel_dim_colour;
    int t = y + 22 + (h - 38) / 2;
    int n = int(strlen(time));
    // Up to nine characters are drawn at double size, 16 pixels each, centred on column 80: eight
    // of them start at 16 and end at 144. Longer times fall back to single size, also centred, but
    // never start left of column 8.
    if (n <= 9) {
        draw_text_rule(video, p, panel_width, panel_height, (10 - n) * 8, t, time, colour, n, 2);
    } else {
        int x = (20 - n) * 4;
        put_text(video, p, x < 8 ? 8 : x, t + 4, time, colour);
    }
}

} // namespace

// Width and height are counts, so the right and bottom limits are exclusive. The rectangle is cut
// to the panel, and a zero or negative size draws nothing.
void panel_fill_rect(uint32_t* picture, int x, int y, int width, int height, uint32_t colour) {
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + width > panel_width ? panel_width : x + width;
    int y1 = y + height > panel_height ? panel_height : y + height;
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col) picture[row * panel_width + col] = colour;
}

void panel_draw_text(const VideoState& video, uint32_t* picture, int x, int y, const char* s,
                     uint32_t colour) {
    // The huge character limit leaves the end of the string or the right edge to stop the text.
    draw_text_rule(video, picture, panel_width, panel_height, x, y, s, colour, 1 << 30, 1);
}

void panel_draw_box(const VideoState& video, uint32_t* p, int y, int height, const char* title,
                    uint32_t colour) {
    // The order matters: the body covers the whole box, the strip and borders go over it, and the
    // title comes last. Callers must draw the box before its contents, which would otherwise be
    // painted over.
    panel_fill_rect(p, 0, y, panel_width, height, panel_box_colour);
    panel_fill_rect(p, 1, y + 1, panel_width - 2, 19, panel_strip_colour);
    panel_fill_rect(p, 0, y, panel_width, 1, panel_border_colour);
    panel_fill_rect(p, 0, y + height - 1, panel_width, 1, panel_border_colour);
    panel_fill_rect(p, 0, y, 1, height, panel_border_colour);
    panel_fill_rect(p, panel_width - 1, y, 1, height, panel_border_colour);
    panel_fill_rect(p, 1, y + 20, panel_width - 2, 1, panel_border_colour);
    put_text(video, p, 8, y + 6, title, colour);
}

void panel_draw_input_row(const VideoState& video, uint32_t* p, int y, uint8_t input,
                          const char* name, uint32_t colour) {
    // The inputs are active low: a clear bit means pressed. With input 0xEF only bit 4 is clear,
    // so only the SHT block lights.
    auto on = [&](int bit) { return !(input >> bit & 1); };
    put_text(video, p, 8, y, name, colour);
    struct Square {
        int x, y, bit;
    };
    // Each entry gives the x, the offset from y and the input bit of one arm of a cross: bit 0 is
    // the top, 1 the bottom, 2 the left and 3 the right. The centre square below lights with any
    // of them.
    const Square squares[4] = {{24, 13, 0}, {24, 31, 1}, {15, 22, 2}, {33, 22, 3}};
    for (const Square& s : squares)
        panel_fill_rect(p, s.x, y + s.y, 8, 8, on(s.bit) ? panel_title_colour : panel_dim_colour);
    bool any = on(0) || on(1) || on(2) || on(3);
    panel_fill_rect(p, 24, y + 22, 8, 8, any ? colour : panel_dim_colour);
    panel_fill_rect(p, 66, y + 14, 22, 16, on(4) ? panel_red_colour : panel_dim_colour);
    panel_fill_rect(p, 106, y + 14, 22, 16, on(5) ? 0xFF50E0F8 : panel_dim_colour);
    put_text(video, p, 65, y + 33, "SHT", panel_label_colour);
    put_text(video, p, 105, y + 33, "BAL", panel_label_colour);
}

// Reads four BCD bytes, highest digits first, and appends a fixed 0, so the stored number counts
// tens. Bytes 00 12 34 50 become "001234500" and are shown as "1234500". Leading zeros are dropped
// except for the last digit, so a zero score prints "0".
void format_bcd_score(char* buffer, size_t size, uint32_t address) {
    if (!size) return;
    char digits[10];
    for (int k = 0; k < 4; ++k) {
        uint8_t b = ram_byte(address + uint32_t(k));
        // A half-byte above 9 is not a decimal digit, so the memory holds no score at the moment
        // and a dash is shown instead.
        if ((b >> 4) > 9 || (b & 15) > 9) {
            snprintf(buffer, size, "-");
            return;
        }
        digits[2 * k] = char('0' + (b >> 4));
        digits[2 * k + 1] = char('0' + (b & 15));
    }
    digits[8] = '0';
    digits[9] = 0;
    const char* start = digits;
    while (*start == '0' && start[1]) ++start;
    snprintf(buffer, size, "%s", start);
}

// Stacks boxes from the top with 8 pixels between them and shares the left-over height among them.
// If the base heights already exceed the panel, nothing is shared and the lowest boxes run past
// the bottom, where drawing is clipped.
PanelStack panel_stack(const int* base, int count) {
    PanelStack s = {};
    s.count = count;
    int sum = 0;
    for (int k = 0; k < count; ++k) sum += base[k];
    int spare = panel_height - sum - 8 * (count - 1);
    if (spare < 0) spare = 0;
    int y = 0;
    for (int k = 0; k < count; ++k) {
        // Taking differences of a running total hands out every spare pixel in spite of the
        // integer division: 10 pixels over 4 boxes give 2, 3, 2 and 3.
        int extra = (k + 1) * spare / count - k * spare / count;
        s.y[k] = y;
        s.height[k] = base[k] + extra;
        // Contents start below the 21-pixel title area, moved down by half of the extra height so
        // that they stay centred.
        s.content[k] = y + 25 + extra / 2;
        y += s.height[k] + 8;
    }
    return s;
}

void panel_draw_left(const VideoState& video, uint32_t* p, const PanelInfo& info) {
    bool in_game = game_in_progress();
    int players = info.three_players ? 3 : 2;
    int pitch = info.three_players ? 46 : 52;
    // base and kind are filled in step: base[n] is the least height of a box and kind[n] picks its
    // case in the switch below. There are at most four boxes, which is the size of both arrays.
    int base[4], kind[4], n = 0;
    base[n] = 56, kind[n++] = 0;
    // The height follows what will be drawn: a row of 32 pixels for each player during a game, or
    // the two fixed lines of the demo text.
    base[n] = 30 + (in_game ? 32 * players : 42), kind[n++] = 1;
    // The comma makes both assignments one statement, so the if governs them together. Without the
    // timer its box is left out and the others share its space.
    if (info.speedrun_timer) base[n] = 48, kind[n++] = 2;
    base[n] = pitch * players + 46, kind[n++] = 3;
    PanelStack stack = panel_stack(base, n);
    char buffer[40];
    for (int k = 0; k < n; ++k) {
        int y = stack.y[k], h = stack.height[k], r = stack.content[k];
        switch (kind[k]) {
        case 0:
            panel_draw_box(video, p, y, h, "VORLANE", panel_title_colour);
            put_text(video, p, 8, r, "HI", panel_label_colour);
            format_bcd_score(buffer, sizeof buffer, game_host::top_score);
            right_text(video, p, r, buffer, panel_title_colour);
            put_text(video, p, 8, r + 13, "CREDITS", panel_label_colour);
            snprintf(buffer, sizeof buffer, "%02u", capped(ram_byte(game_host::credit_count)));
            right_text(video, p, r + 13, buffer, panel_value_colour);
            break;
        case 1:
            panel_draw_box(video, p, y, h, in_game ? "PLAYERS" : "DEMO MODE", panel_title_colour);
            if (!in_game) {
                put_text(video, p, 8, r + 6, "INSERT COIN", panel_label_colour);
                put_text(video, p, 8, r + 22, "PRESS START", 0xFF50E0F8);
                break;
            }
            for (int q = 0; q < players; ++q) {
                int row = r + 30 * q;
                uint32_t record =
                    game_host::player_records + game_host::player_record_size * uint32_t(q);
                // The lives and balls words are shown by their low bytes.
                uint8_t lives = ram_byte(record + game_host::record_lives + 1);
                uint8_t balls = ram_byte(record + game_host::record_balls + 1);
                const char names[3][3] = {"1P", "2P", "3P"};
                put_text(video, p, 8, row, names[q], panel_player_colours[q]);
                format_bcd_score(buffer, sizeof buffer, record + game_host::record_round_points_a);
                right_text(video, p, row, buffer, panel_value_colour);
                snprintf(buffer, sizeof buffer, "LV %02u", capped(lives));
                put_text(video, p, 8, row + 11, buffer, panel_label_colour);
                snprintf(buffer, sizeof buffer, "BALL %02u", capped(balls));
                right_text(video, p, row + 11, buffer, panel_label_colour);
                // The separator goes between players, so the last one has none.
                if (q + 1 < players) panel_fill_rect(p, 8, row + 24, 144, 1, panel_dim_colour);
            }
            break;
        case 2:
            panel_draw_box(video, p, y, h, "TIMER", panel_title_colour);
            draw_timer(video, p, info, y, h);
            break;
        default: {
            panel_draw_box(video, p, y, h, "CONTROLS", panel_title_colour);
            // Players 1 and 2 are the low and high bytes of the inputs word; player 3 is read from
            // the low byte of dsw3.
            const uint8_t bytes[3] = {uint8_t(info.inputs), uint8_t(info.inputs >> 8),
                                      uint8_t(info.dsw3)};
            const char names[3][3] = {"P1", "P2", "P3"};
            for (int q = 0; q < players; ++q)
                panel_draw_input_row(video, p, r + pitch * q, bytes[q], names[q],
                                     panel_player_colours[q]);
            int e = r + pitch * players;
            // These bits are active low too: a clear bit 0 or 1 of the system word lights COIN.
            // Bit 7 of dsw3 counts as a coin only on a three-player cabinet.
            bool coin = (info.system & 3) != 3 || (info.three_players && !(info.dsw3 & 0x80));
            // Bits 7 and 15 are the top bits of the two players' input bytes; either one being
            // clear lights START.
            bool start = (info.inputs & 0x8080) != 0x8080;
            put_text(video, p, 8, e + 2, "COIN", coin ? panel_title_colour : panel_dim_colour);
            put_text(video, p, 112, e + 2, "START", start ? panel_title_colour : panel_dim_colour);
            break;
        }
        }
    }
}

void panel_draw_right(const VideoState& video, uint32_t* p, const PanelInfo& info) {
    char buffer[40];
    // Help takes over the whole right panel, so the function returns before the status boxes are
    // drawn.
    if (info.help) {
        panel_draw_box(video, p, 0, panel_height, info.help_title ? info.help_title : "",
                       panel_title_colour);
        const char* rest = info.help_text ? info.help_text : "";
        // Lines are 13 pixels apart from row 32, which leaves room for 36; any text after those is
        // not shown.
        for (int row = 32; row < 496 && *rest; row += 13) {
            size_t length = strlen(rest), take = length;
            if (length > 18) {
                take = 18;
                // Breaks at the last space that fits. The search starts at index 18 because a
                // space there means that the 18 characters before it are whole words. It stops at
                // 1, so each line uses up some text and the loop must end; a word longer than 18
                // is cut.
                for (size_t k = 18; k >= 1; --k)
                    if (rest[k] == ' ') {
                        take = k;
                        break;
                    }
            }
            char line[20];
            memcpy(line, rest, take);
            line[take] = 0;
            put_text(video, p, 8, row, line, panel_value_colour);
            rest += take;
            while (*rest == ' ') ++rest;
        }
        return;
    }
    // The least heights of THE BOARD, SLOWDOWN, STATUS and KEYS, in that order; panel_stack
    // spreads the remaining height over them.
    const int base[4] = {69, 78, 56, 114};
    PanelStack s = panel_stack(base, 4);

    panel_draw_box(video, p, s.y[0], s.height[0], "THE BOARD", panel_title_colour);
    int r = s.content[0];
    put_text(video, p, 8, r, "MODE", panel_label_colour);
    if (info.board_mixing) right_text(video, p, r, "BOARD", panel_green_colour);
    else right_text(video, p, r, "MAME 1:1", 0xFF50E0F8);
    put_text(video, p, 8, r + 13, "FPS", panel_label_colour);
    snprintf(buffer, sizeof buffer, "%.2f", info.fps);
    right_text(video, p, r + 13, buffer, panel_value_colour);
    put_text(video, p, 8, r + 26, "CABINET", panel_label_colour);
    right_text(video, p, r + 26, info.three_players ? "3P" : "2P", panel_value_colour);

    panel_draw_box(video, p, s.y[1], s.height[1], "SLOWDOWN", panel_title_colour);
    r = s.content[1];
    if (info.lost_last_second) put_text(video, p, 128, s.y[1] + 6, "NOW", panel_red_colour);
    put_text(video, p, 8, r, "LOST", panel_label_colour);
    snprintf(buffer, sizeof buffer, "%u", info.lost_total);
    right_text(video, p, r, buffer, panel_value_colour);
    put_text(video, p, 8, r + 13, "LAST SEC", panel_label_colour);
    snprintf(buffer, sizeof buffer, "%u", info.lost_last_second);
    right_text(video, p, r + 13, buffer,
               info.lost_last_second ? panel_red_colour : panel_value_colour);
    for (int k = 0; k < 60; ++k) {
        // Sixty bars share 144 pixels, 2.4 each. Working out both edges from k makes the rounding
        // even out: the first bars start at 8, 10, 12 and 15, and the last ends just short of 152.
        // The 1 taken from the width leaves a gap between bars.
        int x = 8 + 144 * k / 60;
        int w = 8 + 144 * (k + 1) / 60 - x - 1;
        panel_fill_rect(p, x, r + 30, w < 1 ? 1 : w, 14,
                        info.lost_history[k] ? panel_red_colour : panel_dim_colour);
    }
    panel_fill_rect(p, 8, r + 45, 144, 1, panel_border_colour);

    panel_draw_box(video, p, s.y[2], s.height[2], "STATUS", panel_title_colour);
    r = s.content[2];
    // One word is shown, and a pause outranks a replay, so a paused replay reads PAUSED.
    if (info.paused) put_text(video, p, 8, r, "PAUSED", panel_title_colour);
    else if (info.replay) put_text(video, p, 8, r, "REPLAY", 0xFF50E0F8);
    else put_text(video, p, 8, r, "RUNNING", panel_green_colour);
    if (info.recording) put_text(video, p, 128, r, "REC", panel_red_colour);
    put_text(video, p, 8, r + 13, "STATE SLOT", panel_label_colour);
    // A slot of 0 or less is shown as slot 1.
    snprintf(buffer, sizeof buffer, "%d", info.state_slot <= 0 ? 1 : info.state_slot);
    right_text(video, p, r + 13, buffer, panel_value_colour);

    panel_draw_box(video, p, s.y[3], s.height[3], "KEYS", panel_title_colour);
    r = s.content[3];
    const char* labels[7] = {"MENU", "PAUSE", "SAVE", "LOAD", "SLOT", "RESET", "REC"};
    for (int k = 0; k < 7; ++k) {
        put_text(video, p, 8, r + 12 * k, labels[k], panel_label_colour);
        right_text(video, p, r + 12 * k, info.key_names[k][0] ? info.key_names[k] : "-",
                   panel_value_colour);
    }
}

void panels_draw(const VideoState& video, uint32_t* left, uint32_t* right, const PanelInfo& info) {
    // The background must come first: the boxes do not cover the gaps between them, where pixels
    // of the previous drawing would remain.
    panel_fill_rect(left, 0, 0, panel_width, panel_height, panel_background_colour);
    panel_fill_rect(right, 0, 0, panel_width, panel_height, panel_background_colour);
    panel_draw_left(video, left, info);
    panel_draw_right(video, right, info);
}

// Gathers what the panels show into one structure, so that the drawing functions take most of
// their data from it. For a recording, what belongs to the live session is left out: the measured
// frame rate becomes a steady 58, and the pause, the REC mark and the help text are not shown.
PanelInfo panel_info(bool for_recording) {
    const HostState& h = host;
    const Settings& s = h.settings;
    PanelInfo info = {};
    info.fps = for_recording ? 58.0 : h.measured_fps;
    // An override of -1 means that none was given on the command line, and the saved setting
    // applies.
    int accuracy = h.options.accuracy_override >= 0 ? h.options.accuracy_override : s.accuracy;
    info.board_mixing = accuracy == 1;
    // The switch bit is active low: a clear bit 13 means a three-player cabinet.
    info.three_players = !(board_state.dsw_word & 0x2000);
    info.lost_total = uint32_t(h.lost_frame_total);
    for (int k = 0; k < 60; ++k) {
        info.lost_last_second += h.lost_frame_ring[k];
        // Reorders the ring so that the bars run from left to right in time, ending on the slot of
        // the current counter. With the counter at 130, k = 0 reads slot 11 and k = 59 reads slot
        // 10, which is 130 % 60.
        info.lost_history[k] = h.lost_frame_ring[(h.host_frame_counter + 1 + uint64_t(k)) % 60];
    }
    info.recording = !for_recording && recorder_is_active();
    info.paused = !for_recording && h.paused;
    info.replay = h.replay_playing;
    // Help is shown while the menu is open, and also on the frame picked with --menu. The test for
    // 0 or more must come first, because an unset -1 would turn into 4294967295 in the unsigned
    // comparison.
    info.help = !for_recording &&
                (h.menu_open ||
                 (h.options.menu_frame >= 0 &&
                  uint32_t(h.host_frame_counter) == uint32_t(h.options.menu_frame)));
    // Both arguments are references that the call points at its texts. Only pointers are kept, so
    // the texts must stay valid until the panel is drawn.
    if (info.help) menu_help_text(info.help_title, info.help_text);
    info.inputs = board_state.inputs_word;
    info.system = board_state.system_word;
    info.dsw3 = board_state.dsw3_word;
    const int shown[7] = {key_menu,       key_pause, key_save_state, key_load_state,
                          key_state_slot, key_reset, key_record};
    for (int k = 0; k < 7; ++k) {
        // Only the first of the keys bound to each function is shown. The range test guards the
        // cast to SDL_Scancode and the name lookup; an unbound code of 0 ends up as a dash.
        int32_t code = s.keys[shown[k]].scancodes[0];
        const char* name =
            code > 0 && code < SDL_NUM_SCANCODES ? SDL_GetScancodeName(SDL_Scancode(code)) : "";
        // A key SDL leaves unnamed (Scancode100 in the settings file) by its number.
        char numbered[16];
        if (code > 0 && code < SDL_NUM_SCANCODES && (!name || !*name)) {
            // SDL_NUM_SCANCODES is 512, so the number has at most three digits and "KEY 100" just
            // fits the seven characters kept below.
            snprintf(numbered, sizeof numbered, "KEY %d", int(code));
            name = numbered;
        }
        if (!name || !*name) name = "-";
        size_t n = 0;
        // Names are cut to seven characters and upper-cased, so "Backspace" becomes "BACKSPA". The
        // index then marks where the terminator goes.
        for (; name[n] && n < 7; ++n) {
            char c = name[n];
            info.key_names[k][n] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        }
        info.key_names[k][n] = 0;
    }
    info.state_slot = s.state_slot;
    info.speedrun_timer = s.speedrun_timer;
    // One reading supplies both the state and the time, so the two belong to the same moment.
    SpeedrunReading timer = speedrun_get();
    info.timer_state = timer.state;
    info.timer_frames = timer.elapsed;
    return info;
}

// Live and recorded drawings use the same two panel buffers, so each call replaces the last one's
// pixels; they must be used before the next call.
void panels_render(bool for_recording) {
    PanelInfo info = panel_info(for_recording);
    panels_draw(host.video, host.panel_left, host.panel_right, info);
}
