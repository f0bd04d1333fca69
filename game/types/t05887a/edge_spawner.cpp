// The view-edge spawner of the stage object 0x05BFFC: every 9 to 16 updates it goes to the view
// centre, steps out past one edge of the view (left or right while the stage script asks for
// enemies beside the view, else top or bottom) with a random offset along it and releases one
// child there when its pool has four free slots and the collision grid is free; after four
// blocked tries the next attempt takes the other edge. It rests while the stage script has
// ended and while a timed event runs.
#include "game/playfield/playfield.h"
#include "game/types/t05887a/stage_local.h"

using namespace rt;
using namespace stage_object;

namespace {

constexpr uint16_t child_record = 0x3B50;
constexpr uint16_t child_state = 0x200;
constexpr uint8_t free_slots_needed = 4;
constexpr uint32_t tries = 4;

struct Edge {
    uint32_t along, out; // the field moved by the random offset, the field stepped out
    Imm16 step;
};
constexpr Edge left = {slot::y, slot::x, -144};
constexpr Edge right = {slot::y, slot::x, 144};
constexpr Edge top = {slot::x, slot::y, -192};
constexpr Edge bottom = {slot::x, slot::y, 176};

// The view centre's x or y word into the object's x or y word.
void to_centre(uint32_t a0, uint32_t field, uint32_t centre) {
    object_write16(a0, field, ram_read16(centre));
    charge(24); // move.w view_centre,field(a0)
}

// The tries past the edge e; the other edge is asked for after four blocked tries.
template <const Edge& e> void try_edge(M68kRegs& r, bool near) {
    uint32_t a0 = r.a[0];
    // The probe's result starts blocked: a first try outside the grid window counts as
    // blocked, a later one keeps the outcome of the try before.
    r.d[5] = 0xFFFF;
    r.d[4] = tries - 1;
    charge(12 + 4); // move.l #$FFFF,d5; moveq #3,d4
    do {
        int16_t offset = int16_t((random(r) & 0xFF) - 128);
        charge(8 + 8); // andi.w #$FF,d0; subi.w #$80,d0
        add16_reg(a0, e.along, uint16_t(offset));
        add16(a0, e.out, e.step);
        charge(12 + 12); // move.w 8(a0),d0; move.w $C(a0),d1
        charge_jsr_abs_l();
        grid_test_at_object(object_read16(a0, slot::x), object_read16(a0, slot::y), a0, r.d[5]);
        charge(4); // tst.b d5
        if (beq_s((r.d[5] & 0xFF) == 0)) {
            if (!spawn(r, child_record)) return done();
            set_bits(r.a[1], child_bits, 0x10);
            put16(r.a[1], slot::state, child_state);
            return done();
        }
    } while (charge_dbcc(r.d[4]));
    put8(a0, near ? far_request : near_request, 0xFF);
    done();
}

// The code of the near or the far edge: both requests cleared, then left or right while the
// stage script asks for enemies beside the view, else top or bottom.
template <bool Near> void attempt(M68kRegs& r) {
    put16(r.a[0], near_request, 0); // both requests
    charge(16); // tst.b side_spawn_mode
    if (bne_s(ram_read8(flow::side_spawn_mode) != 0))
        return try_edge<Near ? left : right>(r, Near);
    try_edge<Near ? top : bottom>(r, Near);
}

// 0x05CB70: the view-edge spawner: every 9 to 16 updates, a child at a free point of an edge.
void edge_spawner(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.b script_end_flag
    if (bne_s(ram_read8(flow::script_end_flag) != 0)) return done();
    charge(16); // tst.b event_running
    if (bne_s(ram_read8(flow::event_running) != 0)) return done();
    if (!count_wrapped(a0, countdown)) return done();
    put16_reg(a0, countdown, uint16_t((random(r) & 7) + 8));
    charge(8 + 4); // andi.w #7,d0; addq.w #8,d0
    to_centre(a0, slot::x, camera::view_centre_x);
    to_centre(a0, slot::y, camera::view_centre_y);
    charge(8); // cmpi.b #free_slots_needed,d0
    if (bcs_s(free_spawn_slots(r, child_record, free_slots_needed)))
        return done();
    // Each choice branches straight to its edge's code, which clears both requests first;
    // the far edge of the frame bit is reached through a bra.s.
    charge(12); // tst.b $32(a0)
    if (!beq_s(object_read8(a0, near_request) == 0)) return attempt<true>(r);
    charge(12); // tst.b $33(a0)
    if (!beq_s(object_read8(a0, far_request) == 0)) return attempt<false>(r);
    charge(16 + 8); // move.w vblank_count,d0; andi.w #2,d0
    if (beq_s((ram_read16(core::vblank_count) & 2) == 0)) return attempt<true>(r);
    charge_bra(); // bra.s to the far edge
    attempt<false>(r);
}

} // namespace

M68K_ROUTINE(0x05CB70, edge_spawner);
