// The largest structure 0x0552D4: the handler, a jump to the state routine that the ROM state
// table names for the object's state word, its two empty states and the two damage steps of
// its pieces.
#include "game/objects/runners.h"
#include "game/types/t0552d4/local.h"

using namespace rt;
using namespace structure_0552D4;

namespace {

constexpr uint32_t state_table = 0x0552F6; // ROM longs by state

// Every routine the state table can name, sorted ascending.
const uint32_t state_addresses[] = {
    0x004BFC, 0x0552E4, 0x0552F4, 0x055616, 0x055762, 0x055768, 0x055782, 0x055922, 0x055960,
    0x055982, 0x05599E, 0x0559BA, 0x0559D6, 0x0559F2, 0x055A0E, 0x055A46, 0x055A5E, 0x055AD6,
    0x055B0A, 0x055B42, 0x055B84, 0x055B98, 0x055BB0, 0x055C70, 0x055CC0, 0x055CDA, 0x055CF4,
    0x055DA0, 0x055DC2, 0x055DE8, 0x055E0E, 0x055E2A, 0x055E42, 0x055E5A, 0x055E68, 0x055EBE,
    0x055EE0, 0x055F06, 0x055F20, 0x055F3A, 0x055F90, 0x055FB2, 0x055FD8, 0x055FF2, 0x05600C,
    0x056062, 0x056084, 0x0560AA, 0x0560C4, 0x0560DE, 0x056134, 0x056156, 0x05617C, 0x056196,
    0x0561B0, 0x0561C2, 0x056240, 0x05633C, 0x056362, 0x056382, 0x0563A2, 0x0563C2, 0x0563E2,
    0x056402, 0x056422, 0x056442, 0x05646E, 0x05656A, 0x056590, 0x0565B0, 0x0565D0, 0x0565F0,
    0x056610, 0x056630, 0x056650, 0x056670, 0x05669C, 0x056752, 0x05676E, 0x05678E, 0x0567AE,
    0x0567D2, 0x0567F6, 0x05681A, 0x056892, 0x0568E2, 0x056930, 0x05697E, 0x056A34, 0x056A50,
    0x056A70, 0x056A90, 0x056AB4, 0x056AD8, 0x056AFC, 0x056B74, 0x056BC4, 0x056C12, 0x056C60,
    0x056DD4, 0x056E00, 0x056E34, 0x056E68, 0x056E8C, 0x056EB0, 0x056ED4, 0x056EE4, 0x056EE6,
    0x056F1A, 0x056F88, 0x056FAC, 0x056FD0, 0x056FE0, 0x057074, 0x0570BA, 0x057108, 0x057144,
    0x057192, 0x0571CE, 0x0571FA, 0x057234, 0x05726C, 0x0572BA, 0x0572F2, 0x057340, 0x057378,
    0x0573A4, 0x0573DE, 0x057464, 0x0574EA, 0x05754E, 0x0575A4, 0x0575BA, 0x0575D0, 0x0575EA,
    0x057604, 0x057630, 0x057686, 0x05769C, 0x0576B2, 0x0576CC, 0x0576E6, 0x057712, 0x057768,
    0x05777E, 0x057794, 0x0577AE, 0x0577C8,
};
constexpr size_t state_count = sizeof state_addresses / sizeof state_addresses[0];
static_assert(state_count == 148);
const M68kCallSet state_set = {state_addresses, state_count};

// The forced destruction and the shot's destruction end alike: sound 0x3E, no flash, the
// destroyed state 0xC0 further, the countdown 1 and the next sprite.
void destroy(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    sound(r, 0x3E);
    put16(a0, slot::flash_code, 0);
    add_state(a0, 0xC0);
    put16(a0, slot::countdown, 1);
    add16(a0, slot::sprite_code, 2);
}

} // namespace

bool structure_0552D4_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return register_steps::result(r, false);
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::flash_code, 0);
    if (!beq_s(get16(a0, slot::aux_word) == 0)) {
        // A request from outside to destroy the object: it counts as hit by itself, of a class
        // and an owner for which nothing is scored.
        put16(a0, slot::aux_word, 0);
        put_address(a0, slot::hit_partner, a0);
        put8(a0, slot::hit_class, 2);
        put8(a0, slot::owner_players, 0x0C);
        put16(a0, slot::hit_cooldown, 3);
        destroy(r);
        return register_steps::result(r, true);
    }
    uint32_t h = partner(r);
    // h is 0 where partner's beq.s was taken: the port's own guard `h == 0`, no branch of the
    // board's.
    if (h == 0 || beq_s(get8(h, slot::hit_class) == 0)) return register_steps::result(r, false);
    pay(r);
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    object_write16(a0, slot::flash_code, object_read16(a0, slot::flash_source));
    charge(20); // move.w $30(a0),$22(a0)
    r.a[1] = get32(a0, slot::hit_partner);
    if (!take_damage(a0, r.a[1])) return register_steps::result(r, false);
    destroy(r);
    return register_steps::result(r, true);
}

bool structure_0552D4_take_block_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    cycle_attribute(r);
    if (!count_wrapped(a0, slot::hit_cooldown)) return register_steps::result(r, false);
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, 0x0E08);
    uint32_t h = partner(r);
    // h is 0 where partner's beq.s was taken: the port's own guard `h == 0`, no branch of the
    // board's.
    if (h == 0 || beq_s(get8(h, slot::hit_class) == 0)) return register_steps::result(r, false);
    pay(r);
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    put16(a0, slot::flash_code, 0x0E09);
    r.a[1] = get32(a0, slot::hit_partner);
    if (!take_damage(a0, r.a[1])) return register_steps::result(r, false);
    sound(r, 0x3E);
    clear_footprint(r, a0, block_footprint);
    add_state(a0, 0x20);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, 0x0E0A);
    put16(a0, slot::countdown, 1);
    uint16_t kills = uint16_t(ram_read16(t0552d4::block_kill_count) + 1);
    ram_write16(t0552d4::block_kill_count, kills);
    r.d[0] = set_low_word(r.d[0], kills);
    charge(20 + 16); // addq.w #1,abs.l; move.w abs.l,d0
    charge_jsr_abs_l();
    award_piece_hit_score(r.d[0], r.d[3], a0, r.a[1]);
    return register_steps::result(r, true);
}

// 0x0552D4: largest structure (the parent and all its pieces): runs the routine of its state
// table for the object's state word
void structure_0552D4_update(uint32_t& a0) {
    M68kRegs r{};
    r.a[0] = a0;
    jump(r, state_table, state_set);
    a0 = r.a[0];
}

M68K_ROUTINE(0x0552D4, structure_0552D4_update);
