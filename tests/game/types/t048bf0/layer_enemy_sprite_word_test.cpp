// The layer enemy 0x049864's sprite frames of the wake and of the attack list: 0x1070 plus the
// pair's offset byte, a word sum.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint16_t body_id = 0x0070;
constexpr uint32_t arm_a = 0xFEC800, arm_b = 0xFEC860, core_slot = 0xFEC8C0, cover = 0xFEC920;

class LayerEnemySpriteTest : public BoardHooksTest {};

// The dispatch to the state of case k (0-based): move.w $30(a0),d0 12; k times cmpi.w #n,d0 8
// with beq.w not taken 12; the match's cmpi.w 8 and beq.w taken 10; bsr.w 18; after the routine
// bra.w 10 past the chain.
constexpr uint64_t dispatch(uint64_t k) { return 12 + k * (8 + 12) + (8 + 10) + 18 + 10; }

// After the state and the attack step: the gauge (movea.l $40(a0),a1 16; movea.l $44(a0),a2
// 16; five move.b/add.b d16(An) 12; jsr update_boss_gauge 20; andi.l #$FF,d0 14, cmp.w
// boss_gauge_value,d0 16, bcc.s taken 10, rts 16); btst #2,$3F(a0) 16; beq.s taken 10; tst.b
// $3E(a0) 12; beq.s taken 10; move.b #$15,$F(a0) 16; tst.w $18(a0) 12; bne.s not taken 8; rts 16.
constexpr uint64_t after = (2 * 16 + 5 * 12 + 20 + 14 + 16 + 10 + 16) + (16 + 10) + (12 + 10) +
                           16 + (12 + 8) + 16;

// Wake (state 12, case 3), its frame timer run out: subq.b #1,$34(a0) 16; bcc.s not taken 8;
// move.b $35(a0),d0 12; move.b wake_table(pc,d0.w),d1 14; moveq #0,d2 4; move.b
// wake_table+1(pc,d0.w),d2 14; addi.w #$1070,d2 8; move.b d1,$34(a0) 12; move.w d2,$26(a0) 12;
// addq.b #2,$35(a0) 16; subq.w #1,$32(a0) 16; bcc.s taken 10; rts 16; then btst #5,$3F(a0) 16
// and beq.s taken 10 past the attack step.
// Attack (state 96, case 24, do_nothing: rts 16), mode bit 5 set: btst #5,$3F(a0) 16; beq.s not
// taken 8; bsr.w 18; subq.b #1,$38(a0) 16; bcc.s not taken 8; move.b $39(a0),d0 12; move.b
// attack_table(pc,d0.w),d1 14; move.b d1,$38(a0) 12; tst.b d1 4; beq.s not taken 8; moveq #0,d2
// 4; move.b attack_table+1(pc,d0.w),d2 14; addi.w #$1070,d2 8; move.w d2,$26(a0) 12; addq.b
// #2,$39(a0) 16; cmpi.b #8,$39(a0) 16; bne.s taken 10; bra.s 10; rts 16.
TEST_F(LayerEnemySpriteTest, TheWakeAndAttackFramesAddTheirOffsetToTheBaseAsAWord) {
    struct Case {
        const char* what;
        uint16_t state;
        uint8_t mode;
        uint32_t table;
        uint8_t offset;
        uint64_t cycles;
    };
    const uint64_t wake = (16 + 8) + 12 + 14 + 4 + 14 + 8 + 12 + 12 + 16 + (16 + 10) + 16;
    const uint64_t attack = 18 + (16 + 8) + 12 + 14 + 12 + (4 + 8) + 4 + 14 + 8 + 12 + 16 +
                            16 + 10 + 10 + 16;
    const Case cases[] = {
        {"wake", 12, 0x00, 0x049A26, 0x03, dispatch(3) + wake + (16 + 10) + after},
        {"wake, a carry", 12, 0x00, 0x049A26, 0x95, dispatch(3) + wake + (16 + 10) + after},
        {"attack", 96, 0x20, 0x049660, 0x03, dispatch(24) + 16 + (16 + 8) + attack + after},
        {"attack, a carry", 96, 0x20, 0x049660, 0x95,
         dispatch(24) + 16 + (16 + 8) + attack + after},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticRom rom = family_rom();
        rom.put8(c.table + 2, 5).put8(c.table + 3, c.offset);
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, own, body_id, c.state);
        for (uint32_t s : {arm_a, arm_b, core_slot, cover}) place(h.ram, s, 0x74, 0);
        h.ram.w32(own + 0x40, arm_a);
        h.ram.w32(own + 0x44, arm_b);
        h.ram.w32(own + 0x48, core_slot);
        h.ram.w32(own + 0x4C, cover);
        h.ram.w16(own + 0x32, 1000);
        h.ram.w16(own + 0x36, 1000);
        h.ram.w16(core::boss_gauge_value, 0);
        h.ram.w8(own + 0x3F, c.mode);
        h.ram.w8(own + 0x34, 0);
        h.ram.w8(own + 0x35, 2);
        h.ram.w8(own + 0x38, 0);
        h.ram.w8(own + 0x39, 2);
        h.mark();
        run<layer_enemy_049864_update>(own);
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1070 + c.offset);
    }
}

} // namespace
