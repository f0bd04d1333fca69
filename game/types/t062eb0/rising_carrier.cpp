// The rising carrier 0x064D32 and its follower 0x064E10: the carrier drifts right at 1.5 while
// climbing ever faster; at world x 1792 it releases the next entry of the stage's spawn list
// and eight objects of its own record over ten updates, then frees the follower and itself.
// The follower keeps the carrier's x at its own height and shows the carrier's frame.
#include "game/routine.h"
#include "game/types/t062eb0/stage_local.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t carrier_state_table = 0x064D26; // ROM, three longs by +0x30
constexpr uint32_t spawn_list = 0x064CF4;          // ROM words: record offsets
constexpr uint32_t spawn_list_end = 0x064D02;      // the carrier's sprite list follows
constexpr uint32_t carrier_sprites = 0x064D02;     // ROM words by +0x34
constexpr uint32_t follower_sprites = 0x064D14;    // ROM words by the follower's +0x30

constexpr uint32_t load_record = 0x20;    // word: record of the eight objects of the release
constexpr uint32_t carrier_state = 0x30;  // word: offset into the state table
constexpr uint32_t frame_timer = 0x32;    // word: reloaded with 10
constexpr uint32_t frame_index = 0x34;    // word: offset into carrier_sprites
constexpr uint32_t release_count = 0x36;  // word: updates of the release
constexpr uint32_t other = 0x4C;          // long: the follower (carrier) or the carrier
constexpr uint32_t follower_frame = 0x30; // word of the follower: offset into its sprites

// 0x064D44: spawns the follower, linked both ways, drifting right with the carrier at 1.5; a full
// pool tries again
void start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, 0x3230)) return done();
    uint32_t f = r.a[1];
    object_write32(a0, other, f);
    object_write32(f, other, a0);
    charge(16 + 16); // move.l a1,$4C(a0); move.l a0,$4C(a1)
    put32(a0, slot::vel_x, 0x00018000);
    object_write32(f, slot::vel_x, object_read32(a0, slot::vel_x));
    charge(28); // move.l $28(a0),$28(a1)
    put16(a0, carrier_state, 4);
    done();
}

// 0x064D6C: climbs ever faster with its frames; at world x 1792 sounds and goes on to its release
void climb(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    add32(a0, slot::vel_y, uint32_t(-0x1000));
    charge(8); // cmpi.w #$700,d0 (after x_of's move); blt.s
    if (!blt_s(rt::lt_w(x_of(a0), 0x0700))) {
        put16(a0, slot::sprite_code, 0);
        put16(a0, carrier_state, 8);
        sound(r, 0x62);
    }
    if (!count_below_zero(a0, frame_timer)) return done();
    put16(a0, frame_timer, 10);
    uint16_t index = add16(a0, frame_index, 2);
    charge(12); // move.w $34(a0),d0
    put16_reg(a0, slot::sprite_code, table_word(carrier_sprites, index));
    uint32_t f = get32(a0, other);
    object_write16(f, follower_frame, uint16_t(object_read16(f, follower_frame) + 2));
    charge(16); // addq.w #2,$30(a1)
    done();
}

// 0x064DB4: release: the stage list's next entry, then eight of its own record over ten updates,
// then both slots freed; an index past the end of the list spawns nothing
void release(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t n = add16(a0, release_count, 1);
    charge(16); // cmpi.w #9,$36(a0); bhi.s
    if (bhi_s(n > 9)) {
        uint32_t f = get32(a0, other);
        object_write16(f, slot::handler_id, 0);
        charge(12); // clr.w (a1)
        free_slot(a0);
        return done();
    }
    bool ok;
    charge(16); // cmpi.w #1,$36(a0); bne.s
    if (!bne_s(n != 1)) {
        uint16_t index = ram_word(flow::spawn_list_index);
        // An index past the list's seven words would read the sprite list (or, from 0x8000,
        // the ROM below the list) as record offsets: it spawns nothing and stays, the port's
        // own guard `index >= spawn_list_end - spawn_list`, charging nothing.
        if (index >= spawn_list_end - spawn_list) return done();
        r.d[0] = set_low_word(r.d[0], table_word(spawn_list, index));
        ok = spawn_record_in_d0(r);
        if (ok) {
            ram_write16(flow::spawn_list_index, uint16_t(index + 2));
            charge(20); // addq.w #2,abs.l
            charge_bra(); // bra.s past the spawn of its own record
        }
    } else {
        ok = spawn_from_field(r, load_record);
    }
    if (!ok) return done();
    uint32_t c = r.a[1];
    add16(c, slot::y, 16);
    put16(c, spawned_param_1, 16);
    put16(c, spawned_param_2, 84);
    object_write32(c, other, a0);
    charge(16); // move.l a0,$4C(a1)
    done();
}

const uint32_t carrier_addresses[] = {0x064D44, 0x064D6C, 0x064DB4};
const M68kCallSet carrier_set = m68k_call_set(carrier_addresses);

} // namespace

// 0x064D32: rising carrier handler: runs its state and keys itself by its height
void object_064D32_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, carrier_state, carrier_state_table, carrier_set);
    key_from_y(r, a0);
    done();
}

// 0x064E10: rising carrier's follower: keeps the carrier's x at its own height and shows the
// carrier's frame
void object_064E10_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    uint32_t c = get32(a0, other);
    object_write32(a0, slot::x, object_read32(c, slot::x));
    charge(28); // move.l 8(a1),8(a0)
    put16_reg(a0, slot::sprite_code, table_word(follower_sprites, get16(a0, follower_frame)));
    key_max(r, a0);
    done();
}

M68K_ROUTINE(0x064D32, object_064D32_update);
M68K_ROUTINE(0x064E10, object_064E10_update);
M68K_ROUTINE(0x064D44, start);
M68K_ROUTINE(0x064D6C, climb);
M68K_ROUTINE(0x064DB4, release);
