// The timed-event target 0x065842 and its companion 0x0659C8. The target places the companion,
// and while an event counts releases a pair every 33 updates and asks the companion to open;
// eight counted hits (class 2, heading 0x40-0xBF) destroy it and end the event in success.
// Afterwards, or once the event has ended, it swallows touches until it has 128. The
// companion opens in four frames, releases one object, closes and waits again.
#include "game/types/t05e384/t05e384.h"
#include "game/types/t062eb0/stage_local.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t target_state_table = 0x06582E;    // ROM, five longs by the state word
constexpr uint32_t companion_state_table = 0x0659AC; // ROM, seven longs by the state word

// Target fields.
constexpr uint32_t release_timer = 0x32; // word: reloaded with 32
constexpr uint32_t companion = 0x4C;     // long: the companion's slot
constexpr uint32_t swallowed = 0x50;     // word: touches swallowed while absorbing
constexpr uint32_t probe_result = 0x1F;  // byte of the hitter: set to 1 by a class-2 touch
// Companion fields.
constexpr uint32_t frame_timer = 0x30;  // word: reloaded with 2
constexpr uint32_t hold_timer = 0x32;   // word: 16 after opening, 32 after the release
constexpr uint32_t open_request = 0x4E; // word: non-zero asks the companion to open

constexpr uint16_t closed_code = 0x0FD8;
constexpr uint16_t open_code = 0x0FDB;

// The word at `field` of the companion (a stored slot address).
void companion_write16(uint32_t a0, uint32_t field, Imm16 v) {
    uint32_t c = get32(a0, companion); // movea.l $4C(a0),a1
    object_write16(c, field, v.value);
    charge(16); // move.w #v,field(a1)
}

// 0x065850: places the companion at a fixed point, clears the event's goal word and takes 7 hit
// points; a full pool tries again
void place_companion(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!register_steps::spawn_at(r, 0x3330, 0x0C00, 0x0450)) return done();
    object_write32(a0, companion, r.a[1]);
    charge(16); // move.l a1,$4C(a0)
    set_word(flow::event_goal_reached, 0);
    put8(a0, slot::hit_points, 7);
    set_state(a0, 4);
    done();
}

// 0x06587A: watch: while an event counts, releases a pair every 33 updates and asks the companion
// to open; counts hits of class 2 heading 0x40-0xBF, raising the colour-script trigger, and is
// destroyed after eight; absorbs once the event has ended
void watch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(8); // subi.w #896,d0; bmi.s
    if (bmi_s(int16_t(uint16_t(camera_y_word() - 896)) < 0)) return done();
    charge(8); // subi.w #256,d0; bpl.s
    if (!bpl_s(int16_t(uint16_t(ram_word(flow::event_tick) - 256)) >= 0)) {
        if (count_below_zero(a0, release_timer)) {
            put16(a0, release_timer, 32);
            spawn_record_untested(r, 0x3450);
            spawn_record_untested(r, 0x3460);
            companion_write16(a0, open_request, 0xFFFF);
        }
    }
    uint32_t p = partner(r);
    if (p != 0) {
        charge(16); // cmpi.b #2,6(a1); bne.s
        if (!bne_s(object_read8(p, slot::hit_class) != 2)) {
            put8(p, probe_result, 1);
            uint8_t h = uint8_t(get8(p, slot::heading) + 0x40);
            charge(8); // addi.b #$40,d0; bpl.s
            if (!bpl_s((h & 0x80) == 0)) {
                free_slot(p);
                sound(r, 0x62);
                uint32_t trigger = colour_script::colour_script_trigger;
                if (beq_s(ram_word(trigger) == 0)) {
                    set_word(trigger, 1);
                } else {
                    ram_write16(trigger, uint16_t(ram_read16(trigger) + 2));
                    charge(20); // addq.w #2,abs.l
                    charge_bra(); // bra.s past the first step to the spawn
                }
                spawn_record_untested(r, 0x3470);
                uint8_t hp = add8(a0, slot::hit_points, -1);
                if (!bpl_s(rt::tst_b(hp))) { // bpl.s
                    set_state(a0, 8);
                    return done();
                }
            }
        }
    }
    // tst.w event_seconds (ram_word's); bpl.s
    if (bpl_s(int16_t(ram_word(text::event_seconds)) >= 0)) return done();
    set_state(a0, 12);
    done();
}

// 0x06591A: destroyed: ends the event in success, spawns debris and a child and sends the companion
// to its end state
void destroyed(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_word(flow::event_goal_reached, 0xFFFF);
    spawn_record_untested(r, 0x2440);
    companion_write16(a0, slot::state, 24);
    companion_write16(a0, slot::sprite_code, 0x0AB8);
    set_state(a0, 12);
    spawn_record_untested(r, 0x3480);
    done();
}

// 0x065948: absorb: swallows touches until it has 128, then, after a finished event, spawns its
// remains and leaves the hit checks
void absorb(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = partner(r);
    if (p == 0) return done();
    charge(12); // cmpi.w #$194,(a1); beq.s
    if (beq_s(object_read16(p, slot::handler_id) == 0x0194)) return done();
    free_slot(p);
    uint16_t n = add16(a0, swallowed, 1);
    charge(12 + 8); // move.w $50(a0),d0; subi.w #128,d0; bpl.s
    if (!bpl_s(int16_t(uint16_t(n - 128)) >= 0)) {
        sound(r, 0x62);
        return done();
    }
    set_state(a0, 16);
    if (beq_s(ram_word(flow::event_finished) == 0)) return done();
    if (!spawn(r, 0x2730)) return done();
    set_bits(r.a[1], slot::flags, slot_flag::probe_grid);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    if (!spawn(r, 0x25D0)) return done();
    uint32_t b = r.a[1];
    add16(b, slot::y, 40);
    put16(b, spawned_param_1, 40);
    put16(b, spawned_param_2, 76);
    done();
}

// 0x0659D6: companion set-up: in front, the open request cleared, the largest draw key
void companion_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_bits(a0, slot::sprite_attr, 0x40);
    put16(a0, open_request, 0);
    key_max(r, a0);
    set_state(a0, 4);
    done();
}

// 0x0659EA: companion wait: on an open request starts opening
void companion_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(get16(a0, open_request) == 0)) return done();
    put16(a0, frame_timer, 2);
    set_state(a0, 8);
    done();
}

// 0x0659FE, 0x065A54: opening and closing steps of the companion: a frame every third update
template <bool Open> void companion_frame_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, frame_timer)) return done();
    put16(a0, frame_timer, 2);
    int16_t code = int16_t(add16(a0, slot::sprite_code, Open ? 1 : -1));
    if (Open) {
        charge(16); // cmpi.w #limit,$26(a0); blt.s
        if (blt_s(code < int16_t(open_code))) return done();
        put16(a0, hold_timer, 16);
        set_state(a0, 12);
    } else {
        charge(16); // cmpi.w #limit,$26(a0); bgt.s
        if (bgt_s(code > int16_t(closed_code))) return done();
        put16(a0, open_request, 0);
        set_state(a0, 4);
    }
    done();
}

// 0x065A24: holds open, then releases one object and holds again
void companion_hold_and_release(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, hold_timer)) return done();
    put16(a0, hold_timer, 32);
    spawn_record_untested(r, 0x3400);
    set_state(a0, 16);
    done();
}

// 0x065A40: holds open, then starts closing
void companion_hold_open(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, hold_timer)) return done();
    put16(a0, frame_timer, 2);
    set_state(a0, 20);
    done();
}

const uint32_t target_addresses[] = {0x065850, 0x06587A, 0x06591A, 0x065948, 0x0659AA};
const M68kCallSet target_set = m68k_call_set(target_addresses);
const uint32_t companion_addresses[] = {0x0659D6, 0x0659EA, 0x0659FE, 0x065A24,
                                        0x065A40, 0x065A54, 0x065A78};
const M68kCallSet companion_set = m68k_call_set(companion_addresses);

} // namespace

// 0x065842: timed-event target handler: runs its state
void object_065842_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, slot::state, target_state_table, target_set);
    done();
}

// 0x0659C8: companion handler: runs its state
void object_0659C8_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, slot::state, companion_state_table, companion_set);
    done();
}

M68K_ROUTINE(0x065842, object_065842_update);
M68K_ROUTINE(0x0659C8, object_0659C8_update);
M68K_ROUTINE(0x065850, place_companion);
M68K_ROUTINE(0x06587A, watch);
M68K_ROUTINE(0x06591A, destroyed);
M68K_ROUTINE(0x065948, absorb);
M68K_ROUTINE(0x0659D6, companion_setup);
M68K_ROUTINE(0x0659EA, companion_wait);
M68K_ROUTINE(0x0659FE, companion_frame_step<true>);
M68K_ROUTINE(0x065A24, companion_hold_and_release);
M68K_ROUTINE(0x065A40, companion_hold_open);
M68K_ROUTINE(0x065A54, companion_frame_step<false>);
