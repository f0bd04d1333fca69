// The wave generator's spawning roles: the edge spawner that feeds objects from beyond one edge
// of the view, the sixteen timed spawners with their camera stretches, and the two triggers that
// wait for destroyed pieces or done bits.
#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace {

constexpr uint32_t countdown = 0x30;    // word
constexpr uint32_t plus_blocked = 0x32; // byte
constexpr uint32_t minus_blocked = 0x33; // byte

constexpr uint16_t wave_record = 0x30F0;

void to_centre_x(uint32_t a0) {
    object_write16(a0, slot::x, ram_read16(camera::view_centre_x));
    charge(24); // move.w view_centre_x,8(a0)
}
void to_centre_y(uint32_t a0) {
    object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
    charge(24); // move.w view_centre_y,$C(a0)
}

// One try of the edge spawner: the move, the probe and, on a free cell, the spawn. True when
// the cell was free (the run ends there, whether or not a slot came). `side` is the register
// that holds the chosen side (0xFF the plus side, 0 the minus side), tested before each move.
bool edge_try(uint32_t a0, uint8_t side) {
    uint16_t r = random();
    int16_t spread = int16_t((r & 0xFF) - 128);
    charge(8 + 8); // andi.w #$FF,d0; subi.w #$80,d0
    charge(16); // tst.b side_spawn_mode
    if (bne_s(ram_read8(flow::side_spawn_mode) != 0)) {
        add16_reg(a0, slot::y, uint16_t(spread));
        charge(4); // tst.b d7
        if (!beq_s(tst_b(side))) { // beq.s: the minus side
            add16(a0, slot::x, 144);
            charge_bra(); // bra.s to the probe
        } else {
            add16(a0, slot::x, -144);
        }
    } else {
        add16_reg(a0, slot::x, uint16_t(spread));
        charge(4); // tst.b d7
        if (!beq_s(tst_b(side))) { // beq.s: the minus side
            add16(a0, slot::y, 176);
            charge_bra(); // bra.s to the probe, past the sideways moves
        } else {
            add16(a0, slot::y, -192);
            charge_bra(); // bra.s to the probe, past the sideways moves
        }
    }
    // A point outside the grid window reads no cell: it counts as blocked.
    uint32_t cell = 0xFFFF;
    charge(12 + 12); // move.w 8(a0),d0; move.w $C(a0),d1
    charge_jsr_abs_l();
    grid_test_at_object(object_read16(a0, slot::x), object_read16(a0, slot::y), a0, cell);
    charge(4); // tst.b d0
    if (bne_s((cell & 0xFF) != 0)) return false;
    uint32_t c = spawn(a0, wave_record);
    if (c != 0) put16(c, slot::state, 0x200);
    return true;
}

// The camera stretches of the timed spawners.
enum class Gate { always, below_y_928, below_y_3520, from_x_4256, from_x_4480, from_x_4704,
                  from_x_4704_below_y_768 };

bool gate_open(Gate g) {
    uint16_t cx = ram_read16(camera::camera_x), cy = ram_read16(camera::camera_y);
    switch (g) {
    case Gate::always: return true;
    case Gate::below_y_928:
        charge(20); // cmpi.w #928,camera_y
        return !bcc_s(cy >= 928);
    case Gate::below_y_3520:
        charge(20); // cmpi.w #3520,camera_y
        return !bcc_s(cy >= 3520);
    case Gate::from_x_4256:
        charge(20); // cmpi.w #4256,camera_x
        return !bcs_s(cx < 4256);
    case Gate::from_x_4480:
        charge(20); // cmpi.w #4480,camera_x
        return !bcs_s(cx < 4480);
    case Gate::from_x_4704:
        charge(20); // cmpi.w #4704,camera_x
        return !bcs_s(cx < 4704);
    case Gate::from_x_4704_below_y_768:
        charge(20); // cmpi.w #4704,camera_x
        if (bcs_s(cx < 4704)) return false;
        charge(20); // cmpi.w #768,camera_y
        return !bcc_s(cy >= 768);
    }
    return false;
}

struct Spawner {
    Gate gate;
    uint16_t reload; // 0: 32 + (random & 0x1F)
    bool centre_x, centre_y;
    uint16_t record;
    uint8_t threshold;
    bool offset; // spawn_child_object_offset with x (random & 0x3F) - 32 and y +160
    uint16_t child_state;
};

template <Spawner s> void timed_spawner(uint32_t a0) {
    if (!gate_open(s.gate)) {
        free_slot(a0);
        cycle_charge_return();
        return;
    }
    if (!count_wrapped(a0, countdown)) {
        cycle_charge_return();
        return;
    }
    if (s.reload != 0) {
        put16(a0, countdown, s.reload);
    } else {
        put16_reg(a0, countdown, uint16_t(0x20 + (random() & 0x1F)));
        charge(8 + 8); // andi.w #$1F,d0; addi.w #$20,d0
    }
    if (s.centre_x) to_centre_x(a0);
    if (s.centre_y) to_centre_y(a0);
    if (!free_slots_at_least(s.record, s.threshold)) {
        cycle_charge_return();
        return;
    }
    uint32_t c;
    if (s.offset) {
        uint16_t dx = uint16_t((random() & 0x3F) - 32);
        charge(8 + 8); // andi.w #$3F,d0; subi.w #32,d0
        c = spawn_offset<OffsetLoad::registers>(a0, s.record, dx, 160);
    } else {
        c = spawn(a0, s.record);
    }
    if (c != 0) put16(c, slot::state, s.child_state);
    cycle_charge_return();
}

} // namespace

// 0x067FA8: while the stage script runs, every 8 to 15 frames spawns record 0x30F0 just outside one
// edge of the view, the edges taken by turns
void wave_generator_spawn_at_edges(uint32_t a0) {
    charge(16); // tst.b script_end_flag
    if (bne_s(ram_read8(flow::script_end_flag) != 0)) return cycle_charge_return();
    charge(16); // tst.b event_running
    if (bne_s(ram_read8(flow::event_running) != 0)) return cycle_charge_return();
    if (!count_wrapped(a0, countdown)) return cycle_charge_return();
    put16_reg(a0, countdown, uint16_t(8 + (random() & 7)));
    charge(8 + 4); // andi.w #7,d0; addq.w #8,d0
    to_centre_x(a0);
    to_centre_y(a0);
    if (!free_slots_at_least(wave_record, 12)) return cycle_charge_return();
    // The side goes into d7 (0xFF the plus side, 0 the minus side); the plus side's load
    // falls through after the frame bit's beq.s and jumps past the minus side's.
    uint8_t side = 0;
    auto plus_side = [&side] {
        side = 0xFF;
        charge(4);    // moveq #-1,d7
        charge_bra(); // bra.s past the minus side
    };
    auto minus_side = [&side] {
        side = 0;
        charge(4); // moveq #0,d7
    };
    if (bne_s(tst_b(get8(a0, plus_blocked)))) { // tst.b $32(a0); bne.s to the minus side
        minus_side();
    } else if (bne_s(tst_b(get8(a0, minus_blocked)))) { // tst.b $33(a0); bne.s to the plus side
        plus_side();
    } else {
        charge(20); // btst #1,vblank_count+1
        if (beq_s(btst_flag(ram_read8(core::vblank_count + 1) & 0x02))) minus_side();
        else plus_side();
    }
    put16(a0, plus_blocked, 0); // clr.w $32(a0): both marks
    uint32_t tries = 3;
    charge(4); // moveq #3,d6
    do {
        if (edge_try(a0, side)) return cycle_charge_return();
    } while (charge_dbcc(tries)); // dbf d6 back to the next try
    charge(4); // tst.b d7
    if (beq_s(tst_b(side))) { // beq.s to the minus side's mark
        put8(a0, minus_blocked, 0xFF);
    } else {
        put8(a0, plus_blocked, 0xFF);
    }
    cycle_charge_return(); // each mark ends in its own rts
}

// 0x067E9E: once 13 pieces are destroyed: sound 0x1F, record 0x3F80 spawned next to it, and the
// slot freed
void wave_generator_wait_destroyed_pieces(uint32_t a0) {
    charge(20); // cmpi.w #13,destroyed_piece_count
    if (bcs_s(ram_read16(destroyed_piece_count) < 13)) return cycle_charge_return();
    sound(0x1F);
    spawn_untested(a0, 0x3F80);
    free_slot(a0);
    cycle_charge_return();
}

// 0x068312: rides with the view; once the low 24 done bits are all set, frees itself and spawns
// record 0x35D0 (heading 0, sound 0x70)
void wave_generator_wait_done_bits(uint32_t a0) {
    to_centre_x(a0);
    to_centre_y(a0);
    uint32_t bits = ram_read32(flow::done_bits_b) & 0x00FFFFFF;
    charge(20 + 14 + 14); // move.l done_bits_b,d0; andi.l #$FFFFFF,d0; cmpi.l #$FFFFFF,d0
    if (bne_s(bits != 0x00FFFFFF)) return cycle_charge_return();
    free_slot(a0);
    uint32_t c = spawn(a0, 0x35D0);
    if (c != 0) {
        put8(c, slot::heading, 0);
        sound(0x70);
    }
    cycle_charge_return();
}

// 0x06868E: the timed spawners. This one: while camera y is below 928 (else frees itself), every 32
// runs, x and y at the view centre, spawns record 0x36B0 160 pixels below, x within 32 either side,
// in state 0x0004 when at least 13 of its slots are free
void wave_generator_spawner_06868E(uint32_t a0) {
    timed_spawner<Spawner{Gate::below_y_928, 31, true, true, 0x36B0, 13, true, 0x0004}>(a0);
}
// 0x0686F4: while camera x is 4480 or more (else frees itself), every 32 runs spawns record 0x30F0
// in state 0x014C when at least 9 of its slots are free
void wave_generator_spawner_0686F4(uint32_t a0) {
    timed_spawner<Spawner{Gate::from_x_4480, 31, false, false, 0x30F0, 9, false, 0x014C}>(a0);
}
// 0x068736: while camera x is 4480 or more (else frees itself), every 32 runs spawns record 0x30F0
// in state 0x0148 when at least 9 of its slots are free
void wave_generator_spawner_068736(uint32_t a0) {
    timed_spawner<Spawner{Gate::from_x_4480, 31, false, false, 0x30F0, 9, false, 0x0148}>(a0);
}
// 0x068778: while camera y is below 928 (else frees itself), every 16 runs, y at the view centre,
// spawns record 0x36C0 in state 0x003C when at least 13 of its slots are free
void wave_generator_spawner_068778(uint32_t a0) {
    timed_spawner<Spawner{Gate::below_y_928, 15, false, true, 0x36C0, 13, false, 0x003C}>(a0);
}
// 0x0687C2: while camera y is below 3520 (else frees itself), every 16 runs, y at the view centre,
// spawns record 0x36C0 in state 0x003C when at least 13 of its slots are free
void wave_generator_spawner_0687C2(uint32_t a0) {
    timed_spawner<Spawner{Gate::below_y_3520, 15, false, true, 0x36C0, 13, false, 0x003C}>(a0);
}
// 0x06880C: every 32 runs spawns record 0x30F0 in state 0x0138 when at least 9 of its slots are
// free
void wave_generator_spawner_06880C(uint32_t a0) {
    timed_spawner<Spawner{Gate::always, 31, false, false, 0x30F0, 9, false, 0x0138}>(a0);
}
// 0x068842: every 32 runs spawns record 0x30F0 in state 0x013C when at least 9 of its slots are
// free
void wave_generator_spawner_068842(uint32_t a0) {
    timed_spawner<Spawner{Gate::always, 31, false, false, 0x30F0, 9, false, 0x013C}>(a0);
}
// 0x068878: every 32 runs spawns record 0x30F0 in state 0x0140 when at least 9 of its slots are
// free
void wave_generator_spawner_068878(uint32_t a0) {
    timed_spawner<Spawner{Gate::always, 31, false, false, 0x30F0, 9, false, 0x0140}>(a0);
}
// 0x0688AE: every 32 runs spawns record 0x30F0 in state 0x0130 when at least 9 of its slots are
// free
void wave_generator_spawner_0688AE(uint32_t a0) {
    timed_spawner<Spawner{Gate::always, 31, false, false, 0x30F0, 9, false, 0x0130}>(a0);
}
// 0x0688E4: every 32 runs spawns record 0x30F0 in state 0x0134 when at least 9 of its slots are
// free
void wave_generator_spawner_0688E4(uint32_t a0) {
    timed_spawner<Spawner{Gate::always, 31, false, false, 0x30F0, 9, false, 0x0134}>(a0);
}
// 0x06891A: every 33 to 64 runs (random) spawns record 0x30F0 in state 0x010C when at least 8 of
// its slots are free
void wave_generator_spawner_06891A(uint32_t a0) {
    timed_spawner<Spawner{Gate::always, 0, false, false, 0x30F0, 8, false, 0x010C}>(a0);
}
// 0x06895A: every 33 to 64 runs (random) spawns record 0x30F0 in state 0x0110 when at least 8 of
// its slots are free
void wave_generator_spawner_06895A(uint32_t a0) {
    timed_spawner<Spawner{Gate::always, 0, false, false, 0x30F0, 8, false, 0x0110}>(a0);
}
// 0x06899A: every 33 to 64 runs (random) spawns record 0x30F0 in state 0x0144 when at least 8 of
// its slots are free
void wave_generator_spawner_06899A(uint32_t a0) {
    timed_spawner<Spawner{Gate::always, 0, false, false, 0x30F0, 8, false, 0x0144}>(a0);
}
// 0x0689DA: while camera x is 4256 or more (else frees itself), every 32 runs, x at the view
// centre, spawns record 0x36C0 in state 0x003C when at least 15 of its slots are free
void wave_generator_spawner_0689DA(uint32_t a0) {
    timed_spawner<Spawner{Gate::from_x_4256, 31, true, false, 0x36C0, 15, false, 0x003C}>(a0);
}
// 0x068A24: while camera x is 4704 or more (else frees itself), every 32 runs, x and y at the view
// centre, spawns record 0x36B0 160 pixels below, x within 32 either side in state 0x0004 when at
// least 15 of its slots are free
void wave_generator_spawner_068A24(uint32_t a0) {
    timed_spawner<Spawner{Gate::from_x_4704, 31, true, true, 0x36B0, 15, true, 0x0004}>(a0);
}
// 0x068A8A: while camera x is 4704 or more and camera y below 768 (else frees itself), every 32
// runs, y at the view centre, spawns record 0x36C0 in state 0x003C when at least 15 of its slots
// are free
void wave_generator_spawner_068A8A(uint32_t a0) {
    timed_spawner<Spawner{Gate::from_x_4704_below_y_768, 31, false, true, 0x36C0, 15, false,
                          0x003C}>(a0);
}

} // namespace t004302_steps

M68K_ROUTINE(0x067FA8, t004302_steps::wave_generator_spawn_at_edges);
M68K_ROUTINE(0x067E9E, t004302_steps::wave_generator_wait_destroyed_pieces);
M68K_ROUTINE(0x068312, t004302_steps::wave_generator_wait_done_bits);
M68K_ROUTINE(0x06868E, t004302_steps::wave_generator_spawner_06868E);
M68K_ROUTINE(0x0686F4, t004302_steps::wave_generator_spawner_0686F4);
M68K_ROUTINE(0x068736, t004302_steps::wave_generator_spawner_068736);
M68K_ROUTINE(0x068778, t004302_steps::wave_generator_spawner_068778);
M68K_ROUTINE(0x0687C2, t004302_steps::wave_generator_spawner_0687C2);
M68K_ROUTINE(0x06880C, t004302_steps::wave_generator_spawner_06880C);
M68K_ROUTINE(0x068842, t004302_steps::wave_generator_spawner_068842);
M68K_ROUTINE(0x068878, t004302_steps::wave_generator_spawner_068878);
M68K_ROUTINE(0x0688AE, t004302_steps::wave_generator_spawner_0688AE);
M68K_ROUTINE(0x0688E4, t004302_steps::wave_generator_spawner_0688E4);
M68K_ROUTINE(0x06891A, t004302_steps::wave_generator_spawner_06891A);
M68K_ROUTINE(0x06895A, t004302_steps::wave_generator_spawner_06895A);
M68K_ROUTINE(0x06899A, t004302_steps::wave_generator_spawner_06899A);
M68K_ROUTINE(0x0689DA, t004302_steps::wave_generator_spawner_0689DA);
M68K_ROUTINE(0x068A24, t004302_steps::wave_generator_spawner_068A24);
M68K_ROUTINE(0x068A8A, t004302_steps::wave_generator_spawner_068A8A);
