// The sound CPU fields of a state image, taken field by field: what the translated driver
// leaves in them between two runs loads, what it never leaves there is refused.
#include <functional>
#include <string>

#include "driver_support.h"

namespace {

class SavedStatesTest : public DriverTest {
  protected:
    SoundBoard image(const SoundBoard& from) {
        SoundBoard out;
        soundboard_save_image(&from, &out);
        return out;
    }
};

// Every row changes one field of an image this program saved (after a tenth of a second of
// heartbeats, or at the instant named), and each refused value has beside it the value a run
// leaves there, which loads. The images the runs themselves left load as they are: the reset's
// (clock 0, no instruction carried out yet, mask 0), the end of a run cut by the driver's clear
// of the sound RAM (TAI over 8 KB, 17 + 6 x 8,192 cycles, begun with one cycle of budget left),
// a heartbeat's (mask 0xF9 & 7) and the play time's decimal add (D set).
TEST_F(SavedStatesTest, SoundCpuFieldsAcceptWhatARunLeavesAndRefuseTheRest) {
    power_on();
    const SoundBoard at_reset = image(board);
    // SEI, CLD and CSH at speed 4 (2 + 2 + 3 cycles, times 4), then CLX, TXS, LDA abs, TAM,
    // LDA abs, TAM, STZ, STZ (2 + 2 + 5 + 5 + 5 + 5 + 4 + 4): the TAI begins after 60 cycles.
    soundboard_run_until(&board, (2 + 2 + 3) * 4 + 2 + 2 + 5 + 5 + 5 + 5 + 4 + 4 + 1);
    const int32_t lowest = 1 - (17 + 6 * 8192);
    ASSERT_EQ(board.cpu.budget, lowest);
    ASSERT_EQ(board.cpu.insn_pc, 0xE013);
    const SoundBoard cut_by_the_clear = image(board);

    reset_to_idle();
    ASSERT_TRUE(run_to(0xE1D6)); // inside the first heartbeat
    ASSERT_EQ(board.cpu.irq_mask, 0xF9 & 7);
    const SoundBoard in_a_heartbeat = image(board);

    zp(snd_play_interrupts) = 49; // the next heartbeat counts a second of play time
    zp(snd_play_tenths) = 9;
    ASSERT_TRUE(run_to(0xFDAD)); // after the SED
    ASSERT_TRUE(board.cpu.p & h6280_flag_d);
    const SoundBoard in_decimal_mode = image(board);

    soundboard_run_until(&board, board.cycles_run + 2685000 / 10);
    ASSERT_TRUE(run_to(0xE0E6));
    const SoundBoard saved = image(board);
    ASSERT_EQ(saved.cpu.irq_mask, 0xFC & 7);
    ASSERT_EQ(saved.cpu.nmi_pending, 0);
    ASSERT_LE(saved.cpu.budget, 0);

    const char* t_flag = "sound CPU T flag out of range";
    const char* mask = "sound CPU interrupt mask out of range";
    const char* nmi = "sound CPU NMI request out of range";
    const char* budget = "sound CPU cycle budget out of range";
    const char* no_code = "sound CPU instruction address names no code of the sound program";
    const char* irq2 = "sound CPU FM interrupt line does not agree with the FM chip";
    auto as_is = [](SoundBoard&) {};
    auto status = [](uint8_t p) { return [=](SoundBoard& b) { b.cpu.p = p; }; };
    auto masked = [](uint8_t m) { return [=](SoundBoard& b) { b.cpu.irq_mask = m; }; };
    auto budget_of = [](int32_t v) { return [=](SoundBoard& b) { b.cpu.budget = v; }; };
    auto last_at = [](uint16_t pc) { return [=](SoundBoard& b) { b.cpu.insn_pc = pc; }; };
    struct Case {
        const char* what;
        const SoundBoard* from;
        std::function<void(SoundBoard&)> change;
        const char* error;
    } cases[] = {
        {"as saved", &saved, as_is, nullptr},
        {"at the reset", &at_reset, as_is, nullptr},
        {"a run cut by the RAM clear", &cut_by_the_clear, as_is, nullptr},
        {"in a heartbeat", &in_a_heartbeat, as_is, nullptr},
        {"in the play time's decimal add", &in_decimal_mode, as_is, nullptr},
        // Status: T is refused, every other flag is the program's.
        {"T set", &saved, status(h6280_flag_t), t_flag},
        {"T set with I", &in_a_heartbeat, status(h6280_flag_t | h6280_flag_i), t_flag},
        {"every flag but T", &saved, status(0xFF & ~h6280_flag_t), nullptr},
        {"no flag", &saved, status(0x00), nullptr},
        // The interrupt mask: the three values the program writes, none of the others.
        {"mask 0", &saved, masked(0), nullptr},
        {"mask 1", &saved, masked(1), nullptr},
        {"mask 4", &saved, masked(4), nullptr},
        {"mask 2", &saved, masked(2), mask},
        {"mask 3", &saved, masked(3), mask},
        {"mask 5", &saved, masked(5), mask},
        {"mask 6", &saved, masked(6), mask},
        {"mask 7", &saved, masked(7), mask},
        {"mask 8", &saved, masked(8), mask},
        // The NMI, which nothing raises.
        {"an NMI requested", &saved, [](SoundBoard& b) { b.cpu.nmi_pending = 1; }, nmi},
        // The budget between runs.
        {"budget 0", &saved, budget_of(0), nullptr},
        {"budget 1", &saved, budget_of(1), budget},
        {"budget as the clear leaves it", &saved, budget_of(lowest), nullptr},
        {"budget below that", &saved, budget_of(lowest - 1), budget},
        {"budget below that, cut by the clear", &cut_by_the_clear, budget_of(lowest - 1),
         budget},
        // The last instruction: an instruction start, or 0 before the first one.
        {"last at the idle loop", &saved, last_at(0xE0E6), nullptr},
        {"last inside the idle instruction", &saved, last_at(0xE0E7), no_code},
        {"last at an inline return", &saved, last_at(0xF62E), nullptr},
        {"last at 0 after the reset's instructions", &saved, last_at(0x0000), no_code},
        {"last at 0 at the reset", &at_reset, last_at(0x0000), nullptr},
        {"last in sound RAM", &saved, last_at(0x2000), no_code},
        {"last at the idle loop under page 1", &saved,
         [](SoundBoard& b) {
             b.cpu.insn_pc = 0xE0E6;
             b.cpu.pc = 0x4203; // the bank-6 jump table, so that pc names code
             b.cpu.mpr[2] = 0x06;
             b.cpu.mpr[7] = 0x01;
         },
         no_code},
        {"last at the bank-6 jump table", &saved,
         [](SoundBoard& b) {
             b.cpu.insn_pc = 0x4203;
             b.cpu.mpr[2] = 0x06;
         },
         nullptr},
        {"last at the jump table under page 7", &saved,
         [](SoundBoard& b) {
             b.cpu.insn_pc = 0x4203;
             b.cpu.mpr[2] = 0x07;
         },
         no_code},
        // IRQ2 is the FM chip's interrupt level.
        {"IRQ2 raised, the FM chip's line low", &saved,
         [](SoundBoard& b) { b.cpu.irq2_line = 1; }, irq2},
        {"IRQ2 low, the FM chip's line raised", &saved,
         [](SoundBoard& b) { b.fm.irq_state = 1; }, irq2},
        {"IRQ2 and the FM chip's line raised", &saved,
         [](SoundBoard& b) {
             b.cpu.irq2_line = 1;
             b.fm.irq_state = 1;
         },
         nullptr},
        {"IRQ1 raised", &saved, [](SoundBoard& b) { b.cpu.irq1_line = 1; }, nullptr},
        {"the timer line raised", &saved, [](SoundBoard& b) { b.cpu.timer_line = 1; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundBoard spoilt = *c.from;
        c.change(spoilt);
        const char* error = soundboard_validate(&spoilt);
        EXPECT_EQ(error ? std::string(error) : "", c.error ? std::string(c.error) : "");
    }
}

} // namespace
