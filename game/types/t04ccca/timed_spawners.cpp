// The stage event controller's timed spawners: a spray around the slot, two rings of spokes on
// a turning heading, the launcher (also a state of the set piece), three spawners whose child's
// state follows a band of the camera position, and the pincer at the view's upper and lower
// edges. Each ends its slot after its count borrows or at its camera limit.
#include "game/routine.h"
#include "game/playfield/playfield.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t spray_timer = 0x30; // word
constexpr uint32_t ring_count = 0x30;  // word
constexpr uint32_t timer = 0x32;       // word
constexpr uint32_t ring_record = 0x34; // word

// The count with borrow on byte +0x11: true when the slot was freed.
bool count_event(uint32_t a0) {
    if (!count_wrapped8(a0, slot::hit_points)) return false;
    free_slot(a0);
    return true;
}

struct Ring {
    uint16_t reload;
    uint8_t speed_base;
    bool wide; // x offset 1.5 X
};

// A ring's child offsets: the new heading and the velocity of a speed code S + (random & 0x1F).
// The ring is a template argument: its speed base is the addi.b immediate.
template <const Ring& g> void ring_offsets(M68kRegs& r, int16_t& dx, int16_t& dy) {
    uint32_t a0 = r.a[0];
    uint8_t speed = uint8_t(g.speed_base + (random(r) & 0x1F));
    charge(8 + 8); // andi.w #$1F,d0; addi.b #speed_base,d0
    uint8_t heading = add8(a0, slot::heading, 0x20);
    r.d[0] = rt::set_low_word(r.d[0], heading);
    r.d[1] = rt::set_low_word(r.d[1], speed);
    uint32_t x = 0;
    charge(4 + 12); // move.b d0,d1; move.b $25(a0),d0
    charge_jsr_abs_l();
    velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    int16_t vx = int16_t(r.d[2] >> 16);
    dy = int16_t(r.d[3] >> 16);
    charge(4 + 4); // swap d2; swap d3
    if (g.wide) {
        dx = int16_t(vx + (vx >> 1));
        charge(4 + 8 + 4); // move.w d2,d0; asr.w #1,d0; add.w d0,d2
    } else {
        dx = vx;
    }
}

constexpr Ring ring_a = {3, 0x88, true};
constexpr Ring ring_b = {7, 0x98, false};

// The pincer's two steps: a child at y + 160 or y - 160 and x + (random & 0x1F) - 16; each
// ends in its own rts.
void spawn_at_edge(M68kRegs& r, Imm16 dy) {
    int16_t dx = int16_t((random(r) & 0x1F) - 16);
    charge(8 + 8); // andi.w #$1F,d0; subi.w #16,d0
    charge(4 + 8 + 8); // move.w d0,d2; move.w #dy,d3; move.w #$2DF0,d0
    if (spawn_offset_loaded(r, 0x2DF0, dx, int16_t(dy.value)) != 0) count_event(r.a[0]);
    cycle_charge_return();
}

struct Band {
    uint16_t limit;   // camera_y at or above frees the slot
    Imm16 reload;
    bool centre_y;
    uint32_t needed;  // free slots for 0x30D0, 0 no check
    uint32_t table;
    bool by_camera_x;
    uint16_t base;
    bool flags;       // the child's +0x24 |= 0x60
};
constexpr Band band_a = {576, 7, true, 4, 0x0508C6, false, 224, false};
constexpr Band band_b = {1056, 32, false, 5, 0x050940, true, 1216, false};
constexpr Band band_c = {1408, 32, true, 0, 0x0509AC, false, 1280, true};

template <const Band& b>
void band_spawner(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t cy = ram_read16(camera::camera_y);
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #limit,d0
    if (!blt_s(rt::lt_w(cy, b.limit))) {
        free_slot(a0);
        return cycle_charge_return();
    }
    if (!field_steps::count_reloaded(a0, timer, b.reload)) return cycle_charge_return();
    if (b.centre_y) {
        object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
        charge(24); // move.w view_centre_y,$C(a0)
    }
    if (b.needed != 0) {
        const Flags n = free_spawn_slots(r, 0x30D0, uint8_t(b.needed));
        charge(8); // cmpi.b #needed,d0
        if (bcs_s(n)) return cycle_charge_return();
    }
    uint32_t a1 = spawn(r, 0x30D0);
    if (a1 == 0) return cycle_charge_return();
    uint16_t camera = ram_read16(b.by_camera_x ? camera::camera_x : camera::camera_y);
    uint16_t index = uint16_t((uint16_t(camera - b.base) & 0xFFC0) >> 5);
    // move.w camera_y,d0; subi.w #base,d0; andi.w #$FFC0,d0; lsr.w #5,d0; lea table,a2;
    // move.w 0(a2,d0.w),d1
    charge(16 + 8 + 8 + 16 + 12 + 14);
    put16_reg(a1, slot::state, data16(b.table + index));
    if (b.flags) set_bits(a1, slot::flags, 0x60);
    count_event(a0);
    cycle_charge_return();
}

} // namespace

// 0x04F978: spray: every fourth run a child of record 0x3A70 scattered around the slot; frees
// the slot when its count in +0x11 borrows
void spray_spawner(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!field_steps::count_reloaded(a0, spray_timer, 3)) return cycle_charge_return();
    int16_t dx = int16_t((random(r) & 0x1F) - 16);
    int16_t dy = int16_t(random(r) & 0x1F);
    charge(8 + 8 + 8); // andi.w #$1F,d0; subi.w #16,d0; andi.w #$1F,d0
    charge(4 + 4 + 8); // move.w d0,d2; move.w d0,d3; move.w #$3A70,d0
    if (spawn_offset_loaded(r, 0x3A70, dx, dy) != 0) count_event(a0);
    cycle_charge_return();
}

// 0x04FC5A: ring A: every fourth run a spoke child on the heading turned by 0x20, its record
// stepping through 0x2700-0x2770; frees the slot when the count in +0x30 runs out
void ring_spawner_a(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!field_steps::count_reloaded(a0, timer, ring_a.reload)) return cycle_charge_return();
    int16_t dx = 0, dy = 0;
    ring_offsets<ring_a>(r, dx, dy);
    uint16_t index = get16(a0, ring_record);
    uint16_t record = uint16_t(0x2700 + (index & 0x70));
    charge(8 + 8); // andi.w #$70,d0; addi.w #$2700,d0
    add16(a0, ring_record, 0x10);
    // The spawn gives 0 where its beq.s was taken: the port's own guard
    // `spawn_offset_loaded(r, record, dx, dy) != 0`, no branch of the board's.
    if (spawn_offset_loaded(r, record, dx, dy) != 0 && count_wrapped(a0, ring_count))
        free_slot(a0);
    cycle_charge_return();
}

// 0x04FCE2: ring B: every eighth run a spoke child of record 0x2F60 in state 0x3C on the
// turning heading; frees the slot when the count in +0x30 runs out
void ring_spawner_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!field_steps::count_reloaded(a0, timer, ring_b.reload)) return cycle_charge_return();
    int16_t dx = 0, dy = 0;
    ring_offsets<ring_b>(r, dx, dy);
    charge(8); // move.w #$2F60,d0
    uint32_t a1 = spawn_offset_loaded(r, 0x2F60, dx, dy);
    if (a1 != 0) put16(a1, slot::state, 0x3C);
    if (count_wrapped(a0, ring_count)) free_slot(a0);
    cycle_charge_return();
}

// 0x04EE1C, 0x0503D2: launcher: every 32nd run an object of record 0x2CF0 in one of the states
// 0xA0 and 0xA4 by random; frees the slot when the count in +0x11 borrows
void t04ccca_steps::launcher_spawn_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!field_steps::count_reloaded(a0, timer, 31)) return cycle_charge_return();
    uint32_t a1 = spawn(r, 0x2CF0);
    if (a1 == 0) return cycle_charge_return();
    set_bits(a1, slot::sprite_attr, 0x40);
    uint16_t b = random(r) & 1;
    charge(8 + 10 + 8); // andi.w #1,d0; lsl.w #2,d0; addi.w #$A0,d0
    put16_reg(a1, slot::state, uint16_t(0xA0 + 4 * b));
    put8(a1, slot::hit_points, 0x10);
    count_event(a0);
    cycle_charge_return();
}

// 0x050860: band spawner A: while camera_y is below 576, every eighth run a child of record
// 0x30D0 whose state follows the band of camera_y
void band_spawner_a(M68kRegs& r) { band_spawner<band_a>(r); }
// 0x0508DE: band spawner B: while camera_y is below 1056, every 33rd run a child whose state
// follows the band of camera_x
void band_spawner_b(M68kRegs& r) { band_spawner<band_b>(r); }
// 0x050950: band spawner C: while camera_y is below 1408, every 33rd run a child whose state
// follows the band of camera_y, with flags bits 5 and 6 set
void band_spawner_c(M68kRegs& r) { band_spawner<band_c>(r); }

// 0x05080C: the pincer's lower step: a child 160 below the slot, counted on byte +0x11
void spawn_below_view(M68kRegs& r) { spawn_at_edge(r, 160); }
// 0x050836: the pincer's upper step: a child 160 above the slot, counted on byte +0x11
void spawn_above_view(M68kRegs& r) { spawn_at_edge(r, -160); }

// 0x05076C: pincer: every 16th run children at the view's lower and upper edges on the
// pattern of the camera_y band; frees the slot from camera_y 1600 on
void pincer_spawner(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!field_steps::count_reloaded(a0, timer, 15)) return cycle_charge_return();
    object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
    charge(24); // move.w view_centre_y,$C(a0)
    uint16_t cy = ram_read16(camera::camera_y);
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #1600,d0
    if (!blt_s(rt::lt_w(cy, 1600))) {
        free_slot(a0);
        return cycle_charge_return();
    }
    uint32_t pattern = data32(0x0507AE + (uint16_t(uint16_t(cy - 992) >> 3) & 0x1FFC));
    r.a[1] = pattern;
    // subi.w #992,d0; lsr.w #3,d0; andi.w #$1FFC,d0; lea $0507AE,a1; movea.l 0(a1,d0.w),a1
    charge(8 + 12 + 8 + 12 + 18);
    // jmp (a1): the pattern's own rts ends the routine. The steps at 0x05080C and 0x050836 are
    // patterns themselves, each ending in its rts; 0x050802 calls both and has its own rts.
    rt::charge_jmp_ind(); // jmp (a1)
    // An address that is none of the three patterns runs nothing: the port's own guard
    // `pattern`.
    switch (pattern) {
    case 0x050802:
        charge_bsr_w();
        spawn_below_view(r);
        // Both steps run, as demo playback needs: a slot the first step freed by its count
        // still spawns from its place, and where the slot is one of the child's pool the
        // second child may land in the very slot the first step freed, whose byte +0x11 (the
        // child's by then) the second step counts down.
        charge_bsr_w();
        spawn_above_view(r);
        return cycle_charge_return();
    case 0x05080C: return spawn_below_view(r);
    case 0x050836: return spawn_above_view(r);
    default: break;
    }
    cycle_charge_return();
}

M68K_ROUTINE(0x04F978, spray_spawner);
M68K_ROUTINE(0x04FC5A, ring_spawner_a);
M68K_ROUTINE(0x04FCE2, ring_spawner_b);
M68K_ROUTINE(0x0503D2, t04ccca_steps::launcher_spawn_step);
M68K_ROUTINE(0x04EE1C, t04ccca_steps::launcher_spawn_step);
M68K_ROUTINE(0x050860, band_spawner_a);
M68K_ROUTINE(0x0508DE, band_spawner_b);
M68K_ROUTINE(0x050950, band_spawner_c);
M68K_ROUTINE(0x05076C, pincer_spawner);
