// Start buttons: a newly pressed start takes the price of a start from the BCD credits and
// brings the player in (joining the game, or coming back when he waits out of play).
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/players/players.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;
using text::hud_job_request;

namespace {

// Two-digit BCD subtraction dst - src - x (SBCD); x becomes the borrow.
uint8_t bcd_subtract(uint8_t dst, uint8_t src, uint32_t& x) {
    int low = (dst & 0x0F) - (src & 0x0F) - int(x & 1);
    int borrow = 0;
    if (low < 0) {
        low += 10;
        borrow = 1;
    }
    int high = (dst >> 4) - (src >> 4) - borrow;
    x = 0;
    if (high < 0) {
        high += 10;
        x = 1;
    }
    return uint8_t((high & 0x0F) << 4 | (low & 0x0F));
}

// Takes n credits from the word at a0. From the copy of the credit word to its write-back no
// frame end is tested, so a coin that the vertical blank adds is never lost between the two.
void take_credits(Imm16 imm_n, uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& z,
                  uint32_t& x) {
    const uint16_t n = imm_n.value;
    ram_write16(credit_take_amount, n);
    charge(20); // move.w #n,credit_take_amount
    d0 = 0;
    charge(4); // moveq #0,d0
    int16_t have = int16_t(read16(a0));
    charge(12); // cmpi.w #n,(a0)
    if (!bmi_s(int16_t(have - int16_t(n)) < 0)) {
        ram_write16(credit_take_work, read16(a0));
        charge_without_check(20); // move.w (a0),credit_take_work
        a1 = credit_take_amount;
        charge_without_check(12); // lea credit_take_work+2,a2
        charge_without_check(12); // lea credit_take_amount+2,a1
        charge_without_check(4); // moveq #0,d1
        x = 0;
        charge_without_check(20); // andi.b #$EF,ccr
        uint8_t low = bcd_subtract(ram_read8(credit_take_work + 1),
                                   ram_read8(credit_take_amount + 1), x);
        ram_write8(credit_take_work + 1, low);
        charge_without_check(18); // sbcd -(a1),-(a2)
        uint8_t high = bcd_subtract(ram_read8(credit_take_work), ram_read8(credit_take_amount), x);
        ram_write8(credit_take_work, high);
        charge_without_check(18); // sbcd -(a1),-(a2)
        write16(a0, ram_read16(credit_take_work));
        charge(20); // move.w credit_take_work,(a0)
        d0 = 0xFFFFFFFFu;
        charge(4); // moveq #-1,d0
    }
    z = d0 == 0;
    charge(4); // tst.l d0
    cycle_charge_return();
}

struct PlayerStart {
    Imm8 mask;              // bit of the player masks
    uint32_t start_byte;    // bit 7: start newly pressed
    uint32_t chute_credits; // the player's own credit word with separate chutes
    uint32_t record;        // PlayerRecord flag byte
    uint32_t slot;          // player slot handler word
    Imm16 handler_id;
    Imm8 hud_bit;           // HUD request bit of byte 0xFF2D5B
};

constexpr PlayerStart player_starts[3] = {
    {0x01, start_pressed + 3, 0xFFA1B6, 0xFF2800, 0xFEC620, 4, 0x10},
    {0x02, start_pressed + 2, 0xFFA1BC, 0xFF2860, 0xFEC680, 8, 0x20},
    {0x04, start_pressed + 1, 0xFFA1C2, 0xFF28C0, 0xFEC6E0, 12, 0x40},
};

// btst #bit,abs.l (20): Z set when the bit is clear, for the caller's branch.
ZFlag test_bit(uint32_t address, Imm8 bit) {
    uint8_t bits = uint8_t(ram_read8(address) & bit.value);
    charge(20); // btst #bit,abs.l
    return rt::btst_flag(bits);
}

void set_bit(uint32_t address, Imm8 bit) {
    ram_write8(address, ram_read8(address) | bit.value);
    charge(24); // bset #bit,abs.l
}

// Each player's start is a sequence of its own, its bits and handler id immediates.
template <int n>
void player_start(uint32_t credit_word, uint32_t& d0, uint32_t& a0, uint32_t& a1) {
    constexpr const PlayerStart& p = player_starts[n];
    uint32_t z = 0, x = 0;
    if (beq_w(test_bit(p.start_byte, 0x80))) return;
    uint16_t credit = ram_read16(credit_word);
    charge(16); // tst.w credits
    if (beq_w(credit == 0)) return;
    if (bne_w(test_bit(p.record, 0x10))) return;
    if (!beq_w(test_bit(players::joined_players_mask, p.mask))) {
        // In the game but out of play: a comeback always costs one credit.
        if (beq_s(test_bit(p.record, 0x40))) return;
        a0 = credit_word;
        charge(12); // lea credits,a0
        charge_bsr_w();
        take_one_credit(d0, a0, a1, z, x);
        if (beq_s(rt::z_word(z))) return;
        store_word(p.slot, p.handler_id);
        set_bit(players::active_players_mask, p.mask);
        set_bit(hud_job_request + 3, p.hud_bit);
        set_bit(players::respawn_request_mask, p.mask);
        return;
    }
    set_bit(players::pending_players_mask, p.mask);
    if (!bne_s(test_bit(dip_low_inverted, 0x80))) {
        a0 = credit_word;
        charge(12); // lea credits,a0
        charge_bsr_w();
        take_one_credit(d0, a0, a1, z, x);
        if (beq_w(rt::z_word(z))) return;
        charge_bra();
    } else {
        a0 = credit_word;
        charge(12); // lea credits,a0
        charge_bsr_w();
        take_two_credits(d0, a0, a1, z, x);
        if (!bne_s(rt::z_word(z))) {
            ram_write8(players::pending_players_mask,
                       ram_read8(players::pending_players_mask) & uint8_t(~p.mask.value));
            charge(24); // bclr #bit,pending_players_mask
            charge_bra();
            return;
        }
    }
    store_word(p.slot, p.handler_id);
    set_bit(players::joined_players_mask, p.mask);
    set_bit(players::active_players_mask, p.mask);
    set_bit(hud_job_request + 3, p.hud_bit);
    set_bit(players::place_request_mask, p.mask);
    charge_bra();
}

} // namespace

void take_one_credit(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& z, uint32_t& x) {
    take_credits(1, d0, a0, a1, z, x);
}

void take_two_credits(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& z, uint32_t& x) {
    take_credits(2, d0, a0, a1, z, x);
}

void handle_start_buttons(uint32_t& d0, uint32_t& a0, uint32_t& a1) {
    uint16_t locked = ram_read16(start_buttons_locked);
    charge(16); // tst.w start_buttons_locked
    if (bne_w(locked != 0)) return cycle_charge_return();
    const bool separate = bne_w(test_bit(dip_high_inverted, 0x10));
    player_start<0>(separate ? player_starts[0].chute_credits : credits, d0, a0, a1);
    player_start<1>(separate ? player_starts[1].chute_credits : credits, d0, a0, a1);
    uint8_t three = ram_read8(three_player_cabinet);
    charge(16); // tst.b three_player_cabinet
    if (beq_w(three == 0)) return cycle_charge_return();
    player_start<2>(separate ? player_starts[2].chute_credits : credits, d0, a0, a1);
    cycle_charge_return();
}
