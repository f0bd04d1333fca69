// Instruction helpers shared by the translated blocks: arithmetic cores, the T-flag forms,
// page registers, the stack and logical memory access.
#include "sound/board/h6280.h"

namespace {

// Accesses through a logical address that lands in 0x1FE000-0x1FE7FF take one more cycle.
void charge_slow_page(SoundCpu* cpu, uint32_t physical) {
    if (physical >= 0x1FE000 && physical <= 0x1FE7FF) h6280_charge(cpu, 1);
}

// Both zero page and stack go through page register 1, so remapping MPR1 moves them together.
// Callers pass the result straight to the memory access, so the slow-page cycle is not charged
// here.
uint32_t zero_page(const SoundCpu* cpu, uint8_t offset) {
    return (static_cast<uint32_t>(cpu->mpr[1]) << 13) | offset;
}

// The T-flag form: operate on the zero-page byte at X instead of A.
template <typename Op> void alu(SoundCpu* cpu, uint8_t operand, Op op) {
    // With T set, A is neither read nor changed: the byte at zero page X is the left operand and
    // receives the result, for 3 extra cycles. T is cleared first, so it affects one operation
    // only.
    if (cpu->p & h6280_flag_t) {
        cpu->p &= static_cast<uint8_t>(~h6280_flag_t);
        uint32_t address = zero_page(cpu, cpu->x);
        uint8_t result = op(h6280_read(cpu, address), operand);
        h6280_write(cpu, address, result);
        h6280_charge(cpu, 3);
        h6280_set_nz(cpu, result);
    } else {
        cpu->a = op(cpu->a, operand);
        h6280_set_nz(cpu, cpu->a);
    }
}

} // namespace

uint8_t h6280_adc_core(SoundCpu* cpu, uint8_t a, uint8_t m) {
    int carry = cpu->p & h6280_flag_c;
    if (cpu->p & h6280_flag_d) {
        // Adds digit by digit. 0x58 + 0x46 with carry clear gives lo 14, corrected to 20 with hi
        // raised to 0xA0; hi then becomes 0x100, so carry is set and the result is 0x04. V keeps
        // its old value.
        int lo = (a & 0x0F) + (m & 0x0F) + carry;
        int hi = (a & 0xF0) + (m & 0xF0);
        if (lo > 9) {
            hi += 0x10;
            lo += 6;
        }
        if (hi > 0x90) hi += 0x60;
        cpu->p = static_cast<uint8_t>((cpu->p & ~h6280_flag_c) | (hi > 0xFF ? h6280_flag_c : 0));
        h6280_charge(cpu, 1);
        return static_cast<uint8_t>(hi + (lo & 0x0F));
    }
    int sum = a + m + carry;
    uint8_t p = static_cast<uint8_t>(cpu->p & ~(h6280_flag_c | h6280_flag_v));
    if (sum > 0xFF) p |= h6280_flag_c;
    // V is set when both operands share a sign that the sum lacks: 0x50 + 0x50 = 0xA0.
    if (~(a ^ m) & (a ^ sum) & 0x80) p |= h6280_flag_v;
    cpu->p = p;
    return static_cast<uint8_t>(sum);
}

uint8_t h6280_sbc_core(SoundCpu* cpu, uint8_t a, uint8_t m) {
    int borrow = 1 - (cpu->p & h6280_flag_c);
    int diff = a - m - borrow;
    if (cpu->p & h6280_flag_d) {
        int lo = (a & 0x0F) - (m & 0x0F) - borrow;
        // A borrowing low digit stays negative after the correction, so the test two lines down
        // still sees it. 0x42 - 0x15 with carry set gives lo -3, then -9, hi 0x30, then 0x20, and
        // the result 0x27.
        if (lo < 0) lo -= 6;
        int hi = (a & 0xF0) - (m & 0xF0);
        if (lo < 0) hi -= 0x10;
        if (hi < 0) hi -= 0x60;
        // Carry comes from the plain binary difference, set when no borrow is left over; V is
        // untouched.
        cpu->p = static_cast<uint8_t>((cpu->p & ~h6280_flag_c) | (diff >= 0 ? h6280_flag_c : 0));
        h6280_charge(cpu, 1);
        return static_cast<uint8_t>((hi & 0xF0) | (lo & 0x0F));
    }
    uint8_t p = static_cast<uint8_t>(cpu->p & ~(h6280_flag_c | h6280_flag_v));
    if (diff >= 0) p |= h6280_flag_c;
    // V needs operands of different sign and a result whose sign differs from a: 0x80 - 0x01 =
    // 0x7F.
    if ((a ^ m) & (a ^ diff) & 0x80) p |= h6280_flag_v;
    cpu->p = p;
    return static_cast<uint8_t>(diff);
}

void h6280_adc(SoundCpu* cpu, uint8_t operand) {
    alu(cpu, operand, [cpu](uint8_t a, uint8_t m) { return h6280_adc_core(cpu, a, m); });
}

void h6280_sbc(SoundCpu* cpu, uint8_t operand) {
    alu(cpu, operand, [cpu](uint8_t a, uint8_t m) { return h6280_sbc_core(cpu, a, m); });
}

void h6280_and(SoundCpu* cpu, uint8_t operand) {
    alu(cpu, operand, [](uint8_t a, uint8_t m) { return static_cast<uint8_t>(a & m); });
}

void h6280_ora(SoundCpu* cpu, uint8_t operand) {
    alu(cpu, operand, [](uint8_t a, uint8_t m) { return static_cast<uint8_t>(a | m); });
}

void h6280_eor(SoundCpu* cpu, uint8_t operand) {
    alu(cpu, operand, [](uint8_t a, uint8_t m) { return static_cast<uint8_t>(a ^ m); });
}

void h6280_tam(SoundCpu* cpu, uint8_t mask) {
    for (int i = 0; i < 8; ++i)
        if (mask & (1 << i)) cpu->mpr[i] = cpu->a;
}

void h6280_tma(SoundCpu* cpu, uint8_t mask) {
    // With several mask bits set the highest register wins; a zero mask leaves A alone.
    for (int i = 0; i < 8; ++i)
        if (mask & (1 << i)) cpu->a = cpu->mpr[i];
}

void h6280_push(SoundCpu* cpu, uint8_t value) {
    h6280_write(cpu, zero_page(cpu, 0) | 0x100 | cpu->s, value);
    // The pointer wraps within 8 bits, so the stack stays inside its 256 bytes.
    cpu->s = static_cast<uint8_t>(cpu->s - 1);
}

uint8_t h6280_pull(SoundCpu* cpu) {
    cpu->s = static_cast<uint8_t>(cpu->s + 1);
    return h6280_read(cpu, zero_page(cpu, 0) | 0x100 | cpu->s);
}

uint8_t h6280_read_logical(SoundCpu* cpu, uint16_t logical) {
    uint32_t physical = h6280_physical(cpu, logical);
    charge_slow_page(cpu, physical);
    return h6280_read(cpu, physical);
}

void h6280_write_logical(SoundCpu* cpu, uint16_t logical, uint8_t value) {
    uint32_t physical = h6280_physical(cpu, logical);
    charge_slow_page(cpu, physical);
    h6280_write(cpu, physical, value);
}

uint16_t h6280_read_word_logical(SoundCpu* cpu, uint16_t logical) {
    uint8_t lo = h6280_read_logical(cpu, logical);
    // The second address is translated afresh, so a word crossing an 8 KB boundary uses the next
    // page register, and 0xFFFF wraps to 0.
    uint8_t hi = h6280_read_logical(cpu, static_cast<uint16_t>(logical + 1));
    return static_cast<uint16_t>(lo | (hi << 8));
}

uint16_t h6280_read_zp_pointer(SoundCpu* cpu, uint8_t zp) {
    uint8_t lo = h6280_read(cpu, zero_page(cpu, zp));
    // The pointer wraps inside zero page: at 0xFF the high byte comes from 0x00.
    uint8_t hi = h6280_read(cpu, zero_page(cpu, static_cast<uint8_t>(zp + 1)));
    return static_cast<uint16_t>(lo | (hi << 8));
}

// A check already waiting for I to clear is put back by one instruction too, so that the
// instruction after CLI or RTI always completes first.
void h6280_arm_interrupt_check(SoundCpu* cpu) {
    if (cpu->irq_check_delay < 2) cpu->irq_check_delay = 2;
}

void h6280_cli(SoundCpu* cpu) {
    if (!(cpu->p & h6280_flag_i)) return;
    cpu->p &= static_cast<uint8_t>(~h6280_flag_i);
    h6280_arm_interrupt_check(cpu);
}

void h6280_rti(SoundCpu* cpu) {
    // Pull order is status, low byte, high byte.
    cpu->p = h6280_pull(cpu);
    uint16_t lo = h6280_pull(cpu);
    uint16_t hi = h6280_pull(cpu);
    cpu->pc = static_cast<uint16_t>(lo | (hi << 8));
    h6280_arm_interrupt_check(cpu);
}
