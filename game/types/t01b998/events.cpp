// The timed events' shared steps: the handler frame, the countdown, the first-countdown burst,
// the seconds display requests and the reward paid to every player.
#include "game/routine.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/local.h"

using namespace rt;
using namespace timed_event;

namespace t01b998_steps {

void run_event(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    charge(16); // tst.w object_freeze; bne.s
    if (bne_s(ram_read16(core::object_freeze) != 0)) return cycle_charge_return();
    // move.w $40(a0),d0; lea table,a1; movea.l (a1,d0.w),a1; jmp (a1)
    register_steps::jump_offset(r, table, object_read16(r.a[0], event_state), set);
}

bool countdown_step() {
    uint16_t tick = uint16_t(ram_read16(event_tick) - 1);
    ram_write16(event_tick, tick);
    charge(20); // subq.w #1,event_tick
    if (!bpl_s(int16_t(tick) >= 0)) { // bpl.s
        store_word(event_tick, 58);
        ram_write16(text::event_seconds, uint16_t(ram_read16(text::event_seconds) - 1));
        charge(20); // subq.w #1,event_seconds
    }
    charge(16); // tst.w event_seconds; bmi.s
    return bmi_s(int16_t(ram_read16(text::event_seconds)) < 0);
}

bool first_countdown_burst_due(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(20); // cmpi.w #256,event_tick; bge.s
    if (bge_s(rt::ge_w(ram_read16(event_tick), 256))) return false;
    charge(16); // btst #7,2(a0); bne.s
    if (bne_s(rt::btst_flag(object_read8(a0, event_flags) & 0x80))) return false;
    set_bits(a0, event_flags, 0x80);
    return true;
}

void request_seconds_display() {
    ram_write16(text::hud_job_request, uint16_t(ram_read16(text::hud_job_request) | 0x10));
    charge(24); // ori.w #$10,hud_job_request
}

void decide_display() { store_word(text::hud_job_request, 0xD700); }

void pay_all_players(M68kRegs& r) {
    r.d[0] = 0x00050000;
    charge(12); // move.l #$50000,d0
    charge_jsr_abs_l();
    add_score_all_players(r.d[0]);
}

bool word_at_least(uint32_t address, Imm16 v) {
    charge(20); // cmpi.w #v,address; blt.s
    return !blt_s(rt::lt_w(ram_read16(address), v.value));
}

} // namespace t01b998_steps
