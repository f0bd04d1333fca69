// The burst effect object: one state routine a frame through its ROM state table, then the
// draw key cleared. A burst plays its sound, makes its children, restarts the animation and
// moves the state on by 0x40, and the routine of the new state runs at once in the same frame;
// the animation routines play one list through and free the slot at its end.
//
// The chain of a burst and the routine it selects (which may be a burst again) runs as a loop:
// each burst is charged as the call of the next routine and, once the last one has returned,
// its own return, so the native stack stays flat however long the table chains.
#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/types/t0262a0/local.h"
#include "game/types/t0262a0/t0262a0.h"

using namespace rt;
using namespace t0262a0_steps;

namespace {

constexpr uint32_t state_table = 0x02668C;   // ROM longs by state
constexpr uint32_t heading_lists = 0x02673E; // ROM longs by 8-way heading

// Every state routine of the type, sorted ascending.
const uint32_t burst_state_addresses[] = {
    0x026718, 0x0267AE, 0x0267BA, 0x0267DA, 0x026800, 0x026826, 0x02684C, 0x02686A, 0x026888,
    0x0268A6, 0x0268CC, 0x0268F2, 0x026918, 0x02691E, 0x02693E, 0x026944, 0x026964, 0x02696A,
    0x02698A, 0x0269C0, 0x0269E8, 0x026A10, 0x026A38, 0x026A6C, 0x026AA8, 0x026ADC,
};
static_assert(sizeof burst_state_addresses / sizeof burst_state_addresses[0] == 26);
const M68kCallSet burst_state_set = {burst_state_addresses, 26};

// A burst entry: its sound (0 for none), the record of its children and how many it makes.
struct Burst {
    uint32_t address;
    Imm8 sound;
    Imm16 record;
    uint8_t children;
};
constexpr Burst bursts[16] = {
    {0x0267DA, 0x34, 0x3AC0, 1}, {0x026800, 0x32, 0x3AC0, 1}, {0x026826, 0x31, 0x3AC0, 1},
    {0x02684C, 0x34, 0, 0},      {0x02686A, 0x32, 0, 0},      {0x026888, 0x31, 0, 0},
    {0x0268A6, 0x34, 0x2770, 1}, {0x0268CC, 0x32, 0x2770, 1}, {0x0268F2, 0x31, 0x2770, 1},
    {0x026918, 0x34, 0x2770, 1}, {0x02693E, 0x32, 0x2770, 1}, {0x026964, 0x31, 0x2770, 1},
    {0x02691E, 0, 0x2770, 1},    {0x026944, 0, 0x2770, 1},    {0x02696A, 0, 0x2770, 1},
    {0x02698A, 0x34, 0x2770, 3},
};

// The burst's own work, up to the state advance: a routine per entry, its sound and record
// immediates of its own.
template <std::size_t n>
void burst_body(M68kRegs& r) {
    constexpr const Burst& b = bursts[n];
    uint32_t a0 = r.a[0];
    if (b.sound.value) sound(r, b.sound);
    for (uint32_t i = 0; i < b.children; ++i) {
        r.d[0] = set_low_word(r.d[0], b.record.value);
        charge(8); // move.w #record,d0
        uint32_t z = 0;
        charge_jsr_abs_l();
        spawn_child_object(r.d[0], r.d[1], a0, r.a[1], r.a[2], r.a[3], z);
    }
    object_write16(a0, slot::anim_timer, 0);
    charge(16); // clr.w $4E(a0)
    add_state(a0, 0x40);
}

using BurstBody = void (*)(M68kRegs&);
template <std::size_t... i>
constexpr std::array<BurstBody, sizeof...(i)> burst_bodies_of(std::index_sequence<i...>) {
    return {&burst_body<i>...};
}
constexpr auto burst_bodies = burst_bodies_of(std::make_index_sequence<std::size(bursts)>{});

// The body of the burst entered at `address`, or null when it is no burst.
BurstBody find_burst(uint32_t address) {
    for (std::size_t i = 0; i < std::size(bursts); ++i)
        if (bursts[i].address == address) return burst_bodies[i];
    return nullptr;
}

// The routine of the object's state and, while that is a burst, the routine of its new state.
void run_state_chain(M68kRegs& r) {
    uint32_t chained = 0;
    for (;;) {
        uint32_t routine = state_routine(r, state_table);
        charge_jsr_ind();
        BurstBody body = find_burst(routine);
        if (!body) {
            m68k_call_known(burst_state_set, routine, r);
            break;
        }
        body(r);
        ++chained;
    }
    for (; chained; --chained) cycle_charge_return(); // each burst's own return
}

// 0x0267DA, 0x026800, 0x026826, 0x02684C, 0x02686A, 0x026888, 0x0268A6, 0x0268CC, 0x0268F2,
// 0x026918, 0x02691E, 0x02693E, 0x026944, 0x026964, 0x02696A, 0x02698A: a burst entered by its
// address: the same work, then its chain.
template <uint32_t Address> void object_026676_burst(M68kRegs& r) {
    find_burst(Address)(r);
    run_state_chain(r);
    cycle_charge_return();
}

// 0x0267AE: requests sound 0x31, then goes to the next state
void object_026676_sound_step(M68kRegs& r) {
    sound(r, 0x31);
    add_state(r.a[0], 4);
    cycle_charge_return();
}

// 0x026718: animates by the eighth of its heading with frame time 1, and frees the slot at the
// list's end
void object_026676_animate_by_heading(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t i = d8(object_read8(a0, slot::heading)) << 2;
    r.d[0] = i;
    r.a[1] = data32(heading_lists + i);
    // moveq #0,d0; move.b $25(a0),d0; addi.b #$10,d0; lsr.b #5,d0; lsl.w #2,d0; lea lists,a1;
    // movea.l 0(a1,d0.w),a1
    charge(4 + 12 + 8 + 16 + 10 + 12 + 18);
    if (!bne_s(animate(r, 1))) free_slot(a0); // bne.s keep: Z clear, the list goes on
    cycle_charge_return();
}

// 0x0267BA, 0x0269C0, 0x0269E8, 0x026A10, 0x026A38, 0x026A6C, 0x026AA8, 0x026ADC: plays its list
// once (one list per address), then frees the slot
template <uint32_t List> void object_026676_animate_once(M68kRegs& r) {
    r.a[1] = List;
    charge(12); // lea list,a1
    if (!bne_s(animate(r, 3))) free_slot(r.a[0]); // bne.s keep
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x026676, object_026676_update);

// 0x026676: handler of the burst: runs the routine of its state (and of its new state while that is
// a burst), then clears its draw key
void object_026676_update(M68kRegs& r) {
    run_state_chain(r);
    register_steps::key_clear(r);
    cycle_charge_return();
}

M68K_ROUTINE(0x026718, object_026676_animate_by_heading);
M68K_ROUTINE(0x0267AE, object_026676_sound_step);
M68K_ROUTINE(0x0267BA, object_026676_animate_once<0x0267CE>);
M68K_ROUTINE(0x0267DA, object_026676_burst<0x0267DA>);
M68K_ROUTINE(0x026800, object_026676_burst<0x026800>);
M68K_ROUTINE(0x026826, object_026676_burst<0x026826>);
M68K_ROUTINE(0x02684C, object_026676_burst<0x02684C>);
M68K_ROUTINE(0x02686A, object_026676_burst<0x02686A>);
M68K_ROUTINE(0x026888, object_026676_burst<0x026888>);
M68K_ROUTINE(0x0268A6, object_026676_burst<0x0268A6>);
M68K_ROUTINE(0x0268CC, object_026676_burst<0x0268CC>);
M68K_ROUTINE(0x0268F2, object_026676_burst<0x0268F2>);
M68K_ROUTINE(0x026918, object_026676_burst<0x026918>);
M68K_ROUTINE(0x02691E, object_026676_burst<0x02691E>);
M68K_ROUTINE(0x02693E, object_026676_burst<0x02693E>);
M68K_ROUTINE(0x026944, object_026676_burst<0x02691E>);
M68K_ROUTINE(0x026964, object_026676_burst<0x026964>);
M68K_ROUTINE(0x02696A, object_026676_burst<0x02691E>);
M68K_ROUTINE(0x02698A, object_026676_burst<0x02698A>);
M68K_ROUTINE(0x0269C0, object_026676_animate_once<0x0269D6>);
M68K_ROUTINE(0x0269E8, object_026676_animate_once<0x0269FE>);
M68K_ROUTINE(0x026A10, object_026676_animate_once<0x026A26>);
M68K_ROUTINE(0x026A38, object_026676_animate_once<0x026A4E>);
M68K_ROUTINE(0x026A6C, object_026676_animate_once<0x026A82>);
M68K_ROUTINE(0x026AA8, object_026676_animate_once<0x026ABE>);
M68K_ROUTINE(0x026ADC, object_026676_animate_once<0x026AF2>);
