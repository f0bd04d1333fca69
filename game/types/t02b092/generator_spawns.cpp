// The generator's spawning states: the replacement by a mover, the pair spawners and the nine
// group spawners that release enemies in bursts every 65 runs.
#include "game/routine.h"
#include "game/objects/call_steps.h"
#include "game/objects/field_steps.h"
#include "game/objects/objects.h"
#include "game/objects/register_steps.h"
#include "game/playfield/playfield.h"
#include "game/types/t02b092/generator_local.h"

using namespace rt;
using namespace enemy_generator;

namespace {

// Fields of the mover (type 0x02DF28) that record 0x29E0 makes.
constexpr uint32_t mover_state = 0x30;  // word: its placement state
constexpr uint32_t burst_select = 0x37; // byte

// movea.l $40(a0),a1; move.b $44(a1),d0: the high byte of the linked object's published word.
uint8_t link_byte(M68kRegs& r) {
    r.a[1] = object_read32(r.a[0], slot::link);
    uint8_t b = object_read8(r.a[1], slot::published_state);
    r.d[0] = set_low_byte(r.d[0], b);
    charge(16 + 12); // movea.l $40(a0),a1; move.b $44(a1),d0
    return b;
}

// 0x02C6BC: hands the state and the turret count to one mover, then frees itself.
void generator_replace_with_child(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const Flags waiting = rt::tst_w(object_read16(a0, place_timer));
    charge(12); // tst.w $30(a0); bne.s
    if (bne_s(waiting) || !spawn_record(r, 0x29E0)) return cycle_charge_return();
    uint16_t s = uint16_t(object_read16(a0, slot::state) - 0xF0);
    object_write16(r.a[1], mover_state, s);
    uint8_t turrets = ram_read8(turret_count) & 3;
    object_write8(r.a[1], burst_select, turrets);
    r.d[0] = set_low_byte(r.d[0], turrets);
    charge(12 + 8 + 12); // move.w $20(a0),d0; subi.w #$F0,d0; move.w d0,$30(a1)
    charge(16 + 8 + 12); // move.b turret_count,d0; andi.b #3,d0; move.b d0,$37(a1)
    field_steps::free_slot(a0);
    cycle_charge_return();
}

// The pair spawners: next state, hold count 1, two linked children 64 pixels apart in y.
template <uint16_t Next, uint16_t ChildState> void generator_spawn_pair(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::cull_margin, 0x60);
    object_write16(a0, slot::state, Next);
    object_write16(a0, hold_count, 1);
    charge(16 + 16 + 16); // move.b #$60,$15(a0); move.w #next,$20(a0); move.w #1,$32(a0)
    if (!spawn_record_in_state(r, 0x29D0, ChildState)) return cycle_charge_return();
    object_write32(r.a[1], slot::link, a0);
    charge(16); // move.l a0,$40(a1)
    uint32_t z = 0;
    r.d[0] = set_low_word(r.d[0], 0x29D0);
    r.d[2] = 0;
    r.d[3] = 64;
    charge(8 + 4 + 4); // move.w #$29D0,d0; moveq #0,d2; moveq #64,d3
    charge_jsr_abs_l();
    spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], a0, r.a[1], r.a[2], r.a[3], z);
    if (!beq_s(rt::z_word(z))) {
        object_write16(r.a[1], slot::state, ChildState);
        object_write32(r.a[1], slot::link, a0);
        charge(16 + 16); // move.w #state,$20(a1); move.l a0,$40(a1)
    }
    cycle_charge_return();
}

// A group member's records and states, some computed from the spawner's own state S.
enum class Gate { none, big_enemy, clear };
enum class ExtraEnd { none, structure_ready, group_end };
enum class Second { by_link_byte, always, by_bit_0, by_bit_1 };

// A member's value as a function of the spawner's state S. With `charged` (a member with
// formulas) it is computed into d0 and charges its instructions; otherwise it is an immediate
// of the spawn or state store that uses it.
using Formula = uint16_t (*)(uint16_t s, bool charged);

struct Member {
    bool formulas; // records and states computed from S (else fixed immediates)
    Gate gate;
    uint16_t check_record;
    uint8_t limit;
    ExtraEnd extra;
    bool free_on_failure;
    Formula end_record;
    Formula end_state;
    uint16_t first_state_fixed;
    Formula first_state;
    Second second;
    // The record and state taken when the link byte (or bit) is set, and when it is clear.
    Formula set_record;
    Formula set_state;
    Formula clear_record;
    Formula clear_state;
};

// The record step of the computed members: the low byte shifted left by 2 within the byte.
constexpr uint16_t record_step(uint16_t v) { return uint16_t((v & 0xFF00) + ((v << 2) & 0xFF)); }

// A member's value computed into d0 (a member with formulas): its formula's instructions.
uint16_t computed(M68kRegs& r, Formula f, uint16_t s) {
    uint16_t v = f(s, true);
    r.d[0] = set_low_word(r.d[0], v);
    return v;
}

// The state of the new slot in a1: move.w d0,$20(a1) after its formula, or move.w #state,$20(a1)
// with the fixed value of a member without formulas as its immediate.
template <const Member& M, Formula F> void store_state(M68kRegs& r, uint16_t s) {
    if constexpr (M.formulas) {
        object_write16(r.a[1], slot::state, computed(r, F, s));
        charge(12); // move.w d0,$20(a1)
    } else {
        constexpr Imm16 state = F(0, false);
        object_write16(r.a[1], slot::state, state.value);
        charge(16); // move.w #state,$20(a1)
    }
}

// The member's record into d0 (computed with formulas, else move.w #record,d0) and jsr
// spawn_child_object: the Z word the spawn leaves (set when no slot came).
template <const Member& M, Formula Record> uint32_t member_call(M68kRegs& r, uint16_t s) {
    if constexpr (M.formulas) {
        computed(r, Record, s);
    } else {
        constexpr Imm16 record = Record(0, false);
        r.d[0] = set_low_word(r.d[0], record.value);
        charge(8); // move.w #record,d0
    }
    uint32_t z = 0;
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return z;
}

// A spawn of the member's record in the given state: beq.s past the state's write; true when a
// slot came.
template <const Member& M, Formula Record, Formula State>
    requires(State != nullptr)
[[nodiscard]] bool spawn_member(M68kRegs& r, uint16_t s) {
    if (beq_s(rt::z_word(member_call<M, Record>(r, s)))) return false; // beq.s
    store_state<M, State>(r, s);
    return true;
}

// A spawn of the member's record in the record's own state: no branch after the call, nothing
// after it depends on the spawn.
template <const Member& M, Formula Record, Formula State>
    requires(State == nullptr)
void spawn_member(M68kRegs& r, uint16_t s) {
    member_call<M, Record>(r, s);
}

// The member's spawn where nothing after it depends on the spawn: the state's write skipped
// when no slot came (its beq.s), or no branch at all in the record's own state.
template <const Member& M, Formula Record, Formula State>
void spawn_member_and_go_on(M68kRegs& r, uint16_t s) {
    if constexpr (State != nullptr) {
        // Its beq.s skips only the state's write: both ways go on here.
        if (spawn_member<M, Record, State>(r, s)) return;
    } else {
        spawn_member<M, Record, State>(r, s);
    }
}

// The end: the end record, then the slot freed.
template <const Member& M> void group_end(M68kRegs& r, uint16_t s) {
    constexpr const Member& m = M;
    if constexpr (m.free_on_failure) {
        if (!spawn_member<M, M.end_record, M.end_state>(r, s)) {
            call_free_current_object(r);
            return cycle_charge_return();
        }
    } else {
        spawn_member_and_go_on<M, M.end_record, M.end_state>(r, s);
    }
    field_steps::free_slot(r.a[0]);
    cycle_charge_return();
}

template <const Member& M> void group_spawn(M68kRegs& r) {
    constexpr const Member& m = M;
    uint32_t a0 = r.a[0];
    uint16_t s = object_read16(a0, slot::state);
    switch (m.gate) {
    case Gate::none:
        break;
    case Gate::big_enemy: {
        charge(20); // cmpi.b #15,big_enemy_hit_points
        if (bcs_w(cmp_b(ram_read8(big_enemy_hit_points), 15))) return group_end<M>(r, s);
        break;
    }
    case Gate::clear:
        if (freed_by_clear(r)) return cycle_charge_return();
        break;
    }
    uint16_t t = object_read16(a0, group_timer);
    object_write16(a0, group_timer, uint16_t(t - 1));
    charge(16); // subq.w #1,$36(a0)
    if (bcc_s(t >= 1)) return cycle_charge_return(); // bcc.s
    object_write16(a0, group_timer, 64);
    object_write8(a0, slot::cull_margin, 0x60);
    charge(16 + 16); // move.w #64,$36(a0); move.b #$60,$15(a0)
    r.d[0] = set_low_word(r.d[0], m.check_record);
    charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    count_free_spawn_slots(r.d[0], r.a[2], r.a[3]);
    charge(8); // cmpi.b #limit,d0
    if (bcs_s(rt::lo_b(r.d[0], m.limit))) return cycle_charge_return(); // bcs.s
    if (m.extra != ExtraEnd::none) {
        uint32_t flag = m.extra == ExtraEnd::structure_ready ? structure_ready : group_end_flag;
        charge(16); // tst.b flag
        if (bne_w(tst_b(ram_read8(flag)))) return group_end<M>(r, s); // bne.w end
    }
    uint8_t b = object_read8(a0, group_bursts);
    object_write8(a0, group_bursts, uint8_t(b - 1));
    charge(16); // subq.b #1,$11(a0)
    if (bcs_w(b < 1)) return group_end<M>(r, s); // bcs.w end
    if (!spawn_record(r, 0x29C0)) return cycle_charge_return();
    if constexpr (M.first_state != nullptr) {
        store_state<M, M.first_state>(r, s);
    } else {
        object_write16(r.a[1], slot::state, m.first_state_fixed);
        charge(16); // move.w #state,$20(a1)
    }
    bool set = true;
    switch (m.second) {
    case Second::always:
        break;
    case Second::by_link_byte:
        set = !beq_s(rt::tst_b(link_byte(r))); // beq.s
        break;
    case Second::by_bit_0:
    case Second::by_bit_1: {
        uint8_t bit = m.second == Second::by_bit_0 ? 0x01 : 0x02;
        r.a[1] = object_read32(a0, slot::link);
        const ZFlag tested = rt::btst_flag(object_read8(r.a[1], slot::published_state) & bit);
        charge(16 + 16); // movea.l $40(a0),a1; btst #n,$44(a1)
        set = !beq_s(tested); // beq.s
        break;
    }
    }
    if constexpr (M.second == Second::always) {
        spawn_member_and_go_on<M, M.set_record, M.set_state>(r, s);
    } else if (set) {
        spawn_member_and_go_on<M, M.set_record, M.set_state>(r, s);
    } else {
        spawn_member_and_go_on<M, M.clear_record, M.clear_state>(r, s);
    }
    cycle_charge_return();
}

// Fixed values as formulas of S.
template <uint16_t V> constexpr uint16_t fixed(uint16_t, bool charged) {
    if (charged) charge(8); // move.w #value,d0
    return V;
}

constexpr Member member_02D546 = {
    false, Gate::none, 0x2C50, 14, ExtraEnd::none, false, fixed<0x3380>, nullptr, 12, nullptr,
    Second::by_link_byte, fixed<0x30C0>, fixed<0x10C>, fixed<0x2880>, nullptr};
constexpr Member member_02D5B6 = {
    false, Gate::none, 0x2C50, 14, ExtraEnd::none, false, fixed<0x3390>, nullptr, 16, nullptr,
    Second::by_link_byte, fixed<0x30C0>, fixed<0x110>, fixed<0x2890>, nullptr};
constexpr Member member_02D626 = {
    false, Gate::big_enemy, 0x30C0, 5, ExtraEnd::structure_ready, true, fixed<0x3380>, fixed<0x28>,
    0x24, nullptr, Second::always, fixed<0x30C0>, fixed<0x114>, nullptr, nullptr};
constexpr Member member_02D6A0 = {
    false, Gate::big_enemy, 0x30C0, 5, ExtraEnd::structure_ready, true, fixed<0x3390>, fixed<0x2C>,
    0x28, nullptr, Second::always, fixed<0x30C0>, fixed<0x118>, nullptr, nullptr};

uint16_t end_record_71A(uint16_t s, bool charged) {
    if (charged) charge(12 + 8 + 10); // move.w $20(a0),d0; addi.w #$BE0,d0; lsl.w #2,d0
    return uint16_t((s + 0x0BE0) << 2);
}
uint16_t end_state_71A(uint16_t s, bool charged) {
    if (charged) charge(12 + 8); // move.w $20(a0),d0; subi.w #$E8,d0
    return uint16_t(s - 0x100 + 0x18);
}
uint16_t first_state_71A(uint16_t s, bool charged) {
    if (charged) charge(12 + 8); // move.w $20(a0),d0; subi.w #$EC,d0
    return uint16_t(s - 0xEC);
}
uint16_t set_state_71A(uint16_t s, bool charged) {
    if (charged) charge(12 + 4); // move.w $20(a0),d0; addq.w #8,d0
    return uint16_t(s + 8);
}
uint16_t clear_record_71A(uint16_t s, bool charged) {
    // move.w $20(a0),d0; subi.w #$100,d0; lsl.b #2,d0; addi.w #$2880,d0
    if (charged) charge(12 + 8 + 10 + 8);
    return uint16_t(0x2880 + record_step(uint16_t(s - 0x100)));
}
constexpr Member member_02D71A = {
    true, Gate::clear, 0x2C50, 9, ExtraEnd::none, true, end_record_71A, end_state_71A, 0,
    first_state_71A, Second::by_link_byte, fixed<0x2C50>, set_state_71A, clear_record_71A,
    nullptr};

uint16_t end_record_7C8(uint16_t s, bool charged) {
    if (charged) charge(12 + 8 + 10); // move.w $20(a0),d0; addi.w #$BB0,d0; lsl.w #2,d0
    return uint16_t((s + 0x0BB0) << 2);
}
uint16_t end_state_7C8(uint16_t s, bool charged) {
    if (charged) charge(12 + 8); // move.w $20(a0),d0; subi.w #$110,d0
    return uint16_t(s - 0x130 + 0x20);
}
uint16_t first_state_7C8(uint16_t s, bool charged) {
    if (charged) charge(12 + 8); // move.w $20(a0),d0; subi.w #$114,d0
    return uint16_t(s - 0x114);
}
uint16_t set_record_7C8(uint16_t s, bool charged) {
    // move.w $20(a0),d0; subi.w #$130,d0; lsl.b #2,d0; addi.w #$2880,d0
    if (charged) charge(12 + 8 + 10 + 8);
    return uint16_t(0x2880 + record_step(uint16_t(s - 0x130)));
}
uint16_t clear_state_7C8(uint16_t s, bool charged) {
    if (charged) charge(12 + 8); // move.w $20(a0),d0; subi.w #$20,d0
    return uint16_t(s - 0x20);
}
constexpr Member member_02D7C8 = {
    true, Gate::none, 0x2C50, 9, ExtraEnd::group_end, true, end_record_7C8, end_state_7C8, 0,
    first_state_7C8, Second::by_bit_0, set_record_7C8, nullptr, fixed<0x2C50>, clear_state_7C8};
constexpr Member member_02D878 = {
    true, Gate::none, 0x2C50, 9, ExtraEnd::group_end, true, end_record_7C8, end_state_7C8, 0,
    first_state_7C8, Second::by_bit_1, set_record_7C8, nullptr, fixed<0x2C50>, clear_state_7C8};

// The group spawners differ only in the records, states and limits of their Member rows, as
// the program's copies differ in their immediates.

// 0x02D546: each burst an enemy in state 12, then record 0x30C0 in state 0x10C or record
// 0x2880 by the link byte; after the last burst record 0x3380, and the slot is freed
void generator_group_spawn_02D546(M68kRegs& r) { group_spawn<member_02D546>(r); }
// 0x02D5B6: the same with states 16 and 0x110, record 0x2890 and end record 0x3390
void generator_group_spawn_02D5B6(M68kRegs& r) { group_spawn<member_02D5B6>(r); }
// 0x02D626: each burst an enemy in state 0x24 and record 0x30C0 in state 0x114; the big
// enemy's hit points below 15 or structure_ready end it with record 0x3380 in state 0x28
void generator_group_spawn_02D626(M68kRegs& r) { group_spawn<member_02D626>(r); }
// 0x02D6A0: the same with states 0x28 and 0x118, ending with record 0x3390 in state 0x2C
void generator_group_spawn_02D6A0(M68kRegs& r) { group_spawn<member_02D6A0>(r); }
// 0x02D71A: records and states computed from the spawner's own state, the second spawn chosen
// by the link byte; a clear frees it
void generator_group_spawn_02D71A(M68kRegs& r) { group_spawn<member_02D71A>(r); }
// 0x02D7C8: records and states computed from the spawner's own state, the second spawn chosen
// by bit 0 of the link byte; group_end_flag ends it
void generator_group_spawn_02D7C8(M68kRegs& r) { group_spawn<member_02D7C8>(r); }
// 0x02D878: the same choosing by bit 1 of the link byte
void generator_group_spawn_02D878(M68kRegs& r) { group_spawn<member_02D878>(r); }

// The two members that spawn the burst first and count afterwards.
template <uint16_t Plain, uint16_t Linked, uint16_t FirstState, uint16_t Last>
void group_spawn_counting_after(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(20); // cmpi.w #1184,camera_y
    if (bcc_s(ram_read16(camera::camera_y) >= 1184)) { // bcc.s
        call_free_current_object(r);
        return cycle_charge_return();
    }
    uint16_t t = object_read16(a0, group_timer);
    object_write16(a0, group_timer, uint16_t(t - 1));
    charge(16); // subq.w #1,$36(a0)
    if (bcc_s(t >= 1)) return cycle_charge_return(); // bcc.s
    object_write16(a0, group_timer, 64);
    charge(16); // move.w #64,$36(a0)
    r.d[0] = set_low_word(r.d[0], 0x2870);
    charge(8); // move.w #$2870,d0
    charge_jsr_abs_l();
    count_free_spawn_slots(r.d[0], r.a[2], r.a[3]);
    charge(8); // cmpi.b #9,d0
    if (bcs_s(rt::lo_b(r.d[0], 9))) return cycle_charge_return();
    // The linked record's load follows the branch and jumps past the plain one to the call
    // with bra.s, the form of the family's other two-way loads.
    uint16_t record = Plain;
    if (!beq_s(rt::tst_b(link_byte(r)))) { // beq.s
        record = Linked;
        charge(8); // move.w #Linked,d0
        charge_bra(); // bra.s past the plain record's load
    } else {
        charge(8); // move.w #Plain,d0
    }
    if (register_steps::spawn_in_d0(r, record) == 0) return cycle_charge_return();
    if (!spawn_record_in_state(r, 0x29C0, FirstState)) return cycle_charge_return();
    uint8_t b = object_read8(a0, group_bursts);
    object_write8(a0, group_bursts, uint8_t(b - 1));
    charge(16); // subq.b #1,$11(a0)
    if (bcc_s(b >= 1)) return cycle_charge_return(); // bcc.s
    spawn_record_untested(r, Last);
    field_steps::free_slot(a0);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02C6BC, generator_replace_with_child);
M68K_ROUTINE(0x02C8B4, (generator_spawn_pair<0x94, 4>));
M68K_ROUTINE(0x02CA10, (generator_spawn_pair<0xA4, 8>));
M68K_ROUTINE(0x02CB90, (generator_spawn_pair<0xB4, 12>));
M68K_ROUTINE(0x02D546, generator_group_spawn_02D546);
M68K_ROUTINE(0x02D5B6, generator_group_spawn_02D5B6);
M68K_ROUTINE(0x02D626, generator_group_spawn_02D626);
M68K_ROUTINE(0x02D6A0, generator_group_spawn_02D6A0);
M68K_ROUTINE(0x02D71A, generator_group_spawn_02D71A);
M68K_ROUTINE(0x02D7C8, generator_group_spawn_02D7C8);
M68K_ROUTINE(0x02D878, generator_group_spawn_02D878);
M68K_ROUTINE(0x02D968, (group_spawn_counting_after<0x2930, 0x2880, 0x1C, 0x28B0>));
M68K_ROUTINE(0x02D9D2, (group_spawn_counting_after<0x2940, 0x2890, 0x20, 0x28C0>));
