// The multi-part enemy's attacks and end: the wreck's timeline, the dive's attack points with
// the contact animation, the drops and the released child, the spin's band and the small shot
// types.
#include "game/types/t0207ea/multipart_local.h"
#include "tests/game/types/t0207ea/fixture.h"

using namespace t0207ea_test;

namespace {

constexpr uint32_t body = own_slot(0);
constexpr uint32_t player_1 = 0xFEC620;
constexpr uint32_t body_state = 0x30, step_timer = 0x32, path_select = 0x34, list_index = 0x38;
constexpr uint32_t damage_phase = 0x3A, drop_armed = 0x3C, child_done = 0x4C, drop_param = 0x4E;
constexpr uint32_t part_signals = 0x4F;
constexpr uint32_t path_table = 0x0209DA, contact_list = 0x020BC6, wait_list = 0x0209F2;
constexpr uint32_t drop_offsets = 0x0203CA;

struct AttackRom : FamilyRom {
    AttackRom() {
        record(0x2570, 0, 0, drop_type, 0);
        // Path 0: an attack point (5 calls, frame 0x230), then the end (frame 0x231).
        rom.put32(path_table, 0x0A5000);
        rom.put16(0x0A5000, 0x4004).put16(0x0A5002, 0x230);
        rom.put16(0x0A5004, 0x8003).put16(0x0A5006, 0x231);
        for (uint16_t i = 0; i < 3; ++i) rom.put16(contact_list + 2 * i, uint16_t(0x300 + i));
        rom.put16(contact_list + 6, 0);
        rom.put8(drop_offsets, uint8_t(-5)).put8(drop_offsets + 1, 7).put8(drop_offsets + 2, 0x66);
        // The wait list from offset 8: two frames, the second ends it.
        rom.put16(wait_list + 8, 0x0001).put16(wait_list + 10, 0x240);
        rom.put16(wait_list + 12, 0x8001).put16(wait_list + 14, 0x241);
    }
};

void put_body(RamView ram, uint16_t state, uint16_t phase = 0) {
    ram.fill(body, 0x60, 0);
    ram.w16(body + slot::handler_id, multipart_type);
    ram.w16(body + body_state, state);
    ram.w16(body + damage_phase, phase);
    ram.w8(body + slot::hit_points, 100);
    ram.w16(body + slot::x, 500);
    ram.w16(body + slot::y, 0x600);
}

TEST(MultipartWreck, TheWreckStepsToItsFinalStateAndSignalsItsPieces) {
    AttackRom r;
    FamilyTest t(r);
    put_body(t.h.ram, 112, 12);
    t.h.ram.w16(body + step_timer, 64);
    t.h.ram.w16(body + slot::sprite_code, 0x22C);
    std::vector<std::pair<int, uint16_t>> states, sprites;
    uint16_t last_state = 112, last_sprite = 0x22C;
    uint32_t child = own_slot(1), child_link = 0;
    uint16_t child_type_seen = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        t.frame();
        if (frame == 65) { // the wreck's child, which its own flash frees later
            child_type_seen = t.h.ram.r16(child);
            child_link = t.h.ram.r32(child + slot::link);
        }
        uint16_t s = t.h.ram.r16(body + body_state), sp = t.h.ram.r16(body + slot::sprite_code);
        if (s != last_state) states.push_back({frame, s});
        if (sp != last_sprite) sprites.push_back({frame, sp});
        last_state = s;
        last_sprite = sp;
    }
    EXPECT_EQ(states, (std::vector<std::pair<int, uint16_t>>{{65, 116}, {130, 120}, {182, 124}}));
    EXPECT_EQ(sprites,
              (std::vector<std::pair<int, uint16_t>>{{131, 0x22D}, {148, 0x22E}, {165, 0x22F}}));
    EXPECT_EQ(t.h.ram.r8(body + part_signals) & 0x80, 0x80);
    EXPECT_EQ(child_type_seen, drop_type);
    EXPECT_EQ(child_link, body);
}

TEST(MultipartDives, AnAttackPointWithAPlayerInTheBoxPlaysTheContactAnimation) {
    AttackRom r;
    FamilyTest t(r);
    put_body(t.h.ram, 24);
    t.h.ram.w8(players::active_players_mask, 1);
    t.h.ram.w16(player_1 + slot::handler_id, 4);
    t.h.ram.w16(player_1 + slot::x, 500 + 63);
    t.h.ram.w16(player_1 + slot::y, 0x600 - 16 + 31);
    std::vector<uint16_t> frames;
    uint16_t last = 0;
    for (int call = 0; call < 80 && t.h.ram.r16(body + body_state) != 56; ++call) {
        t.frame();
        uint16_t sp = t.h.ram.r16(body + slot::sprite_code);
        if (sp != last || sp == 0) frames.push_back(sp);
        last = sp;
    }
    EXPECT_EQ(frames, (std::vector<uint16_t>{0x230, 0x301, 0x302, 0x300, 0x301, 0x302, 0x300, 0x301,
                                             0x302, 0x300, 0x301, 0x302, 0, 0x227}));
    EXPECT_EQ(t.h.ram.r16(body + body_state), 56);
    uint32_t drop = own_slot(1);
    EXPECT_EQ(t.h.ram.r16(drop), drop_type) << "the drop of the drop sequence's start";
    EXPECT_EQ(t.h.ram.r16(drop + slot::x), 500 - 5);
    EXPECT_EQ(t.h.ram.r16(drop + slot::y), 0x600 + 7);
    EXPECT_EQ(t.h.ram.r8(drop + 0x3F), 0x66);
}

TEST(MultipartDives, WithoutAPlayerTheAttackPointDropsOrReleasesTheArmedChild) {
    struct Case {
        uint16_t phase;
        bool armed;
        uint16_t body_state_after;
        uint16_t child_state; // the state the body wrote, before the child's own first run
    } cases[] = {{0, false, 24, 0}, {4, false, 24, 0}, {4, true, 32, 4}, {8, true, 24, 0}};
    for (const Case& c : cases) {
        AttackRom r;
        FamilyTest t(r);
        put_body(t.h.ram, 24, c.phase);
        t.h.ram.w8(body + drop_armed, c.armed ? 1 : 0);
        t.frame();
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.armed);
        EXPECT_EQ(t.h.ram.r16(body + body_state), c.body_state_after);
        uint32_t child = own_slot(1);
        ASSERT_EQ(t.h.ram.r16(child), drop_type);
        EXPECT_EQ(t.h.ram.r32(child + slot::link), body);
        if (c.child_state == 4) {
            EXPECT_EQ(t.h.ram.r16(child + slot::x), 500 - 24);
            EXPECT_EQ(t.h.ram.r16(child + slot::y), 0x600 - 16);
            EXPECT_EQ(t.h.ram.r8(body + drop_armed), 0);
            EXPECT_EQ(t.h.ram.r16(child + 0x30), 20) << "a carrier after its first run";
        } else {
            EXPECT_EQ(t.h.ram.r16(child + 0x30), 8) << "a fan launcher after its first run";
            EXPECT_EQ(t.h.ram.r8(body + drop_param), 0x66);
        }
    }
}

TEST(MultipartDives, TheBodyWaitsForTheReleasedChildThenReturnsSideways) {
    AttackRom r;
    FamilyTest t(r);
    put_body(t.h.ram, 32, 4);
    t.h.ram.w16(body + list_index, 8);
    t.h.ram.w16(body + slot::sprite_code, 0x230);
    t.frames(10);
    EXPECT_EQ(t.h.ram.r16(body + body_state), 32);
    EXPECT_EQ(t.h.ram.r16(body + step_timer), 0) << "the timer is not touched while it waits";
    t.h.ram.w8(body + child_done, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 0x240);
    t.frames(2);
    EXPECT_EQ(t.h.ram.r16(body + body_state), 36) << "no player: the view centre at x 0 is left";
    EXPECT_EQ(t.h.ram.r32(body + slot::vel_x), 0xFFFE0000u);
    EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 0x220);
    EXPECT_EQ(t.h.ram.r16(body + list_index), 16);
}

TEST(MultipartSpin, TheRiseStopsAboveTheBandTopAndTheBandHoldsX) {
    AttackRom r;
    FamilyTest t(r);
    struct Case {
        uint16_t x, y;
        uint16_t state_after, x_after;
        uint32_t vel_x_after;
    } cases[] = {{500, 0x5CF, 92, 500, 0}, {600, 0x5D0, 88, 580, 0},
                 {400, 0x700, 88, 444, 0}, {500, 0x700, 88, 500, 0x00012345}};
    for (const Case& c : cases) {
        put_body(t.h.ram, 88, 8);
        t.h.ram.w16(body + slot::x, c.x);
        t.h.ram.w16(body + slot::x + 2, 0x8000);
        t.h.ram.w16(body + slot::y, c.y);
        t.h.ram.w32(body + slot::vel_x, 0x00012345);
        t.h.ram.w16(body + step_timer, 9);
        t.h.ram.w16(0xFEC612, 0);
        t.frame();
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        EXPECT_EQ(t.h.ram.r16(body + body_state), c.state_after);
        EXPECT_EQ(t.h.ram.r16(body + slot::x), c.x_after);
        EXPECT_EQ(t.h.ram.r32(body + slot::vel_x), c.vel_x_after);
        EXPECT_EQ(t.h.ram.r16(0xFEC612), c.state_after == 92 ? 0xFFFF : 0) << "shake and flags";
    }
}

TEST(SmallTypes, TheProbingShotArmsAfterSixCallsAndExpiresThirtyLater) {
    FamilyRom r;
    r.rom.put32(0x022DFA, 0x022E0E).put32(0x022DFE, 0x022E4C).put32(0x022E02, 0x022E76);
    r.rom.put16(0x022E06, 0x0111).put16(0x022E08, 0x0112).put16(0x022E0A, 0);
    FamilyTest t(r);
    for (bool blocked : {false, true}) {
        const uint32_t s = own_slot(0);
        t.h.ram.fill(s, 0x60, 0);
        t.h.ram.w16(s + slot::handler_id, shot_022DC4_type);
        t.h.ram.w8(s + 0x45, 0x13); // only the low nibble counts
        int calls = 0;
        while (t.h.ram.r16(s) != 0 && calls < 50) {
            t.frame();
            ++calls;
            if (calls == 1) {
                EXPECT_EQ(t.h.ram.r8(s + slot::flags) & 0x60, 0x20);
                EXPECT_EQ(t.h.ram.r8(s + slot::sprite_attr), 0x0F);
                EXPECT_EQ(t.h.ram.r16(s + slot::sprite_code), 0x0111);
            }
            if (calls == 7) {
                EXPECT_EQ(t.h.ram.r8(s + slot::flags) & 0x40, 0x40);
            }
            if (blocked && calls == 9) t.h.ram.w16(s + slot::mode_word, 0x0001);
        }
        EXPECT_EQ(calls, blocked ? 10 : 37) << blocked;
    }
}

TEST(SmallTypes, TheShortLivedObjectIsFreedInItsSecondCall) {
    FamilyRom r;
    FamilyTest t(r);
    const uint32_t s = own_slot(0);
    t.h.ram.w16(s + slot::handler_id, short_lived_type);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(s), short_lived_type);
    EXPECT_EQ(t.h.ram.r16(s + 0x30), 0xFFFF);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(s), 0);
}

// Each way through the test of the state after the swoop for a low player (y word 0x680 or
// more): move.b active_players_mask,d0 16; per player btst #n,d0 10 and beq.s, taken 10 for an
// inactive one; an active one's beq.s 8, lea of its slot 12, cmpi.w #$680,$C(a1) 16 and bcc.s,
// taken 10 to the low arm, else 8 on to the next player.
TEST(MultipartSpin, EachWayThroughTheLowPlayerTestTakesItsInstructionsTime) {
    struct Case {
        const char* path;
        uint8_t active;
        uint16_t y[3];
        bool low;
        uint64_t cycles;
    };
    const Case cases[] = {
        // 16 + 3 * (10 + 10)
        {"nobody active", 0, {0x700, 0x700, 0x700}, false, 76},
        // 16 + 10 + 8 + 12 + 16 + 10
        {"player 1 low", 1, {0x680, 0x600, 0x600}, true, 72},
        // 16 + (10 + 8 + 12 + 16 + 8) + (10 + 8 + 12 + 16 + 10)
        {"player 2 low after player 1", 3, {0x67F, 0x700, 0x600}, true, 126},
        // 16 + 2 * (10 + 10) + (10 + 8 + 12 + 16 + 10)
        {"player 3 low alone", 4, {0x700, 0x700, 0x680}, true, 112},
        // 16 + 3 * (10 + 8 + 12 + 16 + 8)
        {"all active, none low", 7, {0x67F, 0x600, 0}, false, 178},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FamilyRom f;
        RoutineHarness h(f.rom);
        h.ram.w8(players::active_players_mask, c.active);
        for (uint32_t n = 0; n < 3; ++n) h.ram.w16(player_1 + 0x60 * n + slot::y, c.y[n]);
        h.mark();
        EXPECT_EQ(multipart_body::player_low(), c.low);
        EXPECT_EQ(h.cycles(), c.cycles);
    }
}

} // namespace

namespace {

TEST(MultipartParts, TheBodyPartTakesNewFramesOnceAndAlternatesTheFlashPictures) {
    FamilyRom r;
    r.rom.put16(0x0211C0 + 4, 5).put16(0x0211C0 + 6, uint16_t(-3)); // frame 0x221
    for (uint16_t i = 0; i < 6; ++i) r.rom.put16(0x02115E + 2 * i, uint16_t(0x700 + i));
    FamilyTest t(r);
    const uint32_t part = own_slot(0), enemy = child_slot(0); // the body is not walked here
    t.h.ram.w16(part + slot::handler_id, part_02100C_type);
    t.h.ram.w16(part + 0x30, 4);
    t.h.ram.w32(part + slot::link, enemy);
    t.h.ram.w16(enemy + slot::x, 500);
    t.h.ram.w16(enemy + slot::y, 0x600);
    t.h.ram.w16(enemy + slot::sprite_code, 0x221);
    t.h.ram.w8(enemy + part_signals, 0x01);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(part + slot::sprite_code), 0x231);
    EXPECT_EQ(t.h.ram.r16(part + slot::x), 505);
    EXPECT_EQ(t.h.ram.r16(part + slot::y), 0x600 - 3);
    EXPECT_EQ(t.h.ram.r8(enemy + part_signals), 0) << "a second reader sees the bit clear";
    t.h.ram.w16(enemy + slot::sprite_code, 0x222);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(part + slot::sprite_code), 0x231) << "no new frame flagged";
    // A flash during the attack sequence: the words at 2 x 1 + 2 and 2 x 1, in turn.
    t.h.ram.w16(enemy + slot::sprite_code, 0x221);
    t.h.ram.w8(enemy + 0x40, 0x10);
    t.h.ram.w16(enemy + path_select, 0x0101);
    std::vector<uint16_t> shown;
    for (int i = 0; i < 3; ++i) {
        t.frame();
        shown.push_back(t.h.ram.r16(part + slot::sprite_code));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{0x702, 0x701, 0x702}));
    // A damage phase without a routine leaves the part as it is.
    t.h.ram.w16(enemy + damage_phase, 2);
    t.h.ram.w16(enemy + slot::x, 600);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(part + slot::x), 505);
}

TEST(MultipartParts, TheStrikerHitsTheFirstDrawnHitCheckedObjectOfGroupSixWhileALaunchFlies) {
    FamilyRom r;
    r.rom.put8(0x08AE20, 8).put8(0x08AE21, 8);         // sprite 0: 8 x 8
    r.rom.put8(0x08AE20 + 8, 8).put8(0x08AE20 + 9, 8); // sprite 1: 8 x 8
    FamilyTest t(r);
    const uint32_t part = own_slot(0), enemy = own_slot(5);
    t.h.ram.w16(part + slot::handler_id, part_021728_type);
    t.h.ram.w32(part + slot::link, enemy);
    t.h.ram.w16(enemy + slot::x, 300);
    t.h.ram.w16(enemy + slot::y, 300);
    struct Target {
        uint32_t n;
        uint8_t flags;
        uint16_t x;
    } targets[] = {{1, 0x20, 300}, {2, 0x01, 300}, {3, 0x21, 320}, {4, 0x21, 305}, {5, 0x21, 302}};
    for (const Target& g : targets) {
        uint32_t s = child_slot(g.n);
        t.h.ram.w16(s + slot::handler_id, child_type);
        t.h.ram.w8(s + slot::flags, g.flags);
        t.h.ram.w16(s + slot::sprite_code, 1);
        t.h.ram.w16(s + slot::x, g.x);
        t.h.ram.w16(s + slot::y, 300);
    }
    t.frame();
    EXPECT_EQ(t.h.ram.r16(part + slot::x), 300) << "it rides on the body";
    for (const Target& g : targets) EXPECT_EQ(t.h.ram.r32(child_slot(g.n) + slot::hit_partner), 0u);
    t.h.ram.w8(0xFF299A, 0x02);
    t.frame();
    EXPECT_EQ(t.h.ram.r32(child_slot(1) + slot::hit_partner), 0u) << "not drawn";
    EXPECT_EQ(t.h.ram.r32(child_slot(2) + slot::hit_partner), 0u) << "no hit checks";
    EXPECT_EQ(t.h.ram.r32(child_slot(3) + slot::hit_partner), 0u) << "too far";
    EXPECT_EQ(t.h.ram.r32(child_slot(4) + slot::hit_partner), part);
    EXPECT_EQ(t.h.ram.r32(child_slot(5) + slot::hit_partner), 0u) << "one strike per call";
    EXPECT_EQ(t.h.ram.r32(part + slot::hit_partner), 0u);
}

// The striker's walk over group 6 with every slot free, over the call that stops at the dash
// test (btst #1,abs.l then beq.s taken 10): the beq.s not taken 8; move.w $26(a0),d0 12;
// lsl.w #3,d0 12; lea hitbox_table,a1 12; adda.w d0,a1 8; lea $FEFB60,a2 12; moveq #31,d7 4;
// per slot tst.w (a2) 8, beq.s taken 10 and lea $60(a2),a2 8; dbf d7 10 thirty-one times and
// 14 at the end.
TEST(MultipartParts, TheStrikersWalkOverGroupSixTakesItsLoopsTime) {
    uint64_t first = 0;
    for (bool dashing : {false, true}) {
        FamilyRom r;
        FamilyTest t(r);
        const uint32_t part = own_slot(0), enemy = own_slot(5);
        t.h.ram.w8(0xFF299A, dashing ? 0x02 : 0x00);
        M68kRegs regs{};
        regs.a[0] = part;
        t.h.mark();
        object_021728_strike(regs, enemy);
        if (!dashing) {
            first = t.h.cycles();
            continue;
        }
        const uint64_t walk = 12 + 4 + 32 * (8 + 10 + 8) + 31 * 10 + 14;
        EXPECT_EQ(t.h.cycles() - first, -10 + 8 + 12 + 12 + 12 + 8 + walk);
    }
}

// --- the spin attack -------------------------------------------------------------------------

constexpr uint32_t launch_direction = 0x42, script_index = 0x43;
constexpr uint32_t spin_script = 0x02046E;
constexpr uint32_t multipart_flags = 0xFF299A, trail = 0xFF299C;
constexpr uint32_t active_players_mask = 0xFEC5A8;

// Speed tables whose entries tell their index: X of direction d is entry ((d + 2) & 0xFC) / 4,
// Y the entry 16 further on, at speed bytes of high nibble 6.
uint32_t speed_entry(uint32_t i) { return 0x00010000u + 0x100u * i; }
void put_speeds(SyntheticRom& rom) {
    for (uint32_t k = 0; k < 16; ++k) rom.put32(services::speed_table_pointers + 4 * k, 0x0A6000);
    for (uint32_t i = 0; i < 80; ++i) rom.put32(0x0A6000 + 4 * i, speed_entry(i));
}

TEST(MultipartSpin, TheSpinUpStepsByItsScriptThenFillsTheTrailAndLaunches) {
    struct Case {
        uint8_t first;       // the script's first byte (0: it ends at once)
        int launch_call;     // the call that launches
        uint16_t launch_code; // the frame shown at the launch
    } cases[] = {{3, 5, 724}, {0, 1, 723}};
    for (const Case& c : cases) {
        AttackRom r;
        put_speeds(r.rom);
        r.rom.put8(spin_script, c.first).put8(spin_script + 1, 0);
        FamilyTest t(r);
        put_body(t.h.ram, 84, 8);
        t.h.ram.w16(body + slot::sprite_code, 723);
        t.h.ram.w8(body + launch_direction, 0x40);
        t.h.ram.w16(body + slot::step_xy, 0x1234);
        t.h.ram.w8(multipart_flags, 0);
        int launched = 0;
        for (int call = 1; call <= 10 && launched == 0; ++call) {
            t.frame();
            if (t.h.ram.r16(body + body_state) != 84) launched = call;
            if (call == 1 && c.first != 0) {
                EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 724);
                EXPECT_EQ(t.h.ram.r8(body + part_signals) & 1, 1);
                EXPECT_EQ(t.h.ram.r8(body + script_index), 1);
                EXPECT_EQ(t.h.ram.r16(body + step_timer), 3);
            }
        }
        SCOPED_TRACE(int(c.first));
        EXPECT_EQ(launched, c.launch_call);
        EXPECT_EQ(t.h.ram.r16(body + body_state), 88);
        EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), c.launch_code);
        EXPECT_EQ(t.h.ram.r8(multipart_flags) & 0x0A, 0x0A); // trail recorded, launched
        EXPECT_EQ(t.h.ram.r8(body + script_index), 0);
        EXPECT_EQ(t.h.ram.r16(body + step_timer), 2);
        EXPECT_EQ(t.h.ram.r16(body + slot::step_xy), 0);
        EXPECT_EQ(t.h.ram.r32(body + slot::vel_x), speed_entry(0x10)); // direction 0x40, speed 0x68
        EXPECT_EQ(t.h.ram.r32(body + slot::vel_y), speed_entry(0x20));
        for (uint32_t k = 0; k < 16; ++k) {
            EXPECT_EQ(t.h.ram.r16(trail + 6 * k), 500) << k;
            EXPECT_EQ(t.h.ram.r16(trail + 6 * k + 2), 0x600) << k;
            EXPECT_EQ(t.h.ram.r16(trail + 6 * k + 4), c.launch_code) << k;
        }
    }
}

TEST(MultipartSpin, TheAimSwoopLeavesOnFrame727) {
    struct Case {
        uint16_t code_before, timer;
        uint16_t code_after, state_after, timer_after;
    } cases[] = {
        {726, 0, 727, 96, 2},   // the frame that starts the swoop
        {724, 0, 725, 92, 4},   // spins on
        {728, 0, 725, 92, 4},   // 728 wraps to 725
        {726, 3, 726, 92, 2},   // the timer has not fired
    };
    for (const Case& c : cases) {
        AttackRom r;
        put_speeds(r.rom);
        FamilyTest t(r);
        put_body(t.h.ram, 92, 8);
        t.h.ram.w16(body + slot::sprite_code, c.code_before);
        t.h.ram.w16(body + step_timer, c.timer);
        t.frame();
        SCOPED_TRACE(c.code_before * 16 + c.timer);
        EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), c.code_after);
        EXPECT_EQ(t.h.ram.r16(body + body_state), c.state_after);
        EXPECT_EQ(t.h.ram.r16(body + step_timer), c.timer_after);
    }
}

TEST(MultipartSpin, TheSwoopStopsAtTheBandBottomAndSpinsBackwardOnTheWay) {
    struct Case {
        uint16_t x, y, code_before;
        uint16_t state_after, x_after, code_after;
        bool stopped;
    } cases[] = {
        {500, 1688, 726, 100, 500, 726, true},  // the bottom: no frame step
        {500, 1687, 725, 96, 500, 728, false},  // backward, 725 to 728
        {500, 1687, 726, 96, 500, 725, false},  // backward, 726 to 725: no wrap yet
        {620, 1687, 727, 96, 580, 726, false},  // held at the band's right end
        {400, 1687, 723, 96, 444, 728, false},  // a frame below 725 wraps to 728
    };
    for (const Case& c : cases) {
        AttackRom r;
        FamilyTest t(r);
        put_body(t.h.ram, 96, 8);
        t.h.ram.w16(body + slot::x, c.x);
        t.h.ram.w16(body + slot::y, c.y);
        t.h.ram.w16(body + slot::sprite_code, c.code_before);
        t.h.ram.w32(body + slot::vel_x, 0x00012345);
        t.h.ram.w32(body + slot::vel_y, 0x00023456);
        t.h.ram.w16(body + step_timer, 0);
        t.frame();
        SCOPED_TRACE(c.x * 0x10000 + c.y);
        EXPECT_EQ(t.h.ram.r16(body + body_state), c.state_after);
        EXPECT_EQ(t.h.ram.r16(body + slot::x), c.x_after);
        EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), c.code_after);
        EXPECT_EQ(t.h.ram.r32(body + slot::vel_y), c.stopped ? 0u : 0x00023456u);
        EXPECT_EQ(t.h.ram.r32(body + slot::vel_x),
                  c.stopped || c.x_after != c.x ? 0u : 0x00012345u);
        EXPECT_EQ(t.h.ram.r16(body + step_timer), c.stopped ? 0 : 4);
    }
}

// The rise and the swoop read the y word into d0 before they compare it (move.w $C(a0),d0 12;
// cmpi.w #n,d0 8). In the call that stops them: the bcs.s not taken 8, addq.w #4,$30(a0) 16,
// move.l #0,$28(a0) and move.l #0,$2C(a0) 24 each and the rts 16; the rise also clears bit 1
// of multipart_flags (andi.b #$FD,abs.l 24) and sets piece_flags (move.w #$FFFF,abs.l 20).
TEST(MultipartSpin, TheRiseAndTheSwoopTakeTheirTimeInTheCallThatStopsThem) {
    struct Case {
        uint16_t state, y;
        uint64_t cycles;
    } cases[] = {
        {88, 0x5CF, 12 + 8 + 8 + 24 + 16 + 24 + 24 + 20 + 16}, // the rise, above the band top
        {96, 0x698, 12 + 8 + 8 + 16 + 24 + 24 + 16},           // the swoop, at the band bottom
    };
    for (const Case& c : cases) {
        AttackRom r;
        FamilyTest t(r);
        put_body(t.h.ram, c.state, 8);
        t.h.ram.w16(body + slot::y, c.y);
        t.h.ram.w32(body + slot::vel_y, 0x00023456);
        M68kRegs regs{};
        regs.a[0] = body;
        t.h.mark();
        if (c.state == 88) multipart_enemy_rise(regs);
        else multipart_enemy_swoop(regs);
        SCOPED_TRACE(c.state);
        EXPECT_EQ(t.h.cycles(), c.cycles);
        EXPECT_EQ(t.h.ram.r16(body + body_state), c.state + 4);
        EXPECT_EQ(t.h.ram.r32(body + slot::vel_y), 0u);
    }
}

TEST(MultipartSpin, AfterTheSwoopALowActivePlayerBringsALaunchElseTheDrop) {
    struct Case {
        uint8_t mask;
        uint16_t y1, y3;
        bool launch;
    } cases[] = {
        {0x01, 1664, 0, true},    // player 1 low
        {0x01, 1663, 0, false},   // just above
        {0x04, 1700, 1664, true}, // player 3 low, player 1 not active
        {0x04, 1700, 1600, false},
        {0x00, 1700, 1700, false}, // no active player
    };
    for (const Case& c : cases) {
        AttackRom r;
        put_speeds(r.rom);
        FamilyTest t(r);
        put_body(t.h.ram, 100, 8);
        t.h.ram.w16(body + slot::sprite_code, 726);
        t.h.ram.w8(body + script_index, 5);
        t.h.ram.w16(body + path_select, 0x1234);
        t.h.ram.w8(multipart_flags, 0x08);
        t.h.ram.w8(active_players_mask, c.mask);
        const uint32_t players[3] = {0xFEC620, 0xFEC680, 0xFEC6E0};
        for (uint32_t p : players) {
            t.h.ram.w16(p + slot::handler_id, 0x0004);
            t.h.ram.w16(p + slot::x, 520);
        }
        t.h.ram.w16(players[0] + slot::y, c.y1);
        t.h.ram.w16(players[1] + slot::y, 1700); // player 2 never active here
        t.h.ram.w16(players[2] + slot::y, c.y3);
        t.frame();
        SCOPED_TRACE(int(c.mask) * 0x10000 + c.y1);
        EXPECT_EQ(t.h.ram.r8(body + script_index), 0);
        EXPECT_EQ(t.h.ram.r8(body + part_signals) & 1, 1);
        if (c.launch) {
            EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 723);
            EXPECT_EQ(t.h.ram.r16(body + body_state), 88);
            EXPECT_EQ(t.h.ram.r16(body + step_timer), 2);
            EXPECT_EQ(t.h.ram.r8(multipart_flags) & 0x0A, 0x0A); // the trail stays on
        } else {
            EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 3517);
            EXPECT_EQ(t.h.ram.r16(body + body_state), 60);
            EXPECT_EQ(t.h.ram.r16(body + step_timer), 16);
            EXPECT_EQ(t.h.ram.r8(multipart_flags) & 0x09, 0x01);
        }
    }
}

} // namespace


// A part state above the last case runs none: movea.l $40(a0),a1 16; move.w $30(a0),d0 12;
// cmpi.w #12,d0 8; bhi.s taken 10 (unsigned: a negative word is above 12 too); rts 16.
TEST(MultipartParts, TheStrikerLeavesAStateAboveTwelveThroughItsBhi) {
    for (uint16_t state : {uint16_t(16), uint16_t(0x8000)}) {
        FamilyRom r;
        FamilyTest t(r);
        const uint32_t part = own_slot(0), enemy = own_slot(5);
        t.h.ram.w16(part + slot::handler_id, part_021728_type);
        t.h.ram.w32(part + slot::link, enemy);
        t.h.ram.w16(part + 0x30, state);
        t.h.ram.w16(part + slot::x, 123);
        M68kRegs regs{};
        regs.a[0] = part;
        t.h.mark();
        object_021728_update(regs);
        EXPECT_EQ(t.h.cycles(), 16u + 12 + 8 + 10 + 16) << state;
        EXPECT_EQ(t.h.ram.r16(part + 0x30), state);
        EXPECT_EQ(t.h.ram.r16(part + slot::x), 123) << "no case ran";
    }
}

// State 0 runs its case through the table: movea.l $40(a0),a1 16; move.w $30(a0),d0 12;
// cmpi.w #12,d0 8; bhi.s not taken 8; move.w 6(pc,d0.w),d0 14; jmp 2(pc,d0.w) 14; bsr.w 18 to
// the strike, which places the part on the body (move.w 8(a1),8(a0) 20; move.w $C(a1),$C(a0)
// 20) and leaves while the body does not dash (btst #1,multipart_flags 20; beq.s taken 10; rts
// 16); then the rts 16.
TEST(MultipartParts, TheStrikersStateZeroJumpsThroughItsTableToTheStrike) {
    FamilyRom r;
    FamilyTest t(r);
    const uint32_t part = own_slot(0), enemy = own_slot(5);
    t.h.ram.w16(part + slot::handler_id, part_021728_type);
    t.h.ram.w32(part + slot::link, enemy);
    t.h.ram.w16(part + 0x30, 0);
    t.h.ram.w16(enemy + slot::x, 321);
    t.h.ram.w16(enemy + slot::y, 654);
    t.h.ram.w8(multipart_flags, 0);
    M68kRegs regs{};
    regs.a[0] = part;
    t.h.mark();
    object_021728_update(regs);
    EXPECT_EQ(t.h.cycles(), 16u + 12 + 8 + 8 + 14 + 14 + 18 + (20 + 20 + 20 + 10 + 16) + 16);
    EXPECT_EQ(t.h.ram.r16(part + slot::x), 321);
    EXPECT_EQ(t.h.ram.r16(part + slot::y), 654);
}

// State 12 runs the follow through the table: movea.l $40(a0),a1 16; move.w $30(a0),d0 12;
// cmpi.w #12,d0 8; bhi.s not taken 8; move.w 6(pc,d0.w),d0 14; jmp 2(pc,d0.w) 14; bsr.w 18 to
// the follow, which places the part on the body (move.w 8(a1),8(a0) 20; move.w $C(a1),$C(a0)
// 20) and tests the enemy's end (btst #0,multipart_end_flags 20): beq.s taken 10 while it
// stands, or not taken 8 and addi.w #16,$C(a0) 20 once it is destroyed (each call at the
// body's y + 16, never more); rts 16; then the rts 16. No other case runs: the part strikes
// nothing even while the body dashes.
TEST(MultipartParts, TheFollowersStateTwelveJumpsThroughItsTableToTheFollow) {
    constexpr uint32_t to_the_case = 16 + 12 + 8 + 8 + 14 + 14 + 18, place = 20 + 20 + 20;
    struct Case {
        const char* what;
        bool destroyed;
        uint16_t y;
        uint32_t cycles;
    } cases[] = {
        {"the enemy stands", false, 654, to_the_case + place + 10 + 16 + 16},
        {"the enemy is destroyed", true, 670, to_the_case + place + 8 + 20 + 16 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FamilyRom r;
        FamilyTest t(r);
        const uint32_t part = own_slot(0), enemy = own_slot(5);
        t.h.ram.w16(part + slot::handler_id, part_021728_type);
        t.h.ram.w32(part + slot::link, enemy);
        t.h.ram.w16(part + 0x30, 12);
        t.h.ram.w16(part + slot::y, 900); // not cumulative: the old y is not added to
        t.h.ram.w16(enemy + slot::x, 321);
        t.h.ram.w16(enemy + slot::y, 654);
        t.h.ram.w8(multipart_flags, 0x02); // the body dashes
        t.h.ram.w8(multipart::multipart_end_flags, c.destroyed ? 0x01 : 0x00);
        M68kRegs regs{};
        regs.a[0] = part;
        t.h.mark();
        object_021728_update(regs);
        EXPECT_EQ(t.h.cycles(), c.cycles);
        EXPECT_EQ(t.h.ram.r16(part + slot::x), 321);
        EXPECT_EQ(t.h.ram.r16(part + slot::y), c.y);
        EXPECT_EQ(t.h.ram.r16(part + 0x30), 12);
    }
}

namespace {

// The run start: move.w #$220,$26(a0) 16; bset #0,$4F(a0) 20; bset #1,$4F(a0) 20; the nearest
// player (its jsr and time taken on the same board by itself); move.w 8(a1),d0 12;
// cmp.w 8(a0),d0 12; bcc.s (8 when the player is to the left, 10 taken); cmpi.w #433 or
// #576,8(a0) 16, the first with a bra.s 10 over the second to their join; bcc.s to the left run
// (10 taken, 8 not); the right arm move.w #20,$30(a0) 16,
// move.l #$A0000,$28(a0) 24, move.b #$20,$3E(a0) 16 and bra.s 10 over the left arm, or the left
// arm move.w #16,$30(a0) 16, move.l #$FFFE0000,$28(a0) 24, move.b #$E0,$3E(a0) 16; then
// move.w #10,$32(a0) 16 and rts 16.
TEST(MultipartRuns, TheRunStartTakesOneBranchOnItsCompareAndTheRightArmJumps) {
    constexpr uint32_t right_arm = 16 + 24 + 16 + 10, left_arm = 16 + 24 + 16;
    struct Case {
        uint16_t body_x, player_x;
        bool right;
        uint32_t branches_and_arm;
    };
    const Case cases[] = {
        {432, 300, true, 8 + 16 + 10 + 8 + right_arm},
        {433, 300, false, 8 + 16 + 10 + 10 + left_arm},
        {575, 600, true, 10 + 16 + 8 + right_arm},  {576, 600, false, 10 + 16 + 10 + left_arm},
    };
    for (const Case& c : cases) {
        AttackRom r;
        FamilyTest t(r);
        put_body(t.h.ram, 4);
        t.h.ram.w16(body + slot::x, c.body_x);
        t.h.ram.w8(players::active_players_mask, 1);
        t.h.ram.w16(player_1 + slot::handler_id, 4);
        t.h.ram.w16(player_1 + slot::x, c.player_x);
        t.h.ram.w16(player_1 + slot::y, 0x600);
        M68kRegs probe{};
        probe.a[0] = body;
        t.h.mark();
        register_steps::find_nearest(probe);
        const uint64_t nearest = t.h.cycles();
        ASSERT_EQ(probe.a[1], player_1);
        M68kRegs regs{};
        regs.a[0] = body;
        t.h.mark();
        multipart_enemy_start_run(regs);
        SCOPED_TRACE(testing::Message() << c.body_x << " " << c.player_x);
        EXPECT_EQ(t.h.cycles(), 16 + 20 + 20 + nearest + 12 + 12 + c.branches_and_arm + 16 + 16);
        EXPECT_EQ(t.h.ram.r16(body + body_state), c.right ? 20 : 16);
        EXPECT_EQ(t.h.ram.r8(body + slot::step_xy), c.right ? 0x20 : 0xE0);
        EXPECT_EQ(t.h.ram.r16(body + step_timer), 10);
    }
}

} // namespace

namespace {

// The walk's bounds (the run of states 8 to 16 on the table 0x020924), frame 0x221 to 0x222 with
// its timer out: bclr #1,$4F(a0) 20; beq.s taken 10; subq.w #1,$32(a0) 16; bcc.s not taken 8;
// addq.w #1,$26(a0) 16; cmpi.w #$225,$26(a0) 16; bhi.s not taken 8; move.w $26(a0),d0 12;
// subi.w #$220,d0 8; add.w d0,d0 4; add.w d0,d0 4; lea table,a1 12; move.w (a1,d0.w),$32(a0) 22;
// move.w 2(a1,d0.w),d1 14; move.w 8(a0),d2 12; add.w d1,d2 4; cmpi.w #$1B0,d2 8. Then:
// - left of the band: bcc.s not taken 8; move.w #$1B0,8(a0) 16; bra.s 10 to the turn;
// - right of it: bcc.s taken 10; cmpi.w #$240,d2 8; bcc.s taken 10; move.w #$240,8(a0) 16;
// - the turn: move.w #0,$34(a0) 16; bsr.w 18 to the run start (its time as the case above
//   gives it: 16 + 20 + 20, the nearest player, 12 + 12, its branches and arm, 16 + 16); rts 16;
// - inside: bcc.s taken 10; cmpi.w #$240,d2 8; bcc.s not taken 8; move.w d1,$28(a0) 12;
//   tst.w $3A(a0) 12; beq.s taken 10; bset #0 and #1,$4F(a0) 20 + 20; rts 16.
TEST(MultipartRuns, TheWalksLeftBoundJumpsToTheTurnAndTheRightBoundBranchesToIt) {
    constexpr uint32_t table = 0x020924;
    constexpr uint32_t prefix =
        20 + 10 + 16 + 8 + 16 + 16 + 8 + 12 + 8 + 4 + 4 + 12 + 22 + 14 + 12 + 4 + 8;
    constexpr uint32_t turn = 16 + 18, run_start = 16 + 20 + 20 + 12 + 12 + 16 + 16;
    // The run starts with the player at 300, to the left: bcc.s 8; cmpi.w #433 16; bra.s 10 to
    // the join; at x 432 the right arm (bcc.s 8, 56 + bra.s 10), at 576 the left one (bcc.s taken
    // 10, 56).
    constexpr uint32_t start_right = 8 + 16 + 10 + 8 + 56 + 10,
                       start_left = 8 + 16 + 10 + 10 + 56;
    struct Case {
        uint16_t x;
        int16_t step;
        uint16_t x_after;
        bool turned;
        uint32_t expected_less_nearest;
    };
    const Case cases[] = {
        {0x1C0, -0x11, 0x1B0, true,
         prefix + 8 + 16 + 10 + turn + run_start + start_right + 16},
        {0x230, 0x10, 0x240, true,
         prefix + 10 + 8 + 10 + 16 + turn + run_start + start_left + 16},
        {0x1C0, -0x10, 0x1C0, false, prefix + 10 + 8 + 8 + 12 + 12 + 10 + 20 + 20 + 16},
    };
    for (const Case& c : cases) {
        AttackRom r;
        r.rom.put16(table + 8, 7).put16(table + 10, uint16_t(c.step));
        FamilyTest t(r);
        put_body(t.h.ram, 16);
        t.h.ram.w8(players::active_players_mask, 1);
        t.h.ram.w16(player_1 + slot::handler_id, 4);
        t.h.ram.w16(player_1 + slot::x, 300);
        t.h.ram.w16(player_1 + slot::y, 0x600);
        uint64_t nearest = 0;
        if (c.turned) { // the nearest player's time from the clamped x
            t.h.ram.w16(body + slot::x, c.x_after);
            M68kRegs probe{};
            probe.a[0] = body;
            t.h.mark();
            register_steps::find_nearest(probe);
            nearest = t.h.cycles();
        }
        t.h.ram.w16(body + slot::x, c.x);
        t.h.ram.w16(body + slot::sprite_code, 0x221);
        t.h.ram.w16(body + step_timer, 0);
        t.h.ram.w16(body + path_select, 0x0104);
        M68kRegs regs{};
        regs.a[0] = body;
        t.h.mark();
        multipart_enemy_walk_cycle(regs, table);
        SCOPED_TRACE(testing::Message() << c.x << " " << c.step);
        EXPECT_EQ(t.h.cycles(), c.expected_less_nearest + nearest);
        EXPECT_EQ(t.h.ram.r16(body + slot::x), c.x_after);
        EXPECT_EQ(t.h.ram.r16(body + path_select), c.turned ? 0 : 0x0104);
    }
}

} // namespace
