// Drawing of the menu over the dimmed picture and of the message bar, in the board's own font.
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "host/menu.h"

namespace {

// Paints text and bars straight into a 32-bit portrait picture supplied by the caller, on top of
// what is already there. menu_draw first darkens the whole picture, then walks the visible rows of
// the page held in menu_state, which it reads but does not change; message_draw lays a single bar
// near the bottom and darkens nothing. Characters reach the picture through draw_text_rule, which
// clips to the bounds it is given, so the menu_ wrappers add just the portrait size and a scale of
// 1.
constexpr uint32_t heading_colour = 0xFFF8D040;
constexpr uint32_t label_colour = 0xFFF4F6FA;
constexpr uint32_t value_colour = 0xFF50E0F8;
constexpr uint32_t capture_colour = 0xFFF85868;
constexpr uint32_t cursor_colour = 0xFF1E3268;
constexpr uint32_t footer_colour = 0xFF8C9AB8;
constexpr uint32_t message_bar_colour = 0xFF0A1228;

// Both corners are inclusive, unlike panel_fill_rect, which takes a width and a height. Clipping
// comes first, so a rectangle partly off the picture is cut and one wholly outside leaves the
// loops empty.
void fill(uint32_t* picture, int x0, int y0, int x1, int y1, uint32_t colour) {
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > portrait_width - 1) x1 = portrait_width - 1;
    if (y1 > portrait_height - 1) y1 = portrait_height - 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) picture[y * portrait_width + x] = colour;
}

} // namespace

void draw_text_rule(const VideoState& video, uint32_t* picture, int width, int height, int x, int y,
                    const char* text, uint32_t colour, int max_chars, int size) {
    if (!text) return;
    int advance = 8 * size;
    for (int n = 0; text[n] && n < max_chars; ++n, x += advance) {
        // x only grows, so nothing later in the text can land on the picture. Characters left of
        // column 0 are still walked, because later ones may come into view.
        if (x >= width) break;
        unsigned char c = static_cast<unsigned char>(text[n]);
        if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
        // The loop header still advances x on continue, so a space or an undrawable character
        // leaves a gap one cell wide.
        if (c < 0x21 || c > 0x7F) continue;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                uint8_t pen = font_pixel(&video, c, uint32_t(i), uint32_t(j));
                if (!pen) continue;
                uint32_t paint = pen == 15 ? colour : ui_outline_colour;
                for (int dy = 0; dy < size; ++dy) {
                    int py = y + j * size + dy;
                    if (py < 0 || py >= height) continue;
                    for (int dx = 0; dx < size; ++dx) {
                        int px = x + i * size + dx;
                        if (px >= 0 && px < width) picture[py * width + px] = paint;
                    }
                }
            }
    }
}

void menu_draw_text(const VideoState& video, uint32_t* picture, int x, int y, const char* text,
                    uint32_t colour, int max_chars) {
    draw_text_rule(video, picture, portrait_width, portrait_height, x, y, text, colour, max_chars,
                   1);
}

void menu_draw_char(const VideoState& video, uint32_t* picture, int x, int y, char c,
                    uint32_t colour) {
    const char text[2] = {c, 0};
    menu_draw_text(video, picture, x, y, text, colour, 1);
}

void menu_dim_picture(uint32_t* picture, size_t count) {
    // Each channel separately, so that the compiler can take several pixels per step.
    for (size_t k = 0; k < count; ++k) {
        uint32_t p = picture[k];
        // The product is at most 255 * 3 = 765, and 765 >> 4 is 47, so no channel can spill into
        // its neighbour when they are packed again.
        uint32_t r = ((p >> 16 & 0xFF) * 3) >> 4, g = ((p >> 8 & 0xFF) * 3) >> 4,
                 b = ((p & 0xFF) * 3) >> 4;
        picture[k] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

void menu_draw(VideoState& video, uint32_t* picture, const Settings& settings) {
    const MenuState& m = menu_state;
    menu_dim_picture(picture, size_t(portrait_width) * portrait_height);
    int last = m.first_row + menu_visible_rows;
    if (last > m.count) last = m.count;
    for (int index = m.first_row; index < last; ++index) {
        const MenuItem& item = m.items[index];
        // Rows are 11 pixels apart: the 24th starts at 23 * 11 + 26 = 279 and its glyphs end at
        // 286, clear of the lower "+" at 292.
        int y = (index - m.first_row) * 11 + 26;
        bool current = index == m.cursor;
        if (current) fill(picture, 4, y - 1, 235, y + 8, cursor_colour);
        if (item.kind == menu_heading) {
            menu_draw_text(video, picture, 10, y, item.label, heading_colour, 28);
            continue;
        }
        if (item.kind == menu_blank) continue;
        char value[32];
        bool prompt = current && m.capturing;
        if (prompt) snprintf(value, sizeof value, "PRESS KEY...");
        else menu_value_text(item, settings, value, sizeof value);
        // Values start at column 126, so a label beside one is cut to 14 characters, ending at 10
        // + 14 * 8 = 122. A label alone may have 26.
        menu_draw_text(video, picture, 10, y, item.label, current ? heading_colour : label_colour,
                       value[0] ? 14 : 26);
        if (value[0]) {
            menu_draw_text(video, picture, 126, y, value, prompt ? capture_colour : value_colour,
                           13);
        }
    }
    if (m.first_row > 0) menu_draw_text(video, picture, 222, 16, "+", footer_colour, 1);
    if (m.first_row + menu_visible_rows < m.count) {
        menu_draw_text(video, picture, 222, 292, "+", footer_colour, 1);
    }
    const char* footer = m.capturing                     ? "ESC TO CANCEL"
                         : m.items == m.controls_items ? "ENTER:BIND DEL:DEF"
                                                       : "ARROWS  ENTER  ESC";
    menu_draw_text(video, picture, 10, 306, footer, footer_colour, 28);
}

void message_draw(VideoState& video, uint32_t* picture, const char* text) {
    if (!text || !*text) return;
    int n = int(strlen(text));
    // The bar is the text plus 6 pixels on either side, centred: 10 characters give left = 74, a
    // bar over columns 74 to 165 and text from 80 to 159.
    int left = (228 - 8 * n) / 2;
    fill(picture, left, 295, left + 8 * n + 11, 308, message_bar_colour);
    int x = left + 6;
    for (int k = 0; k < n && k < 28 && x < portrait_width; ++k, x += 8)
        menu_draw_char(video, picture, x, 298, text[k], heading_colour);
}
