// The handlers of the stage objects 0x054130, the column 0x05789C and the ease-and-release
// objects 0x058428: each runs the routine that its ROM state table names for the object's
// state (the ease-and-release objects then take their draw key from y), and the few routines
// short enough to live with them.
#include "game/objects/runners.h"
#include "game/types/t054130/local.h"

using namespace rt;
using namespace t054130_steps;

namespace {

constexpr uint32_t stage_state_table = 0x05414A;  // ROM, 44 longs by the state byte
constexpr uint32_t column_state_table = 0x0578AC; // ROM, at most 88 longs by the state word
constexpr uint32_t ease_state_table = 0x05843E;   // ROM, at most 24 longs by the state byte

const uint32_t stage_addresses[] = {
    0x004BFC, 0x054148, 0x0541FA, 0x054226, 0x0542D8, 0x0542F4, 0x054326, 0x05437C,
    0x05449C, 0x0544F6, 0x05451A, 0x054592, 0x05459A, 0x0545E8, 0x054708, 0x054762,
    0x054782, 0x054802, 0x054858, 0x05489A, 0x0548C4, 0x0548E2, 0x054950, 0x05496A,
    0x0549C8, 0x0549D8, 0x0549F2, 0x054A50, 0x054A60, 0x054A7A, 0x054ADA, 0x054B40,
    0x054B52, 0x054C18, 0x054C28, 0x054C40, 0x054D06};
static_assert(sizeof stage_addresses / sizeof stage_addresses[0] == 37);
const M68kCallSet stage_set = {stage_addresses, 37};

const uint32_t column_addresses[] = {
    0x004BFC, 0x057A0C, 0x057A0E, 0x057A3E, 0x057A72, 0x057AA8, 0x057AD2, 0x057AF2, 0x057B12,
    0x057B26, 0x057B46, 0x057B62, 0x057B94, 0x057BCA, 0x057BF4, 0x057C16, 0x057C36, 0x057C4A,
    0x057C5E, 0x057C74, 0x057C8E, 0x057C90, 0x057D64, 0x057E7A, 0x057EFA, 0x057F78, 0x0580E4,
    0x058118, 0x058150, 0x058188, 0x0581C0, 0x0581CC, 0x0581E4, 0x0581F0, 0x058204, 0x058210,
    0x058224, 0x058230, 0x058244, 0x058270, 0x0582A4, 0x0582DC, 0x0582E8, 0x058300, 0x05830C,
    0x058320, 0x05834C, 0x058380, 0x0583B8, 0x0583C4, 0x0583DC, 0x0583E8, 0x0583FC};
static_assert(sizeof column_addresses / sizeof column_addresses[0] == 53);
const M68kCallSet column_set = {column_addresses, 53};

const uint32_t ease_addresses[] = {0x004BFC, 0x05849E, 0x0584A0, 0x05850C, 0x0585A4,
                                   0x0585CE, 0x0585EC, 0x058650, 0x05866C, 0x05868A,
                                   0x0586EE, 0x058716, 0x058764, 0x058818};
static_assert(sizeof ease_addresses / sizeof ease_addresses[0] == 14);
const M68kCallSet ease_set = {ease_addresses, 14};

// 0x054592: object_054130_set_cull_margin: the cull margin byte := 0x80; no state change.
void set_cull_margin(M68kRegs& r) {
    put8(r.a[0], slot::cull_margin, 0x80);
    done();
}

// 0x0581C0: structure_05789C_advance_frame (eight copies): the next sprite frame, 20 entries on.
void advance_frame(M68kRegs& r) {
    add16(r.a[0], slot::sprite_code, 1);
    add_state(r.a[0], 0x50);
    done();
}

} // namespace

// 0x054130: stage objects: runs the routine of their state table for the object's state byte
void object_054130_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch_byte(r, stage_state_table, stage_set);
    done();
}

// 0x05789C: column structure: runs the routine of its state table for the object's state
void structure_05789C_update(uint32_t& a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, column_state_table, column_set);
    a0 = r.a[0];
    done();
}

// 0x058428: ease-and-release objects: run the routine of their state table for the object's
// state byte, then take the draw key from y
void ease_release_058428_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch_byte(r, ease_state_table, ease_set);
    key_from_y(r, a0);
    done();
}

M68K_ROUTINE(0x054130, object_054130_update);
M68K_ROUTINE(0x05789C, structure_05789C_update);
M68K_ROUTINE(0x058428, ease_release_058428_update);
M68K_ROUTINE(0x054592, set_cull_margin);
M68K_ROUTINE(0x0581C0, advance_frame);
M68K_ROUTINE(0x0581E4, advance_frame);
M68K_ROUTINE(0x058204, advance_frame);
M68K_ROUTINE(0x058224, advance_frame);
M68K_ROUTINE(0x0582DC, advance_frame);
M68K_ROUTINE(0x058300, advance_frame);
M68K_ROUTINE(0x0583B8, advance_frame);
M68K_ROUTINE(0x0583DC, advance_frame);
