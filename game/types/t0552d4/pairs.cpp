// The coloured pairs of the largest structure: three like sets, each of a pair set-up (a first
// member linked to itself and a second member 32 pixels below), two take-hit colour states that
// load the list-3 colour and report a destruction, two colour steps that load the list-2 colour
// and advance the sprite, and the pair end that frees the first member once its mask is empty
// and spawns its successor unless its byte +0x25 is 0xFF.
#include "game/objects/runners.h"
#include "game/types/t0552d4/local.h"

using namespace rt;
using namespace structure_0552D4;

namespace {

constexpr uint16_t successor_record = 0x3690;
constexpr uint32_t no_successor = 0x25; // byte: 0xFF suppresses the successor

// structure_0552D4_pair_hit_colour: a destroying hit loads the colour and is reported.
template <uint16_t group> void hit_colour(M68kRegs& r) {
    if (register_steps::destroyed_by(structure_0552D4_take_hit, r)) {
        palette_hi(r, group);
        notify_hit(r);
    }
    done();
}

// structure_0552D4_pair_end: once the mask is empty the object is freed, and its successor
// (which may take the freed slot) starts in state E.
template <uint16_t E> void pair_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!bne_s(get8(a0, member_mask) != 0)) {
        key_max(r, a0);
        free_slot(a0);
        rt::charge(16); // cmpi.b #$FF,$25(a0)
        if (!beq_s(object_read8(a0, no_successor) == 0xFF) &&
            spawn(r, successor_record))
            put16(r.a[1], slot::state, E);
    }
    done();
}

} // namespace

M68K_ROUTINE(0x05754E, (two_member_setup<0x0EA1, 0x6C, 0x0EA4, 0xAC, 0x05759E>));
M68K_ROUTINE(0x0575A4, hit_colour<0xC015>);
M68K_ROUTINE(0x0575BA, hit_colour<0xC01A>);
M68K_ROUTINE(0x0575D0, two_member_colour_step<0x8015>);
M68K_ROUTINE(0x0575EA, two_member_colour_step<0x801A>);
M68K_ROUTINE(0x057604, pair_end<0x54>);
M68K_ROUTINE(0x057630, (two_member_setup<0x0EA1, 0x7C, 0x0EA4, 0xBC, 0x057680>));
M68K_ROUTINE(0x057686, hit_colour<0xC02A>);
M68K_ROUTINE(0x05769C, hit_colour<0xC030>);
M68K_ROUTINE(0x0576B2, two_member_colour_step<0x802A>);
M68K_ROUTINE(0x0576CC, two_member_colour_step<0x8030>);
M68K_ROUTINE(0x0576E6, pair_end<0x58>);
M68K_ROUTINE(0x057712, (two_member_setup<0x0EA1, 0x8C, 0x0EA4, 0xCC, 0x057762>));
M68K_ROUTINE(0x057768, hit_colour<0xC035>);
M68K_ROUTINE(0x05777E, hit_colour<0xC03A>);
M68K_ROUTINE(0x057794, two_member_colour_step<0x8035>);
M68K_ROUTINE(0x0577AE, two_member_colour_step<0x803A>);
M68K_ROUTINE(0x0577C8, pair_end<0x5C>);
