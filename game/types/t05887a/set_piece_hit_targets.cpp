// The hit targets of the set piece 0x05887A. Every contact uses one unit of the target's hit
// allowance; a contact by a hitter of class 2 or 3 scores (sound 0x62, a score index rising
// with the count) and lowers a hit counter, whose borrow destroys the target: it leaves the hit
// checks, jumps toward smaller y, keeps its rest y and goes to its next state. The goal targets
// of a timed event count on their own or their link's counter and reach the event's goal; the
// plain targets release children with their hits.
#include "game/types/t05887a/set_piece_local.h"

using namespace rt;
using namespace set_piece;

namespace {

constexpr uint32_t child_records = 0x05907E; // ROM, 4 words: spawn record offsets by count
constexpr uint16_t last_child_record = 3;    // the list's last entry

// The contact test: the hitter when the contact scores, else 0.
uint32_t scoring_contact(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = partner(r);
    if (a1 == 0) return 0;
    if (beq_s(get8(a0, hit_allowance) == 0)) return 0;
    add8(a0, hit_allowance, -1);
    uint8_t k = get8(a1, slot::hit_class);
    rt::charge(8); // cmpi.b #2,d0
    if (bcs_s(k < 2)) return 0;
    rt::charge(8); // cmpi.b #3,d0
    if (bhi_s(k > 3)) return 0;
    return a1;
}

// Out of the hit checks, the rest y kept, the jump of `rise` toward smaller y, the next state.
template <int rise> void jump_away(uint32_t a0) {
    put8(a0, slot::flags, 0);
    set_bits(a0, slot::sprite_attr, 0x20);
    copy16(a0, hits_scored, a0, slot::y);
    add16(a0, slot::y, -rise);
    add_state(a0, 4);
}

// move.w $38(a0),d0; addq.w #3,d0; jsr award_score_by_index.
void pay_for_count(M68kRegs& r) {
    pay_by_index<handler_steps::IndexLoad::field_addq>(
        r, uint16_t(object_read16(r.a[0], hits_scored) + 3));
}

// 0x058C34, 0x058EA4 (the counter of the linked object, which also counts the group's hits)
// and 0x058D70 (its own counter).
template <bool Linked> void goal_target(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    rt::charge(16); // tst.w hits_suspended
    if (!beq_s(rt::read16(structure::hits_suspended) == 0)) {
        put8(a0, hit_allowance, 0);
        return done();
    }
    put8(a0, slot::hit_class, 0x0C);
    rt::charge(16); // tst.w event_timeout_flag
    if (!beq_s(rt::read16(flow::event_timeout_flag) == 0)) {
        jump_away<20>(a0);
        return done();
    }
    uint32_t holder = Linked ? get32(a0, slot::link) : a0;
    if (bne_s(test_bits(holder, slot::hit_points, 0x80))) {
        jump_away<20>(a0);
        return done();
    }
    if (scoring_contact(r) == 0) return done();
    sound(r, 0x62);
    pay_for_count(r);
    uint16_t scored = get16(a0, hits_scored);
    rt::charge(8); // cmpi.w #4,d0
    if (!bcs_s(scored < 4)) put16(a0, hits_scored, 4);
    add16(a0, hits_scored, 1);
    if (Linked) {
        holder = get32(a0, slot::link);
        add16(holder, hits_scored, 1);
    }
    if (!bcs_s(lose_point(holder))) return done();
    store_word(flow::event_goal_reached, 0xFFFF);
    spawn_offset_untested(r, 0x2F60, 0, 48); // whatever its result
    jump_away<20>(a0);
    done();
}

// 0x058FEE: each scoring hit releases a 0x2F60 child and a child of the ROM list, whose index
// (the count of scoring hits) the port holds at the list's last entry.
void releasing_target(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (scoring_contact(r) == 0) return done();
    sound(r, 0x62);
    spawn_offset_untested(r, 0x2F60, 0, 48); // whatever its result
    pay_for_count(r);
    uint16_t index = get16(a0, hits_scored);
    // A counter above 3 would read past the list's four entries: the port's own guard
    // `index > last_child_record` holds the index at the last entry, no instruction of the
    // board's (it charges nothing).
    if (index > last_child_record) index = last_child_record;
    uint16_t record = rt::data16(word_indexed(child_records, 2u * index));
    rt::charge(4 + 12 + 14); // add.w d0,d0; lea child_records,a1; move.w (a1,d0.w),d0
    if (handler_steps::spawn_in_d0(r, record)) put16(r.a[1], slot::hit_cooldown, 112);
    add16(a0, hits_scored, 1);
    if (!bcs_s(lose_point(a0))) return done();
    jump_away<28>(a0);
    done();
}

// 0x0590FC and 0x059208: each scoring hit releases a 0x2F60 child and counts in the linked
// object's word +0x34; when destroyed, a 0x3A20 child with the target's spawn_param.
void counted_target(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (scoring_contact(r) == 0) return done();
    sound(r, 0x62);
    spawn_offset_untested(r, 0x2F60, 0, 48); // whatever its result
    pay_for_count(r);
    add16(a0, hits_scored, 1);
    add16(get32(a0, slot::link), count_word, 1);
    if (!bcs_s(lose_point(a0))) return done();
    if (spawn(r, 0x3A20)) {
        copy8(r.a[1], slot::spawn_param, a0, slot::spawn_param);
        put16(r.a[1], slot::sprite_code, 0x11D9);
    }
    jump_away<20>(a0);
    done();
}

} // namespace

M68K_ROUTINE(0x058C34, goal_target<true>);
M68K_ROUTINE(0x058EA4, goal_target<true>);
M68K_ROUTINE(0x058D70, goal_target<false>);
M68K_ROUTINE(0x058FEE, releasing_target);
M68K_ROUTINE(0x0590FC, counted_target);
M68K_ROUTINE(0x059208, counted_target);
