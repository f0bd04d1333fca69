// The two side panels beside the portrait picture: the game on the left, the board and host
// status (or the menu's help) on the right. Each is a 160 x 512 picture redrawn whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/video.h"

struct PanelInfo {
    double fps;
    bool board_mixing;
    bool three_players;
    uint32_t lost_total;
    uint32_t lost_last_second;
    uint8_t lost_history[60]; // oldest first
    bool recording;
    bool paused;
    bool replay;
    bool help;
    const char* help_title;
    const char* help_text;
    uint16_t inputs, system, dsw3;
    char key_names[7][8];
    int32_t state_slot;
    bool speedrun_timer;
    int32_t timer_state; // 0 idle, 1 running, 2 finished
    uint64_t timer_frames;
};

constexpr uint32_t panel_background_colour = 0xFF060912;
constexpr uint32_t panel_box_colour = 0xFF0B1022;
constexpr uint32_t panel_strip_colour = 0xFF131D3B;
constexpr uint32_t panel_border_colour = 0xFF34466E;
constexpr uint32_t panel_title_colour = 0xFFF8D040;
constexpr uint32_t panel_label_colour = 0xFF8C9AB8;
constexpr uint32_t panel_value_colour = 0xFFF4F6FA;
constexpr uint32_t panel_dim_colour = 0xFF252E48;
constexpr uint32_t panel_red_colour = 0xFFF85868;
constexpr uint32_t panel_green_colour = 0xFF5CE078;
constexpr uint32_t panel_player_colours[3] = {0xFF50E0F8, 0xFF5CE078, 0xFFFFA040};

// The snapshot of the host, the settings and the menu that the panels show.
PanelInfo panel_info(bool for_recording);
void panels_draw(const VideoState& video, uint32_t* left, uint32_t* right, const PanelInfo& info);
void panel_draw_left(const VideoState& video, uint32_t* picture, const PanelInfo& info);
void panel_draw_right(const VideoState& video, uint32_t* picture, const PanelInfo& info);
void panel_fill_rect(uint32_t* picture, int x, int y, int width, int height, uint32_t colour);
void panel_draw_text(const VideoState& video, uint32_t* picture, int x, int y, const char* text,
                     uint32_t colour);
void panel_draw_box(const VideoState& video, uint32_t* picture, int y, int height,
                    const char* title, uint32_t colour);
void panel_draw_input_row(const VideoState& video, uint32_t* picture, int y, uint8_t input,
                          const char* name, uint32_t colour);
// The decimal text of the 4-byte packed BCD value at a work RAM address, one more "0" after
// its 8 digits, leading zeros dropped; "-" when a nibble is above 9.
void format_bcd_score(char* buffer, size_t size, uint32_t address);

// Where the boxes of a panel lie: their rows, heights and first content rows.
struct PanelStack {
    int count;
    int y[4], height[4], content[4];
};
PanelStack panel_stack(const int* base_heights, int count);
