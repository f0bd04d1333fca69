// The column the multi-part enemy's attack objects raise: the base that waits for the enemy's
// signal, makes its head and segments and pulses every second call; the base riding on the
// enemy; the head climbing on the pulses; the segments holding their step; the top following
// the base while the base's slot holds the type.
#include <vector>

#include "tests/game/types/t0207ea/fixture.h"

using namespace t0207ea_test;

namespace {

constexpr uint32_t enemy = child_slot(0); // not walked: the frames run group 2 only
constexpr uint32_t base_slot = own_slot(23); // spawns take the first free slots, walked before it
constexpr uint16_t top_y = 0x5E0;

struct ColumnRom : FamilyRom {
    ColumnRom() {
        record(0x2570, 0, 0, drop_type, 0);
        // The base's place beside the enemy for the enemy frame 0x222.
        rom.put16(0x021606 + 8, 0x0010).put16(0x021608 + 8, uint16_t(-0x20));
    }
};

void put_enemy(RamView ram, uint8_t signal, uint8_t attack) {
    ram.w16(enemy + slot::handler_id, multipart_type);
    ram.w16(enemy + slot::x, 400);
    ram.w16(enemy + slot::y, 0x700);
    ram.w16(enemy + slot::sprite_code, 0x222);
    ram.w8(enemy + 0x34, attack);
    ram.w8(enemy + 0x4C, signal);
}

void put_base(RamView ram, uint16_t state, uint8_t signals = 0) {
    ram.w16(base_slot + slot::handler_id, drop_type);
    ram.w16(base_slot + 0x30, state);
    ram.w32(base_slot + slot::link, enemy);
    ram.w16(base_slot + slot::x, 300);
    ram.w16(base_slot + slot::y, 0x680);
    ram.w8(base_slot + 0x4F, signals);
}

// Every other slot of the pool taken by an object of the type in a state that runs nothing.
constexpr uint16_t idle_state = 0x100;
void fill_pool(RamView ram) {
    for (uint32_t i = 0; i < 23; ++i) {
        ram.w16(own_slot(i), drop_type);
        ram.w16(own_slot(i) + 0x30, idle_state);
    }
}
void empty_pool(RamView ram) {
    for (uint32_t i = 0; i < 23; ++i) ram.w16(own_slot(i), 0);
}

// Slots of the pool below the base in state `state`.
std::vector<uint32_t> in_state(uint16_t state) {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < 23; ++i)
        if (ram_read16(own_slot(i)) == drop_type && ram_read16(own_slot(i) + 0x30) == state)
            v.push_back(own_slot(i));
    return v;
}

TEST(MultipartColumn, TheBaseWaitsForTheSignalAndRisesOrLeavesWhenTheAttackEnds) {
    struct Case {
        uint8_t signal, attack;
        bool freed;
        uint16_t state;
        bool grows;
    } cases[] = {
        {0, 0, true, 24, false},  // never signalled: gone with the attack
        {0, 1, false, 24, false}, // waits
        {1, 0, false, 32, false}, // signalled, attack over: the rise
        {1, 1, false, 24, true},  // signalled: the head comes, the animation and the pulse run
    };
    for (const Case& c : cases) {
        ColumnRom r;
        FamilyTest t(r);
        put_enemy(t.h.ram, c.signal, c.attack);
        put_base(t.h.ram, 24);
        t.frame();
        SCOPED_TRACE(int(c.signal) * 2 + c.attack);
        EXPECT_EQ(t.h.ram.r16(base_slot) == 0, c.freed);
        if (c.freed) continue;
        EXPECT_EQ(t.h.ram.r16(base_slot + 0x30), c.state);
        if (c.state == 32) {
            EXPECT_EQ(t.h.ram.r8(base_slot + 0x36), 1);
        }
        std::vector<uint32_t> heads = in_state(36);
        ASSERT_EQ(heads.size(), c.grows ? 1u : 0u);
        EXPECT_EQ(t.h.ram.r16(base_slot + slot::sprite_code), c.grows ? 0x398 : 0);
        if (!c.grows) {
            EXPECT_EQ(t.h.ram.r8(base_slot + 0x4F), 0);
            continue;
        }
        uint32_t head = heads[0];
        EXPECT_EQ(t.h.ram.r32(head + slot::link), base_slot);
        EXPECT_EQ(t.h.ram.r16(head + 0x34), 1);
        EXPECT_EQ(t.h.ram.r16(head + slot::x), 300);
        EXPECT_EQ(t.h.ram.r16(head + slot::y), 0x680 - 8);
        EXPECT_EQ(t.h.ram.r32(base_slot + 0x44), head);
        EXPECT_EQ(t.h.ram.r8(base_slot + 0x4F), 0x04 | 0x02); // head made; a pulse
        EXPECT_EQ(t.h.ram.r8(base_slot + 0x33), 1);
        EXPECT_EQ(t.h.ram.r8(base_slot + 0x32), 4);
        EXPECT_EQ(t.h.ram.r8(base_slot + 0x36), 1);
    }
}

// The rise's last step: the base frees its own slot and whatever slot +0x44 names, whatever that
// slot holds now; with +0x44 0 nothing else is freed. The run through the drop's handler:
// move.w $30(a0),d0 12, cmpi.w #52,d0 8, bhi.s 8, moveq 4, and.w 4, bne.s 8, move.w 6(pc,d0.w),d0
// 14, jsr 2(pc,d0.w) 22; move.w #$39C,d1 8, bsr.w 18, the picture's subq.b 16, bcc.s taken 10
// and rts 16; subq.b #1,$36(a0) 16, bcc.s 8, move.b #1,$36(a0) 16, bset #1,$4F(a0) 20,
// subq.w #8,$C(a0) 16, cmpi.w #$5E0,$C(a0) 16, bcc.s 8, clr.w (a0) 12, move.l $44(a0),d0 16;
// then beq.s taken 10, or beq.s 8, movea.l d0,a1 4 and clr.w (a1) 12; the two rts 16 each.
TEST(MultipartColumn, TheRiseEndsByFreeingTheBaseAndTheSlotItNames) {
    constexpr uint32_t other = own_slot(3);
    constexpr uint64_t to_the_head = 12 + 8 + 8 + 4 + 4 + 8 + 14 + 22 + 8 + 18 + 16 + 10 + 16 +
                                     16 + 8 + 16 + 20 + 16 + 16 + 8 + 12 + 16;
    struct Case {
        uint32_t head;
        bool other_freed;
        uint64_t cycles;
    } cases[] = {
        {other, true, to_the_head + 8 + 4 + 12 + 16 + 16}, // another object's slot: freed
        {0, false, to_the_head + 10 + 16 + 16},             // none: nothing else freed
    };
    for (const Case& c : cases) {
        ColumnRom r;
        FamilyTest t(r);
        put_enemy(t.h.ram, 1, 0);
        put_base(t.h.ram, 32);
        t.h.ram.w8(base_slot + 0x32, 1);         // the picture's countdown runs on
        t.h.ram.w8(base_slot + 0x36, 0);         // the pulse runs out
        t.h.ram.w16(base_slot + slot::y, top_y + 7); // the step takes it above the top
        t.h.ram.w32(base_slot + 0x44, c.head);
        t.h.ram.w16(other + slot::handler_id, multipart_type); // not the base's head
        t.h.ram.w32(other + slot::link, enemy);
        M68kRegs regs{};
        regs.a[0] = base_slot;
        t.h.mark();
        object_02126E_update(regs);
        SCOPED_TRACE(c.other_freed);
        EXPECT_EQ(t.h.cycles(), c.cycles);
        EXPECT_EQ(t.h.ram.r16(base_slot), 0);
        EXPECT_EQ(t.h.ram.r16(other), c.other_freed ? 0 : multipart_type);
    }
}

TEST(MultipartColumn, TheBasePulsesEverySecondCallAndStepsItsPictureEveryFifth) {
    ColumnRom r;
    FamilyTest t(r);
    put_enemy(t.h.ram, 1, 1);
    put_base(t.h.ram, 24, 0x04); // its head made already
    std::vector<int> pulses, pictures;
    for (int call = 1; call <= 11; ++call) {
        uint16_t picture = t.h.ram.r16(base_slot + slot::sprite_code);
        t.h.ram.w8(base_slot + 0x4F, 0x04);
        t.frame();
        if (t.h.ram.r8(base_slot + 0x4F) & 0x02) pulses.push_back(call);
        if (t.h.ram.r16(base_slot + slot::sprite_code) != picture || call == 1)
            pictures.push_back(call);
    }
    EXPECT_EQ(pulses, (std::vector<int>{1, 3, 5, 7, 9, 11}));
    EXPECT_EQ(pictures, (std::vector<int>{1, 6, 11}));
    EXPECT_EQ(t.h.ram.r16(base_slot + slot::sprite_code), 0x398 + 2);
    EXPECT_TRUE(in_state(36).empty());
}

// The picture index byte +0x33 counts 0 to 3 and starts again at 0: the picture shown is the
// base plus the index before the step.
TEST(MultipartColumn, ThePictureIndexCountsToThreeAndStartsAgain) {
    struct Case {
        uint8_t index, next;
    } cases[] = {{2, 3}, {3, 0}};
    for (const Case& c : cases) {
        ColumnRom r;
        FamilyTest t(r);
        put_enemy(t.h.ram, 1, 1);
        put_base(t.h.ram, 24, 0x04); // its head made already
        t.h.ram.w8(base_slot + 0x32, 0); // the picture is due in this call
        t.h.ram.w8(base_slot + 0x33, c.index);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(base_slot + slot::sprite_code), 0x398 + c.index) << int(c.index);
        EXPECT_EQ(t.h.ram.r8(base_slot + 0x33), c.next) << int(c.index);
        EXPECT_EQ(t.h.ram.r8(base_slot + 0x32), 4);
    }
}

TEST(MultipartColumn, AFailedHeadSpawnIsNeverTriedAgainAndSkipsTheAnimation) {
    for (bool full : {true, false}) {
        ColumnRom r;
        FamilyTest t(r);
        put_enemy(t.h.ram, 1, 1);
        put_base(t.h.ram, 24);
        if (full) fill_pool(t.h.ram);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(base_slot + 0x4F) & 0x04, 0x04) << full;
        EXPECT_EQ(t.h.ram.r16(base_slot + slot::sprite_code), full ? 0 : 0x398) << full;
        EXPECT_EQ(t.h.ram.r32(base_slot + 0x44) != 0, !full) << full;
        // Room again: still no head for the base whose spawn failed.
        if (full) empty_pool(t.h.ram);
        t.frame();
        EXPECT_EQ(in_state(36).size(), full ? 0u : 1u) << full;
        EXPECT_EQ(t.h.ram.r16(base_slot + 0x30), 24) << full;
    }
}

TEST(MultipartColumn, TheBaseTakesTheTopSignalAndMakesSegmentsOnRequest) {
    struct Case {
        uint8_t signals;
        bool room;
        uint16_t state;
        bool segment, animated;
    } cases[] = {
        {0x04 | 0x10, true, 28, false, false}, // the head is at the top: the base rides
        {0x04 | 0x08, true, 24, true, true},   // a segment request
        {0x04 | 0x08, false, 24, false, false}, // a request whose spawn fails is lost
        {0x04, true, 24, false, true},          // nothing asked
    };
    for (const Case& c : cases) {
        ColumnRom r;
        FamilyTest t(r);
        put_enemy(t.h.ram, 1, 1);
        put_base(t.h.ram, 24, c.signals);
        t.h.ram.w16(base_slot + 0x34, 6);
        if (!c.room) fill_pool(t.h.ram);
        t.frame();
        SCOPED_TRACE(int(c.signals) * 2 + c.room);
        EXPECT_EQ(t.h.ram.r16(base_slot + 0x30), c.state);
        EXPECT_EQ(t.h.ram.r8(base_slot + 0x4F) & 0x18, 0); // both requests taken
        std::vector<uint32_t> segments = in_state(40);
        ASSERT_EQ(segments.size(), c.segment ? 1u : 0u);
        if (c.segment) {
            EXPECT_EQ(t.h.ram.r32(segments[0] + slot::link), base_slot);
            EXPECT_EQ(t.h.ram.r16(segments[0] + 0x34), 6);
            EXPECT_EQ(t.h.ram.r16(segments[0] + slot::y), 0x680);
        }
        EXPECT_EQ(t.h.ram.r16(base_slot + slot::sprite_code), c.animated ? 0x398 : 0);
        EXPECT_EQ(t.h.ram.r8(base_slot + 0x4F) & 0x02, c.animated ? 0x02 : 0);
    }
}

TEST(MultipartColumn, TheRidingBaseFollowsTheEnemyUntilTheAttackEnds) {
    for (uint8_t attack : {1, 0}) {
        ColumnRom r;
        FamilyTest t(r);
        put_enemy(t.h.ram, 1, attack);
        put_base(t.h.ram, 28);
        t.frame();
        if (attack) {
            EXPECT_EQ(t.h.ram.r16(base_slot + 0x30), 28);
            EXPECT_EQ(t.h.ram.r16(base_slot + slot::x), 400 + 0x10);
            EXPECT_EQ(t.h.ram.r16(base_slot + slot::y), 0x700 - 0x20);
            EXPECT_EQ(t.h.ram.r16(base_slot + slot::sprite_code), 0x398);
        } else {
            EXPECT_EQ(t.h.ram.r16(base_slot + 0x30), 32);
            EXPECT_EQ(t.h.ram.r8(base_slot + 0x36), 1);
            EXPECT_EQ(t.h.ram.r16(base_slot + slot::x), 300);
            EXPECT_EQ(t.h.ram.r16(base_slot + slot::sprite_code), 0);
        }
    }
}

// A base that is not walked (in the child pool) with its animation step 2 at (500, by).
constexpr uint32_t still_base = child_slot(1);
void put_still_base(RamView ram, uint16_t y, uint8_t signals, uint16_t id = drop_type) {
    ram.w16(still_base + slot::handler_id, id);
    ram.w16(still_base + 0x30, 28);
    ram.w16(still_base + slot::x, 500);
    ram.w16(still_base + slot::y, y);
    ram.w8(still_base + 0x33, 2);
    ram.w8(still_base + 0x4F, signals);
}
void put_piece(RamView ram, uint32_t s, uint16_t state, uint16_t step) {
    ram.w16(s + slot::handler_id, drop_type);
    ram.w16(s + 0x30, state);
    ram.w32(s + slot::link, still_base);
    ram.w16(s + 0x34, step);
    ram.w16(s + slot::x, 100);
    ram.w16(s + slot::y, 0x7FF);
}

TEST(MultipartColumn, TheHeadClimbsEightPixelsAStepOnEachPulseAndAsksForASegmentEverySecond) {
    struct Case {
        uint8_t signals;
        uint16_t step, base_y;
        uint16_t state, new_step, y;
        bool request;
        uint8_t base_signals;
    } cases[] = {
        {0x00, 1, 0x700, 36, 1, 0x7FF, false, 0x00},              // no pulse: only x and picture
        {0x02, 1, 0x700, 36, 2, 0x700 - 16, true, 0x08},          // step 2: a segment asked
        {0x02, 2, 0x700, 36, 3, 0x700 - 24, false, 0x00},         // step 3: none
        {0x02, 1, top_y + 16, 36, 2, top_y, true, 0x08},          // just at the top: grows
        {0x02, 1, top_y + 15, 44, 1, 0x7FF, false, 0x10},         // above it: the top
    };
    for (const Case& c : cases) {
        ColumnRom r;
        FamilyTest t(r);
        put_still_base(t.h.ram, c.base_y, c.signals);
        const uint32_t head = own_slot(0);
        put_piece(t.h.ram, head, 36, c.step);
        t.frame();
        SCOPED_TRACE(c.step * 0x10000 + c.base_y);
        EXPECT_EQ(t.h.ram.r16(head + 0x30), c.state);
        EXPECT_EQ(t.h.ram.r16(head + 0x34), c.new_step);
        EXPECT_EQ(t.h.ram.r16(head + slot::y), c.y);
        EXPECT_EQ(t.h.ram.r16(head + slot::x), 500);
        EXPECT_EQ(t.h.ram.r16(head + slot::sprite_code), 0x390 + 2);
        EXPECT_EQ(t.h.ram.r8(still_base + 0x4F), c.base_signals); // the pulse is consumed
        EXPECT_EQ(t.h.ram.r16(still_base + 0x34), c.request ? c.new_step : 0);
    }
}

TEST(MultipartColumn, ASegmentHoldsItsStepBelowTheBaseAndLeavesAboveTheTop) {
    struct Case {
        uint16_t base_y;
        bool freed;
    } cases[] = {{0x700, false}, {top_y + 32, false}, {top_y + 31, true}};
    for (const Case& c : cases) {
        ColumnRom r;
        FamilyTest t(r);
        put_still_base(t.h.ram, c.base_y, 0x02);
        const uint32_t segment = own_slot(0);
        put_piece(t.h.ram, segment, 40, 4);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(segment) == 0, c.freed) << c.base_y;
        if (c.freed) continue;
        EXPECT_EQ(t.h.ram.r16(segment + 0x30), 40);
        EXPECT_EQ(t.h.ram.r16(segment + slot::y), c.base_y - 32);
        EXPECT_EQ(t.h.ram.r16(segment + slot::x), 500);
        EXPECT_EQ(t.h.ram.r16(segment + slot::sprite_code), 0x394 + 2);
        EXPECT_EQ(t.h.ram.r8(still_base + 0x4F), 0x02); // a segment leaves the pulse alone
    }
}

TEST(MultipartColumn, TheTopFollowsTheBaseWhileTheBaseSlotHoldsTheType) {
    for (uint16_t id : {drop_type, uint16_t(0x0070), uint16_t(0)}) {
        ColumnRom r;
        FamilyTest t(r);
        put_still_base(t.h.ram, 0x700, 0);
        t.h.ram.w16(still_base, id);
        const uint32_t top = own_slot(0);
        put_piece(t.h.ram, top, 44, 9);
        t.frame();
        bool kept = id == drop_type;
        EXPECT_EQ(t.h.ram.r16(top) == 0, !kept) << id;
        if (!kept) continue;
        EXPECT_EQ(t.h.ram.r16(top + slot::sprite_code), 0x3E4 + 2);
        EXPECT_EQ(t.h.ram.r16(top + slot::x), 500);
        EXPECT_EQ(t.h.ram.r16(top + slot::y), 0x7FF); // its height stays
        EXPECT_EQ(t.h.ram.r16(top + 0x30), 44);
    }
}

// The fan shot, the carrier and the flash, each run from its state by the drop's handler until
// it moves on or frees itself: the calls it takes, the pictures it shows and what it signals.
TEST(MultipartDrops, FanShotCarrierAndFlashStepTheirPicturesAndEnd) {
    struct Case {
        const char* what;
        uint16_t state, sprite, base;
        uint8_t attack;   // the enemy's attack flags
        uint16_t blocked; // probe result
        int want_calls;   // until the state changes or the slot is freed; 0: neither in 40
        uint16_t want_state, want_sprite;
        uint32_t want_sounds; // sound 0x52
        uint8_t want_signal; // the enemy's column signal
    };
    const Case cases[] = {
        {"shot set-up", 12, 0x0000, 0x0000, 1, 0, 1, 16, 0x0123, 0, 0},
        {"shot", 16, 0x0123, 0x0123, 1, 0, 0, 16, 0x0123, 0, 0},
        {"blocked shot", 16, 0x0123, 0x0123, 1, 1, 1, 16, 0x0123, 0, 0},
        {"carrier", 20, 0x03E8, 0x0008, 1, 0, 0, 20, 0x03EB, 0, 1},
        {"carrier after the attack", 20, 0x03E8, 0x0008, 0, 0, 1, 20, 0x03E8, 0, 0},
        {"flash start", 48, 0x0000, 0x0000, 1, 0, 1, 52, 0x03EC, 1, 0},
        {"flash", 52, 0x03EC, 0x0004, 1, 0, 20, 52, 0x03F0, 0, 0},
    };
    for (const Case& c : cases) {
        ColumnRom r;
        r.rom.put16(0x0213AE + 4, 0x0123); // the picture of direction 0x70
        r.rom.put16(0x021490 + 8, 0x0010).put16(0x021492 + 8, uint16_t(-0x20));
        FamilyTest t(r);
        put_enemy(t.h.ram, 0, c.attack);
        put_base(t.h.ram, c.state);
        t.h.ram.w16(base_slot + slot::sprite_code, c.sprite);
        t.h.ram.w8(base_slot + 0x32, uint8_t(c.base)); // frame timer
        t.h.ram.w16(base_slot + 0x34, 0x0070);         // the shot's direction
        t.h.ram.w16(base_slot + 0x36, c.base);
        t.h.ram.w16(base_slot + 0x1E, c.blocked);
        if (c.state == 16 || c.state == 52) t.h.ram.w8(base_slot + 0x32, 4);
        sound_log().clear();
        int calls = 0;
        for (int n = 1; n <= 40 && calls == 0; ++n) {
            M68kRegs regs{};
            regs.a[0] = base_slot;
            object_02126E_update(regs);
            if (ram_read16(base_slot) == 0 || ram_read16(base_slot + 0x30) != c.state) calls = n;
        }
        EXPECT_EQ(calls, c.want_calls) << c.what;
        EXPECT_EQ(t.h.ram.r16(base_slot + 0x30), c.want_state) << c.what;
        EXPECT_EQ(t.h.ram.r16(base_slot + slot::sprite_code), c.want_sprite) << c.what;
        EXPECT_EQ(sounds(uint8_t(0x52)), c.want_sounds) << c.what;
        EXPECT_EQ(t.h.ram.r8(enemy + 0x4C) & 1, c.want_signal) << c.what;
        bool freed = c.want_calls != 0 && c.want_state == c.state;
        EXPECT_EQ(t.h.ram.r16(base_slot), freed ? 0 : drop_type) << c.what;
        if (c.state == 12) {
            EXPECT_EQ(t.h.ram.r16(base_slot + 0x36), 0x0123) << c.what;
            EXPECT_EQ(t.h.ram.r8(base_slot + 0x32), 4) << c.what;
        }
        if (c.state == 20 && c.attack) { // it rides on the enemy at its frame's offset
            EXPECT_EQ(t.h.ram.r16(base_slot + slot::x), 400 + 0x10) << c.what;
            EXPECT_EQ(t.h.ram.r16(base_slot + slot::y), 0x700 - 0x20) << c.what;
        }
    }
}

// The shot's pictures: one step every fifth call, from its first picture through three more and
// back.
TEST(MultipartDrops, TheFanShotCyclesFourPicturesEveryFiveCalls) {
    ColumnRom r;
    FamilyTest t(r);
    put_base(t.h.ram, 16);
    t.h.ram.w16(base_slot + slot::sprite_code, 0x0123);
    t.h.ram.w16(base_slot + 0x36, 0x0123);
    t.h.ram.w8(base_slot + 0x32, 4);
    std::vector<uint16_t> shown;
    for (int n = 1; n <= 25; ++n) {
        M68kRegs regs{};
        regs.a[0] = base_slot;
        object_02126E_update(regs);
        if (n % 5 == 0) shown.push_back(t.h.ram.r16(base_slot + slot::sprite_code));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{0x124, 0x125, 0x126, 0x123, 0x124}));
}

} // namespace

namespace {

// The drop's dispatch, common to every row: move.w $30(a0),d0 12; cmpi.w #52,d0 8; bhi.s not
// taken 8; moveq #3,d1 4; and.w d0,d1 4; bne.s not taken 8; move.w 6(pc,d0.w),d0 14;
// jsr 2(pc,d0.w) 22; and after the state its rts 16 and the handler's rts 16.
constexpr uint32_t dispatch = 12 + 8 + 8 + 4 + 4 + 8 + 14 + 22, returns = 16 + 16;

// The base (state 24) while the enemy signals and attacks, its picture and pulse not due:
// movea.l $40(a0),a1 16; btst #0,$4C(a1) 16; beq.s not taken 8; tst.b $34(a1) 12; beq.s not
// taken 8; bset #2,$4F(a0) 20 and bne.s taken 10 (the head is made); bclr #4,$4F(a0) 20, then
// - the top signal: bne.s taken 10; move.w #28,$30(a0) 16;
// - none: bne.s not taken 8; bclr #3,$4F(a0) 20; beq.s taken 10; move.w #$398,d1 8; bsr.w 18
//   (subq.b #1,$32(a0) 16; bcc.s taken 10; rts 16); subq.b #1,$36(a0) 16; bcc.s taken 10.
// The head (state 36) on its base: movea.l $40(a0),a1 16; move.w #$390,d1 8; bsr.w 18
// (moveq #0,d0 4; move.b $33(a1),d0 12; add.w d1,d0 4; move.w d0,$26(a0) 12; rts 16);
// move.w 8(a1),8(a0) 20; bclr #1,$4F(a1) 20, then
// - no pulse: beq.s taken 10;
// - a pulse at step 0: beq.s not taken 8; move.w $34(a0),d0 12; addq.w #1,d0 4; move.w d0,d1 4;
//   lsl.w #3,d1 12; move.w $C(a1),d2 12; sub.w d1,d2 4; cmpi.w #$5E0,d2 8; bcc.s taken 10;
//   move.w d0,$34(a0) 12; move.w d2,$C(a0) 12; btst #0,d0 10; bne.s taken 10 (step 1 is odd).
TEST(MultipartColumn, TheColumnsBitTestsBranchOnTheOldBitOfTheirBsetAndBclr) {
    constexpr uint32_t base_common = 16 + 16 + 8 + 12 + 8 + 20 + 10 + 20;
    constexpr uint32_t head_common = 16 + 8 + 18 + (4 + 12 + 4 + 12 + 16) + 20 + 20;
    struct Case {
        bool head;
        uint8_t signals; // of the base
        uint32_t path;
    };
    const Case cases[] = {
        {false, 0x04 | 0x10, base_common + 10 + 16},
        {false, 0x04, base_common + 8 + 20 + 10 + 8 + 18 + (16 + 10 + 16) + 16 + 10},
        {true, 0x00, head_common + 10},
        {true, 0x02,
         head_common + 8 + 12 + 4 + 4 + 12 + 12 + 4 + 8 + 10 + 12 + 12 + 10 + 10},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk update = m68k_registry_lookup(0x02126E);
    ASSERT_NE(update, nullptr);
    for (const Case& c : cases) {
        ColumnRom r;
        FamilyTest t(r);
        put_enemy(t.h.ram, 1, 1);
        put_base(t.h.ram, 24, c.signals);
        t.h.ram.w8(base_slot + 0x32, 3); // the picture not due
        t.h.ram.w8(base_slot + 0x36, 3); // the pulse not due
        const uint32_t head = own_slot(0);
        t.h.ram.w16(head + slot::handler_id, drop_type);
        t.h.ram.w16(head + 0x30, 36);
        t.h.ram.w32(head + slot::link, base_slot);
        t.h.ram.w16(head + 0x34, 0);
        M68kRegs regs{};
        regs.a[0] = c.head ? head : base_slot;
        t.h.mark();
        update(regs);
        SCOPED_TRACE(testing::Message() << c.head << " " << int(c.signals));
        EXPECT_EQ(t.h.cycles(), dispatch + c.path + returns);
        if (c.head) {
            EXPECT_EQ(t.h.ram.r8(base_slot + 0x4F) & 0x02, 0);
            EXPECT_EQ(t.h.ram.r16(head + 0x34), c.signals ? 1 : 0);
        } else {
            EXPECT_EQ(t.h.ram.r16(base_slot + 0x30), c.signals & 0x10 ? 28 : 24);
            EXPECT_EQ(t.h.ram.r8(base_slot + 0x4F), 0x04);
        }
    }
}

// The paths that spawn: the head made when the bset finds bit 2 clear (bne.s not taken 8), the
// segment made when the bclr finds bit 3 set (beq.s not taken 8). The spawn service's own time
// is probed on a fresh board of the same pool; around it: move.w #$2570,d0 8; moveq #0,d2 4;
// moveq #-8,d3 (or #0) 4; jsr spawn_child_object_offset.l 20; beq.s not taken 8.
// - the head: move.w #36,$30(a1) 16; move.l a0,$40(a1) 16; move.w #1,$32(a1) 16;
//   move.l a1,$44(a0) 16; then bclr #4 20, bne.s not taken 8, bclr #3 20, beq.s taken 10;
// - the segment: move.w #40,$30(a1) 16; move.l a0,$40(a1) 16; move.w $32(a0),$32(a1) 20;
// - both: move.w #$398,d1 8; bsr.w 18; the picture not due (16 + 10 + 16); no pulse (16 + 10).
TEST(MultipartColumn, TheBaseChargesTheSpawnPathsOfItsBsetAndBclr) {
    constexpr uint32_t before_bset = 16 + 16 + 8 + 12 + 8; // as the row above
    constexpr uint32_t tail = 8 + 18 + (16 + 10 + 16) + 16 + 10;
    constexpr uint32_t around_spawn = 8 + 4 + 4 + 20 + 8;
    struct Case {
        uint8_t signals;
        uint32_t d3;
        uint32_t path; // without the spawn service
    };
    const Case cases[] = {
        {0x00, 0xFFFFFFF8u,
         before_bset + 20 + 8 + around_spawn + 16 + 16 + 16 + 16 + 20 + 8 + 20 + 10 + tail},
        {0x04 | 0x08, 0,
         before_bset + 20 + 10 + 20 + 8 + 20 + 8 + around_spawn + 16 + 16 + 20 + tail},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk update = m68k_registry_lookup(0x02126E);
    ASSERT_NE(update, nullptr);
    for (const Case& c : cases) {
        uint64_t service = 0;
        for (bool probe : {true, false}) {
            ColumnRom r;
            FamilyTest t(r);
            put_enemy(t.h.ram, 1, 1);
            put_base(t.h.ram, 24, c.signals);
            t.h.ram.w8(base_slot + 0x32, 3); // the picture not due
            t.h.ram.w8(base_slot + 0x36, 3); // the pulse not due
            t.h.ram.w16(base_slot + 0x34, 6);
            SCOPED_TRACE(testing::Message() << int(c.signals) << " " << probe);
            M68kRegs regs{};
            regs.a[0] = base_slot;
            t.h.mark();
            if (probe) {
                uint32_t d0 = 0x2570, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
                spawn_child_object_offset(d0, d1, 0, c.d3, base_slot, a1, a2, a3, z);
                ASSERT_EQ(z, 0u);
                service = t.h.cycles();
                continue;
            }
            update(regs);
            EXPECT_EQ(t.h.cycles(), dispatch + c.path + service + returns);
            EXPECT_EQ(in_state(c.signals ? 40 : 36).size(), 1u);
            EXPECT_EQ(t.h.ram.r8(base_slot + 0x4F), 0x04);
        }
    }
}

} // namespace
