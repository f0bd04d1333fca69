// The fourth intro scene, which closes the intro: an actor for each joined player, placed side
// by side by a placement routine chosen through a ROM table, and two wings that move apart.
// Its frames take no start buttons and keep the draw order in slot order; the objects stay
// alive when it ends. Writes through an object address of 0 (a spawn that found no slot) fall
// on program ROM, which ignores them.
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

using namespace attract;
using rt::charge;
using rt::store_word;

namespace {

constexpr uint16_t actor_spawn_record = 0x3890;
constexpr uint16_t wing_spawn_record = 0x39A0;
constexpr uint32_t wing_speed = 0x00020000u;
constexpr uint16_t actor_y = 0x0077;

// spawn_object_at_view of a record: the new object (or 0) in a1.
uint32_t spawn_at_view(rt::Imm16 record) {
    uint32_t d0 = record.value, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_object_at_view(d0, d1, a1, a2, a3, z);
    return a1;
}

// A word of the object set to a value.
void put_word(uint32_t object, uint32_t field, rt::Imm16 value) {
    rt::write16(object + field, value.value);
    charge(16); // move.w #value,d16(a1)
}

// A group actor: the shared record, its sprite code, bit 6 of the attribute byte cleared and
// bit 5 set, its address kept in the player's actor variable.
uint32_t spawn_group_actor(rt::Imm16 code, uint32_t variable) {
    uint32_t a1 = spawn_at_view(actor_spawn_record);
    put_word(a1, slot::sprite_code, code);
    rt::write8(a1 + slot::sprite_attr, uint8_t(rt::read8(a1 + slot::sprite_attr) & ~0x40));
    charge(20); // bclr #6,$14(a1)
    rt::write8(a1 + slot::sprite_attr, uint8_t(rt::read8(a1 + slot::sprite_attr) | 0x20));
    charge(20); // bset #5,$14(a1)
    ram_write32(variable, a1);
    charge(20); // move.l a1,abs.l
    cycle_charge_return();
    return a1;
}

uint32_t spawn_group_actor_1() { return spawn_group_actor(0x0DB9, scene_actor_1); }
uint32_t spawn_group_actor_2() { return spawn_group_actor(0x0DBA, scene_actor_2); }
uint32_t spawn_group_actor_3() { return spawn_group_actor(0x0DBB, scene_actor_3); }

// The placing steps: x word first, then y word 119.
void place_at(uint32_t object, rt::Imm16 x) {
    put_word(object, slot::x, x);
    put_word(object, slot::y, actor_y);
    cycle_charge_return();
}
void place_group_actor_centre(uint32_t object) { place_at(object, 0x0058); }
void place_group_actor_left(uint32_t object) { place_at(object, 0x0028); }
void place_group_actor_right(uint32_t object) { place_at(object, 0x0088); }

using Spawner = uint32_t (*)();
using Placer = void (*)(uint32_t);

// One actor spawned and placed: bsr spawn, bsr place.
void spawn_and_place(Spawner spawn, Placer place, M68kRegs& r) {
    charge_bsr_w();
    r.a[1] = spawn();
    charge_bsr_w();
    place(r.a[1]);
}

// 0x06C78E: group placement for player 1 alone: its actor in the centre
void place_group_one_actor_1(M68kRegs& r) {
    spawn_and_place(spawn_group_actor_1, place_group_actor_centre, r);
    cycle_charge_return();
}
// 0x06C7A4: group placement for player 2 alone: its actor in the centre
void place_group_one_actor_2(M68kRegs& r) {
    spawn_and_place(spawn_group_actor_2, place_group_actor_centre, r);
    cycle_charge_return();
}
// 0x06C7BA: group placement for players 1 and 2: actor 1 on the left, actor 2 on the right
void place_group_actors_1_2(M68kRegs& r) {
    spawn_and_place(spawn_group_actor_1, place_group_actor_left, r);
    spawn_and_place(spawn_group_actor_2, place_group_actor_right, r);
    cycle_charge_return();
}
// 0x06C7D8: group placement for player 3 alone: its actor in the centre
void place_group_one_actor_3(M68kRegs& r) {
    spawn_and_place(spawn_group_actor_3, place_group_actor_centre, r);
    cycle_charge_return();
}
// 0x06C7EE: group placement for players 1 and 3: actor 1 on the left, actor 3 on the right
void place_group_actors_1_3(M68kRegs& r) {
    spawn_and_place(spawn_group_actor_1, place_group_actor_left, r);
    spawn_and_place(spawn_group_actor_3, place_group_actor_right, r);
    cycle_charge_return();
}
// 0x06C80C: group placement for players 2 and 3: actor 2 on the left, actor 3 on the right
void place_group_actors_2_3(M68kRegs& r) {
    spawn_and_place(spawn_group_actor_2, place_group_actor_left, r);
    spawn_and_place(spawn_group_actor_3, place_group_actor_right, r);
    cycle_charge_return();
}
// 0x06C828: group placement for all three players: actors 1, 2 and 3 from left to right
void place_group_actors_all(M68kRegs& r) {
    // Three passes written out, each with its own move.w #x.
    static constexpr struct {
        Spawner spawn;
        rt::Imm16 x;
    } actors[] = {{spawn_group_actor_2, 0x0058}, {spawn_group_actor_1, 0x0010},
                  {spawn_group_actor_3, 0x00A0}};
    rt::unrolled<3>([&]<size_t I>() {
        charge_bsr_w();
        r.a[1] = actors[I].spawn();
        put_word(r.a[1], slot::x, actors[I].x);
        put_word(r.a[1], slot::y, actor_y);
    });
    cycle_charge_return();
}

constexpr uint32_t placement_routines[] = {0x06C782, 0x06C78E, 0x06C7A4, 0x06C7BA,
                                           0x06C7D8, 0x06C7EE, 0x06C80C, 0x06C828};
constexpr M68kCallSet placement_set = {placement_routines, 8};

// The scene-4 frame loops: a frame wait with the skip poll, then (open loop only) the wings'
// step, the glow, group 0 and the sprite lists, until scene_4_timer runs out. The normal exit
// re-arms the timer (0: nothing); a skip leaves at once.
void scene_4_open_wings_step() {
    uint32_t left = ram_read32(scene_4_wing_left);
    charge(20); // movea.l scene_4_wing_left,a0
    rt::write32(left + slot::x, rt::read32(left + slot::x) - wing_speed);
    charge(32); // subi.l #$20000,8(a0)
    uint32_t right = ram_read32(scene_4_wing_right);
    charge(20); // movea.l scene_4_wing_right,a0
    rt::write32(right + slot::x, rt::read32(right + slot::x) + wing_speed);
    charge(32); // addi.l #$20000,8(a0)
    cycle_charge_return();
}

void run_scene_4_loop(bool open, rt::Imm16 rearm) {
    for (;;) {
        charge_jsr_abs_l();
        poll_scene_skip();
        uint8_t abort = ram_read8(core::scene_abort);
        charge(16); // tst.b scene_abort
        if (bne_w(rt::tst_b(abort))) return cycle_charge_return();
        if (open) {
            charge_bsr_w();
            scene_4_open_wings_step();
        }
        charge_jsr_abs_l();
        animate_palette_glow();
        M68kRegs regs{};
        charge_jsr_abs_l();
        run_object_group_0(regs);
        charge_jsr_abs_l();
        build_sprite_lists();
        uint16_t left = uint16_t(ram_read16(scene_4_timer) - 1);
        ram_write16(scene_4_timer, left);
        charge(20); // subq.w #1,scene_4_timer
        if (!bne_w(left != 0)) break;
    }
    if (rearm.value) store_word(scene_4_timer, rearm);
    cycle_charge_return();
}

void scene_4_pause_loop() { run_scene_4_loop(false, 120); }
void scene_4_open_loop() { run_scene_4_loop(true, 20); }
void scene_4_final_loop() { run_scene_4_loop(false, 0); }

bool skipped_after_loop() {
    uint8_t abort = ram_read8(core::scene_abort);
    charge(16); // tst.b scene_abort
    return bne_w(rt::tst_b(abort));
}

} // namespace

void run_intro_scene_4() {
    charge_bsr_w();
    set_up_intro_scene_4();
    charge_jsr_abs_l();
    build_draw_order_table();
    charge_bsr_w();
    scene_4_pause_loop();
    if (skipped_after_loop()) return cycle_charge_return();
    charge_bsr_w();
    scene_4_open_loop();
    if (skipped_after_loop()) return cycle_charge_return();
    charge_bsr_w();
    scene_4_final_loop();
    cycle_charge_return();
}

void set_up_intro_scene_4() {
    uint32_t a3 = 0;
    charge(8); // move.w #$154,d0
    charge_jsr_abs_l();
    erase_tile_block_pf1(0x154, a3);
    charge(8); // move.w #$148,d0
    charge_bsr_w();
    erase_tile_block_pf2(0x148, a3);
    charge(8); // move.w #$320,d0
    charge_jsr_abs_l();
    draw_tile_block_pf1(0x320, a3);
    uint32_t index = ram_read8(players::joined_players_mask) & 0x3F;
    charge(4 + 16 + 8 + 10); // moveq #0,d0; move.b abs.l,d0; andi.b #$3F,d0; lsl.w #2,d0
    charge(12 + 18);         // lea table,a0; movea.l 0(a0,d0.w),a0
    uint32_t routine = rt::read32(group_scene_routine_table + 4 * index);
    M68kRegs regs{};
    regs.d[0] = index << 2;
    regs.a[0] = routine;
    rt::charge_jsr_ind(); // jsr (a0)
    m68k_call_known(placement_set, routine, regs);
    charge_bsr_w();
    spawn_scene_4_wings();
    store_word(scene_4_timer, 20);
    cycle_charge_return();
}

void erase_tile_block_pf2(uint32_t d0, uint32_t& a3) {
    charge(12 + 12); // lea layer3_tilemap,a1; lea layer4_tilemap,a2
    charge_bra();
    erase_tile_block(d0, layer3_tilemap, layer4_tilemap, a3);
}

void spawn_scene_4_wings() {
    // Two passes written out, each with its own move.w #x.
    static constexpr struct {
        rt::Imm16 x;
        uint32_t variable;
    } wings[] = {{0x0000, scene_4_wing_left}, {0x0080, scene_4_wing_right}};
    rt::unrolled<2>([]<size_t I>() {
        uint32_t a1 = spawn_at_view(wing_spawn_record);
        put_word(a1, slot::x, wings[I].x);
        put_word(a1, slot::y, 0x0078);
        ram_write32(wings[I].variable, a1);
        charge(20); // move.l a1,scene_4_wing_left
    });
    cycle_charge_return();
}

M68K_ROUTINE(0x06C78E, place_group_one_actor_1);
M68K_ROUTINE(0x06C7A4, place_group_one_actor_2);
M68K_ROUTINE(0x06C7BA, place_group_actors_1_2);
M68K_ROUTINE(0x06C7D8, place_group_one_actor_3);
M68K_ROUTINE(0x06C7EE, place_group_actors_1_3);
M68K_ROUTINE(0x06C80C, place_group_actors_2_3);
M68K_ROUTINE(0x06C828, place_group_actors_all);
