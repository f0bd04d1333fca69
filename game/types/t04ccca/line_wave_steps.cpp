// The line-scroll wave's game-task states: the set-up once the camera has passed x 3288 and the
// step that adds each of the 48 rows' sideways speed along its turning phase, until the camera
// goes back below 3288.
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint16_t wave_limit = 3288;
constexpr uint32_t wave_job_byte = text::hud_job_request + 2; // bit 7: the copy job

bool camera_below_limit() {
    uint16_t x = ram_read16(camera::camera_x);
    charge(16 + 8); // move.w camera_x,d0; cmpi.w #3288,d0
    return bcs_s(x < wave_limit);
}

void clear_scroll() {
    charge_jsr_abs_l();
    clear_line_scroll();
}

// 84 - 2 |12 - |k - 23||: the zig-zag speed codes of the rows.
uint8_t speed_code(int k) {
    int a = k - 23 < 0 ? 23 - k : k - 23;
    int b = 12 - a < 0 ? a - 12 : 12 - a;
    return uint8_t(84 - 2 * b);
}

} // namespace

// 0x04FD32: once the camera has passed x 3288, clears the 48 rows' offsets, spreads their
// phases, starts the line-scroll copy job and moves on to the next state
void start_line_wave(M68kRegs& r) {
    if (camera_below_limit()) return cycle_charge_return();
    uint32_t k = 47;
    charge(12 + 4 + 4); // lea wave_row_offsets,a1; moveq #0,d0; moveq #47,d7
    uint32_t i = 0;
    do {
        ram_write32(wave_row_offsets + 4 * i++, 0);
        charge(12); // move.l d0,(a1)+
    } while (charge_dbcc(k)); // dbra d7
    uint32_t phase = 0;
    k = 47;
    charge(12 + 4); // lea wave_row_phases,a1; moveq #47,d7
    i = 0;
    do {
        ram_write8(wave_row_phases + i++, uint8_t(phase >> 16));
        phase += 0x000A9996;
        charge(4 + 8 + 4 + 16); // swap d0; move.b d0,(a1)+; swap d0; addi.l #$A9996,d0
    } while (charge_dbcc(k)); // dbra d7
    clear_scroll();
    ram_write8(wave_job_byte, uint8_t(ram_read8(wave_job_byte) | 0x80));
    charge(24); // bset #7,hud_job_request+2
    next_state(r.a[0]);
    cycle_charge_return();
}

// 0x04FD7E: keeps the object at the view centre and adds each row's sideways speed along its
// turning phase; frees the slot and stops the copy job once the camera is back below x 3288
void step_line_wave(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
    charge(24); // move.w view_centre_y,$C(a0)
    if (camera_below_limit()) {
        ram_write8(wave_job_byte, uint8_t(ram_read8(wave_job_byte) & 0x7F));
        charge(24); // bclr #7,hud_job_request+2
        clear_scroll();
        free_slot(a0);
        return cycle_charge_return();
    }
    uint32_t x = 0;
    uint32_t rows = 47;
    // lea wave_row_offsets,a4; lea wave_row_phases,a2; lea speed_codes,a3; moveq #47,d7
    charge(12 + 12 + 12 + 4);
    int k = 0;
    do {
        r.d[0] = rt::set_low_word(r.d[0], ram_read8(wave_row_phases + k));
        r.d[1] = rt::set_low_word(r.d[1], speed_code(k));
        charge(8 + 8); // move.b (a2),d0; move.b (a3)+,d1
        charge_jsr_abs_l();
        velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
        uint32_t a = wave_row_offsets + 4 * k;
        uint32_t sum = ram_read32(a) + r.d[2];
        ram_write16(a + 2, uint16_t(sum)); // the low word first, then the whole pixels
        ram_write16(a, uint16_t(sum >> 16));
        ram_write8(wave_row_phases + k, uint8_t(ram_read8(wave_row_phases + k) + 4));
        // move.l (a4),d4; add.l d2,d4; move.w d4,2(a4); swap d4; move.w d4,(a4); addq.l #4,a4;
        // addq.b #4,(a2)+
        charge(12 + 8 + 12 + 4 + 8 + 8 + 12);
        ++k;
    } while (charge_dbcc(rows)); // dbra d7
    cycle_charge_return();
}

M68K_ROUTINE(0x04FD32, start_line_wave);
M68K_ROUTINE(0x04FD7E, step_line_wave);
