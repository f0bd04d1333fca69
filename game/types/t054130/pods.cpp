// The pods of the stage objects 0x054130: stationary objects that react to every hit with an
// animation burst throwing off children and fall to their hit points plus one hits; the
// countdown pods among them stop the stage countdown when destroyed (two of them also count
// toward destroyed_piece_count), and the timed one blows itself up once the countdown has run
// out. Also the delayed self-removal that follows them.
#include <utility>

#include "game/objects/runners.h"
#include "game/types/t004302/t004302.h"
#include "game/types/t054130/local.h"

using namespace rt;
using namespace t054130_steps;

namespace {

constexpr uint32_t reaction_timer = 0x30; // word: 0 idle, else 1-31
constexpr uint32_t child_word_48 = 0x48;  // word of a thrown-off child, read by its own type

enum class Setup { plain, flagged, palette };

// The pod set-ups: hit class 0x0F, the next state, the draw key from y, then the extra step.
template <Setup Kind, uint16_t Group = 0> void setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::hit_class, 0x0F);
    if (Kind == Setup::flagged) set_bits(a0, slot::spawn_param, 0x80);
    add_state_byte(a0, 4);
    key_from_y(r, a0);
    if (Kind == Setup::palette) palette_lo(r, Group);
    done();
}

// pod_054130_react_1 / _2: the burst while the reaction timer runs.
template <uint32_t List, uint16_t ChildWait> void react(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(get16(a0, reaction_timer) == 0)) {
        put16(a0, slot::flash_code, 0);
        return done();
    }
    if (bne_s(step_burst(r, reaction_timer, List))) return done();
    if (spawn(r, 0x2590)) {
        uint32_t a1 = r.a[1];
        put16(a1, child_word_48, 32);
        add16(a1, slot::y, 32);
        put16(a1, slot::hit_cooldown, ChildWait);
    }
    done();
}

enum class Pod { scoring, cancel_counted, cancel, timed };

// The pod hit states: the reaction, the cooldown, any partner counts, n + 1 hits.
template <Pod Kind, int Reaction> void take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    auto destroyed = [&](rt::Imm16 record) {
        spawn_record_untested(r, record);
        put16(a0, slot::hit_cooldown, 7);
        add_state_byte(a0, 4);
        put16(a0, slot::flash_code, 0);
        done();
    };
    if (Kind == Pod::timed) {
        rt::charge(16); // tst.w countdown_expired_flag
        if (!beq_s(rt::read16(flow::countdown_expired_flag) == 0))
            return destroyed(0x2740);
    }
    charge_bsr_w();
    if (Reaction == 1) react<0x054BF6, 12>(r);
    else react<0x054CE4, 20>(r);
    if (!count_wrapped(a0, slot::hit_cooldown)) {
        register_steps::random_count(r, reaction_timer);
        return done();
    }
    put16(a0, slot::hit_cooldown, 0);
    if (partner(r) == 0) return done();
    if (Kind == Pod::scoring) {
        sound(r, 0x40);
        pay(r);
    }
    put16(a0, slot::hit_cooldown, 7);
    if (!bcs_s(lose_point(a0))) {
        register_steps::random_count(r, reaction_timer);
        return done();
    }
    if (Kind == Pod::scoring) return destroyed(0x2720);
    rt::store_word(flow::countdown_cancel_flag, 0xFFFF);
    if (Kind == Pod::cancel_counted) {
        uint32_t count = family_004302::destroyed_piece_count;
        rt::write16(count, uint16_t(rt::read16(count) + 1));
        rt::charge(20); // addq.w #1,destroyed_piece_count
    }
    destroyed(0x2740);
}

// 0x0549C8: object_054130_free_after_delay: the slot is freed once the cooldown word has run out.
void free_after_delay(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    key_max(r, a0);
    free_slot(a0);
    done();
}

} // namespace

M68K_ROUTINE(0x054B40, setup<Setup::plain>);
M68K_ROUTINE(0x054C28, setup<Setup::flagged>);
M68K_ROUTINE(0x054950, (setup<Setup::palette, 0x4004>));
M68K_ROUTINE(0x0549D8, (setup<Setup::palette, 0x4001>));
M68K_ROUTINE(0x054A60, (setup<Setup::palette, 0x000D>));
M68K_ROUTINE(0x054B52, (take_hit<Pod::scoring, 1>));
M68K_ROUTINE(0x054C40, (take_hit<Pod::scoring, 2>));
M68K_ROUTINE(0x05496A, (take_hit<Pod::cancel_counted, 1>));
M68K_ROUTINE(0x0549F2, (take_hit<Pod::cancel_counted, 2>));
M68K_ROUTINE(0x054A7A, (take_hit<Pod::timed, 2>));
M68K_ROUTINE(0x0549C8, free_after_delay);
M68K_ROUTINE(0x054A50, free_after_delay);
M68K_ROUTINE(0x054C18, free_after_delay);
M68K_ROUTINE(0x054D06, free_after_delay);
