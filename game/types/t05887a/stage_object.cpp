// The stage object 0x05BFFC: one handler for several kinds of stage objects, each keeping to
// its own states of the ROM state table. This file holds the handler with its routine set, the
// small routines inside the handler, the display objects that follow a linked object (a flinch
// when a player's hitter hits it, a frame by its level word, a frame by one of its bytes), the
// two partners that publish themselves for the covers of type 0x05887A, the timed object and
// the blinking marker.
#include "game/objects/runners.h"
#include "game/types/t05887a/stage_local.h"

using namespace rt;
using namespace stage_object;

namespace {

constexpr uint32_t state_table = 0x05C010;     // ROM longs by state
constexpr uint32_t flinch_offsets = 0x05C26E;  // ROM, 4 words
constexpr uint32_t level_offsets = 0x05C2E8;   // ROM, 12 words
constexpr uint32_t linked_level = 0x38;        // word of the linked object
constexpr uint32_t linked_frame = 0x4C;        // byte of the linked object

const uint32_t state_addresses[] = {
    0x05C00E, 0x05C0D0, 0x05C0DC, 0x05C186, 0x05C18E, 0x05C1A6, 0x05C1BE,
    0x05C1FC, 0x05C230, 0x05C276, 0x05C286, 0x05C300, 0x05C324, 0x05C35C, 0x05C3DC,
    0x05C42C, 0x05C450, 0x05C498, 0x05C4A0, 0x05C504, 0x05C55A, 0x05C58E, 0x05C5C2,
    0x05C5CA, 0x05C654, 0x05C6F0, 0x05C74E, 0x05C782, 0x05C79A, 0x05C7A2, 0x05C7FA,
    0x05C850, 0x05C88A, 0x05C8BE, 0x05C8C6, 0x05C91E, 0x05C974, 0x05C9AE, 0x05C9E2,
    0x05C9EA, 0x05CA56, 0x05CACE, 0x05CB02, 0x05CB36, 0x05CB66, 0x05CB70};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 46);
const M68kCallSet state_set = {state_addresses, 46};

// 0x05C186: sprite attribute bit 6; the state stays.
void set_priority_bit(M68kRegs& r) {
    set_bits(r.a[0], slot::sprite_attr, 0x40);
    done();
}

// 0x05C18E / 0x05C1A6: the partner's base code, state 140, its address published, key 0.
template <uint32_t Published> void publish_partner(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, base_code, 0x1300);
    set_state(a0, 140);
    ram_write32(Published, a0);
    charge(20); // move.l a0,published
    key_clear(r, a0);
    done();
}

// 0x05C498, 0x05C5C2, 0x05C79A, 0x05C8BE, 0x05C9E2: the entry of a spawner group.
template <uint16_t State> void enter_group(M68kRegs& r) {
    set_state(r.a[0], State);
    done();
}

// 0x05CB66: the spawner's entry, never culled.
void spawner_start(M68kRegs& r) {
    put8(r.a[0], slot::cull_margin, 0);
    add_state(r.a[0], 4);
    done();
}

// The step timer +0x32: due on the call that finds it at 0, then reloaded with 1.
bool step_due(uint32_t a0) {
    if (!count_wrapped(a0, step_timer)) return false;
    put16(a0, step_timer, 1);
    return true;
}

// sprite_code := base + word of `table` at `index` words.
void show_offset(uint32_t a0, uint32_t table, uint32_t index) {
    uint16_t v = data16(table + 2 * index);
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, base_code) + v));
    // andi.w #3,d0; add.w d0,d0; move.w table(pc,d0.w),d0; add.w $30(a0),d0; move.w d0,$26(a0)
    charge(8 + 4 + 14 + 12 + 12);
}
void show_base(uint32_t a0) {
    object_write16(a0, slot::sprite_code, object_read16(a0, base_code));
    charge(20); // move.w $30(a0),$26(a0)
}

// One due flinch step; true when the count was 0 (the base frame is shown).
bool flinch_step(uint32_t a0) {
    show_offset(a0, flinch_offsets, get16(a0, frame_count) & 3);
    if (!count_wrapped(a0, frame_count)) return false;
    show_base(a0);
    return true;
}

// 0x05C1BE: the flinch, resting on the base frame once the count is out.
void flinch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!step_due(a0)) return done();
    if (flinch_step(a0)) put16(a0, frame_count, 0);
    done();
}

// 0x05C230: the flinch, then back to the state before.
void flinch_then_back(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!step_due(a0)) return done();
    if (flinch_step(a0)) add_state(a0, -4);
    done();
}

// 0x05C1FC: a hit on the linked object by a hitter of a player starts 16 flinch steps.
void wait_for_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t linked = get32(a0, slot::link);
    r.a[1] = linked;
    charge(12); // tst.w $18(a1)
    if (beq_s(object_read16(linked, slot::hit_partner) == 0)) return done();
    uint32_t hitter = object_read32(linked, slot::hit_partner);
    uint8_t c = object_read8(hitter, slot::hit_class);
    r.a[1] = hitter;
    charge(16 + 12 + 8); // movea.l $18(a1),a1; move.b 6(a1),d0; cmpi.b #8,d0
    if (bcc_s(c >= 8)) return done();
    charge(8); // andi.b #3,d0
    if (beq_s((c & 3) == 0)) return done();
    put16(a0, frame_count, 15);
    add_state(a0, 4);
    key_clear(r, a0);
    done();
}

// 0x05C286: twelve frames in turn, raised by the linked object's level.
void level_animation(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    key_clear(r, a0);
    if (!step_due(a0)) return done();
    uint16_t i = get16(a0, frame_count);
    uint16_t n = uint16_t(i + 1);
    charge(4 + 4 + 8); // move.w d0,d1; addq.w #1,d1; cmpi.w #12,d1
    if (!bcs_s(n < 12)) {
        n = 0;
        charge(4); // moveq #0,d1
    }
    put16_reg(a0, frame_count, n);
    uint16_t v = data16(level_offsets + 2u * i);
    uint32_t linked = get32(a0, slot::link);
    uint16_t level = object_read16(linked, linked_level);
    r.a[1] = linked;
    // add.w d0,d0; move.w level_offsets(pc,d0.w),d0; move.w $38(a1),d1
    charge(4 + 14 + 12);
    if (!beq_s(level == 0)) {
        v |= 4;
        charge(8); // ori.w #4,d0
    }
    charge(8); // cmpi.w #2,d1
    if (!bcs_s(level < 2)) {
        v |= 2;
        charge(8); // ori.w #2,d0
    }
    charge(8); // cmpi.w #3,d1
    if (!bcs_s(level < 3)) {
        v |= 1;
        charge(8); // ori.w #1,d0
    }
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, base_code) + v));
    charge(12 + 12); // add.w $30(a0),d0; move.w d0,$26(a0)
    done();
}

// 0x05C782: the frame by the linked object's byte +0x4C.
void frame_from_link(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    show_base(a0);
    uint32_t linked = get32(a0, slot::link);
    r.a[1] = linked;
    uint8_t b = object_read8(linked, linked_frame);
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) + b));
    charge(4 + 12 + 16); // moveq #0,d0; move.b $4C(a1),d0; add.w d0,$26(a0)
    done();
}

// 0x05C276: sorted last; gone when its countdown runs out.
void timed_object(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    key_max(r, a0);
    if (count_wrapped(a0, countdown)) free_slot(a0);
    done();
}

// 0x05CB36: sorted last, showing the next frame 2 of every 8 frames.
void blinking_marker(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::cull_margin, 0x40);
    key_max(r, a0);
    put16(a0, slot::flash_code, 0);
    uint16_t v = ram_read16(core::vblank_count);
    charge(16 + 8); // move.w vblank_count,d0; andi.w #6,d0
    if (!beq_s((v & 6) == 0)) return done();
    object_write16(a0, slot::flash_code, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$22(a0)
    done();
}

} // namespace

// 0x05BFFC: stage object: runs the routine of its state table for the object's state word
void row_scroll_object_05BFFC_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, state_table, state_set);
    done();
}

M68K_ROUTINE(0x05BFFC, row_scroll_object_05BFFC_update);
M68K_ROUTINE(0x05C186, set_priority_bit);
M68K_ROUTINE(0x05C18E, publish_partner<stage_object::published_object_a>);
M68K_ROUTINE(0x05C1A6, publish_partner<stage_object::published_object_b>);
M68K_ROUTINE(0x05C1BE, flinch);
M68K_ROUTINE(0x05C1FC, wait_for_hit);
M68K_ROUTINE(0x05C230, flinch_then_back);
M68K_ROUTINE(0x05C276, timed_object);
M68K_ROUTINE(0x05C286, level_animation);
M68K_ROUTINE(0x05C498, enter_group<112>);
M68K_ROUTINE(0x05C5C2, enter_group<96>);
M68K_ROUTINE(0x05C782, frame_from_link);
M68K_ROUTINE(0x05C79A, enter_group<64>);
M68K_ROUTINE(0x05C8BE, enter_group<48>);
M68K_ROUTINE(0x05C9E2, enter_group<32>);
M68K_ROUTINE(0x05CB36, blinking_marker);
M68K_ROUTINE(0x05CB66, spawner_start);
