// Coins, credits and the coin meter, polled in every vertical blank.
#include "game/core/core.h"
#include "game/core/local.h"

using namespace core;
using namespace rt;

void convert_coins_to_credits(uint32_t d0, uint32_t d1, uint32_t a0, uint32_t a1) {
    uint16_t count = read16(a0);
    charge(8); // move.w (a0),d2
    cycle_charge_fixed(4, 0); // cmp.w d0,d2
    if (bcs_s(count < uint16_t(d0))) return cycle_charge_return();
    write16(a0, uint16_t(count - uint16_t(d0)));
    charge(12); // sub.w d0,(a0)
    uint8_t have = read8(a1 + 1);
    charge(12); // move.b 1(a1),d2
    charge(20); // andi.b #$EF,ccr: X cleared, so the addition takes no carry in
    // Two-digit BCD addition.
    uint8_t add = uint8_t(d1);
    uint32_t low = (have & 0x0F) + (add & 0x0F);
    uint32_t carry_low = 0;
    if (low > 9) { low -= 10; carry_low = 1; }
    uint32_t high = (have >> 4) + (add >> 4) + carry_low;
    const uint32_t digits = high;
    if (high > 9) high -= 10;
    uint8_t sum = uint8_t((high & 0x0F) << 4 | (low & 0x0F));
    cycle_charge_fixed(6, 2); // abcd d1,d2
    if (bcs_s(9 < digits)) { // bcs.s: the sum carried out of the tens
        write16(a1, 0x0099);
        charge(12); // move.w #$99,(a1)
        return cycle_charge_return();
    }
    write8(a1 + 1, sum);
    charge(12); // move.b d2,1(a1)
    cycle_charge_return();
}

namespace {

// The BCD difference of two credit bytes, taken as a plain number.
uint16_t bcd_difference(uint8_t now, uint8_t before) {
    int low = (now & 0x0F) - (before & 0x0F);
    int borrow = 0;
    if (low < 0) { low += 10; borrow = 1; }
    int high = (now >> 4) - (before >> 4) - borrow;
    if (high < 0) high += 10;
    return uint16_t((high & 0x0F) << 4 | (low & 0x0F));
}

// Converts the counter's coins with the ratio at `ratio` (coins word; the credits word lies 4
// bytes on) into the credit word.
void convert_with_ratio(uint32_t ratio, uint32_t counter, uint32_t credit_word) {
    uint32_t coins = ram_read16(ratio);
    charge(16); // move.w coin_ratio,d0
    uint32_t per_award = ram_read16(ratio + 4);
    charge(16); // move.w coin_ratio+4,d1
    cycle_charge_fixed(12, 8); // lea coin_count,a0
    cycle_charge_fixed(12, 8); // lea credits,a1
    charge_bsr_w();
    convert_coins_to_credits(coins, per_award, counter, credit_word);
}

void count_coin(uint32_t counter) {
    ram_write16(counter, uint16_t(ram_read16(counter) + 1));
    charge(20); // addq.w #1,coin_count
}

void sound_coin() {
    bus_write16(sound_command_port, ram_read16(credit_sound_command));
    charge(28); // move.w credit_sound_command,sound_command_port
}

// One award attempt of a coin: count it, convert, sound the coin command. `before` takes the
// copy of the credit word before the award.
void award_coin(uint32_t counter, uint32_t credit_word, uint32_t before, uint32_t ratio) {
    count_coin(counter);
    ram_write16(before, ram_read16(credit_word));
    charge(28); // move.w credits,credits_before
    convert_with_ratio(ratio, counter, credit_word);
    sound_coin();
}

void owe_meter_pulses(uint32_t credit_word, uint32_t before) {
    uint8_t now = ram_read8(credit_word + 1);
    charge(16); // move.b credits+1,d0
    uint8_t was = ram_read8(before + 1);
    charge(16); // move.b credits_before+1,d1
    charge(20); // andi.b #$EF,ccr: X cleared for the BCD subtraction
    uint16_t diff = bcd_difference(now, was);
    charge(6); // sbcd d1,d0
    charge(8); // andi.w #$FF,d0
    ram_write16(coin_meter_pending, uint16_t(ram_read16(coin_meter_pending) + diff));
    charge(20); // add.w d0,coin_meter_pending
}

void publish_credits() {
    ram_write16(total_credits, ram_read16(credits));
    charge(28); // move.w credits,total_credits
}

void process_coins_shared(uint16_t system) {
    uint8_t dsw3 = read_dsw3_byte();
    charge(16); // move.b dsw3_port,d1
    charge(4); // not.b d1
    charge(8); // andi.w #$80,d1
    uint16_t bits = uint16_t((~dsw3 & 0x80) | (~system & 0x07));
    charge(4); // move.w d0,d2
    charge(4); // not.w d2
    charge(8); // andi.w #7,d2
    charge(4); // or.w d1,d2
    uint16_t prev = ram_read16(coin_inputs_prev);
    charge(16); // move.w coin_inputs_prev,d3
    uint16_t pressed = uint16_t(bits & ~prev);
    charge(4); // not.w d3
    charge(4); // and.w d2,d3
    ram_write16(coin_inputs_prev, bits);
    charge(16); // move.w d2,coin_inputs_prev
    charge(4); // tst.w d3
    if (!bne_s(pressed != 0)) {
        publish_credits();
        return;
    }
    charge(10); // btst #2,d3
    if (!beq_s((pressed & 0x04) == 0)) {
        // Service: one coin-A coin, no meter pulse; coins of this frame are dropped.
        count_coin(coin_count);
        convert_with_ratio(coin_ratio, coin_count, credits);
        sound_coin();
        publish_credits();
        return;
    }
    // Coin 1 (ratio A), coin 2 (ratio B), coin 3 (ratio A).
    static constexpr struct { uint16_t bit; uint32_t ratio; } coins[] = {
        {0x01, coin_ratio}, {0x02, coin_ratio + 2}, {0x80, coin_ratio}};
    for (const auto& c : coins) {
        charge(10); // btst #bit,d3
        if (beq_s((pressed & c.bit) == 0)) continue;
        award_coin(coin_count, credits, credits_before, c.ratio);
        publish_credits();
        owe_meter_pulses(credits, credits_before);
    }
}

void process_coins_separate(uint16_t system) {
    uint8_t dsw3 = read_dsw3_byte();
    const uint16_t chute_bits[3] = {uint16_t(~system & 0x01), uint16_t(~system & 0x02),
                                    uint16_t(~dsw3 & 0x80)};
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t base = chute_stride * i;
        uint16_t bit = chute_bits[i];
        if (i == 2) {
            charge(16 + 4); // move.b dsw3_port,d1; not.b d1
        } else {
            charge(4 + 4); // move.w d0,d1; not.w d1
        }
        charge(8); // andi.w #bit,d1
        uint16_t prev = ram_read16(chute_coin_prev_1 + base);
        charge(16); // move.w chute_coin_prev_1,d2
        ram_write16(chute_coin_prev_1 + base, bit);
        charge(16); // move.w d1,chute_coin_prev_1
        charge(4); // tst.w d1
        if (beq_s(bit == 0)) continue;
        charge(4); // tst.w d2
        if (bne_s(prev != 0)) continue;
        award_coin(chute_coin_count_1 + base, chute_credits_1 + base,
                   chute_credits_before_1 + 2 * i, coin_ratio);
        owe_meter_pulses(chute_credits_1 + base, chute_credits_before_1 + 2 * i);
    }
    // Service: one coin in every chute, one sound, no meter pulse.
    uint16_t service = uint16_t(~bus_read16(system_port) & 0x04);
    charge(16); // move.w system_port,d0
    charge(4); // not.w d0
    charge(8); // andi.w #4,d0
    uint16_t prev = ram_read16(coin_inputs_prev);
    charge(16); // move.w coin_inputs_prev,d2
    ram_write16(coin_inputs_prev, service);
    charge(16); // move.w d0,coin_inputs_prev
    charge(4); // tst.w d0
    bool pressed = false;
    if (!beq_s(service == 0)) {
        charge(4); // tst.w d2
        pressed = !bne_s(prev != 0);
    }
    if (pressed) {
        for (uint32_t i = 0; i < 3; ++i) count_coin(chute_coin_count_1 + chute_stride * i);
        uint32_t coins = ram_read16(coin_ratio);
        charge(16); // move.w coin_ratio,d0
        uint32_t per_award = ram_read16(coin_ratio + 4);
        charge(16); // move.w coin_ratio+4,d1
        for (uint32_t i = 0; i < 3; ++i) {
            cycle_charge_fixed(12, 8); // lea chute_coin_count_1,a0
            cycle_charge_fixed(12, 8); // lea chute_credits_1,a1
            charge_bsr_w();
            convert_coins_to_credits(coins, per_award, chute_coin_count_1 + chute_stride * i,
                                     chute_credits_1 + chute_stride * i);
        }
        sound_coin();
    }
    uint16_t total = ram_read16(chute_credits_1);
    charge(16); // move.w chute_credits_1,d0
    total = uint16_t(total + ram_read16(chute_credits_1 + chute_stride));
    charge(16); // add.w chute_credits_2,d0
    total = uint16_t(total + ram_read16(chute_credits_1 + 2 * chute_stride));
    charge(16); // add.w chute_credits_3,d0
    ram_write16(total_credits, total);
    charge(16); // move.w d0,total_credits
}

} // namespace

void process_coins() {
    uint16_t system = bus_read16(system_port);
    charge(16); // move.w system_port,d0
    uint8_t switches = ram_read8(dip_high_inverted);
    charge(20); // btst #4,dip_high_inverted
    if (bne_w(rt::btst_flag(switches & 0x10))) process_coins_separate(system);
    else process_coins_shared(system);
    cycle_charge_return();
}

void pulse_coin_meter() {
    uint16_t pending = ram_read16(coin_meter_pending);
    charge(16); // move.w coin_meter_pending,d0
    if (beq_s(pending == 0)) return cycle_charge_return();
    int16_t timer = int16_t(ram_read16(coin_meter_timer) - 1);
    ram_write16(coin_meter_timer, uint16_t(timer));
    charge(20); // subq.w #1,coin_meter_timer
    if (bpl_s(timer >= 0)) return cycle_charge_return();
    ram_write16(coin_meter_timer, 48);
    charge(20); // move.w #48,coin_meter_timer
    ram_write16(coin_meter_pending, uint16_t(pending - 1));
    charge(20); // subq.w #1,coin_meter_pending
    cycle_charge_return();
}
