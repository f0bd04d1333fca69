// Save states on the translated game itself: a state saved during the attract cycle, after a
// coin, loads back to the same work RAM, video memory, colours and sound board, and both runs
// go on alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "tests/game/attract_rom.h"
#include "tests/support/harness.h"
#include "tests/support/synthetic_set.h"

namespace {

void forward(uint8_t command, uint64_t cycle) {
    soundboard_write_latch(&host.sound_board, command, cycle);
}

struct Snapshot {
    std::vector<uint8_t> ram, video, colours, sound;
    uint64_t cycles = 0, frame = 0;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    Snapshot s;
    const BoardState& b = board_state;
    s.ram.assign(b.work_ram_image, b.work_ram_image + sizeof b.work_ram_image);
    auto add = [&](const uint8_t* p, size_t n) { s.video.insert(s.video.end(), p, p + n); };
    add(b.text_tilemap, sizeof b.text_tilemap);
    add(b.layer2_tilemap, sizeof b.layer2_tilemap);
    add(b.layer3_tilemap, sizeof b.layer3_tilemap);
    add(b.layer4_tilemap, sizeof b.layer4_tilemap);
    add(b.sprite_latched_a, sizeof b.sprite_latched_a);
    add(b.sprite_latched_b, sizeof b.sprite_latched_b);
    add(b.palette_ram, sizeof b.palette_ram);
    const uint8_t* c = reinterpret_cast<const uint8_t*>(b.palette_colours);
    s.colours.assign(c, c + sizeof b.palette_colours);
    static SoundBoard image;
    soundboard_save_image(&host.sound_board, &image);
    const uint8_t* i = reinterpret_cast<const uint8_t*>(&image);
    s.sound.assign(i, i + sizeof image);
    s.cycles = board_runtime.cycle_counter;
    s.frame = b.board_frame_number;
    return s;
}

class GameStates : public testing::Test {
protected:
    void SetUp() override {
        sound_program = idle_sound_program();
        samples.assign(sound_sample_rom_size, 0);
        SoundRegions regions = {sound_program.data(), samples.data(), samples.data()};
        soundboard_init(&host.sound_board, &regions);
        host.sound_board.sample_sink = nullptr;
        ASSERT_EQ(frame_harness_setup(rom, nullptr), nullptr); // the game's own reset entry
        board_state.sound_command_hook = forward;
        input_log_init(input_log);
        input_log_restart(input_log, 0x7FFF);
        host.host_frame_counter = 0;
        char pattern[] = "/tmp/vorlane_game_state_XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        board_state.sound_command_hook = nullptr;
        input_log_free(input_log);
    }
    // One frame as the frame loop runs it: a coin at frame 600, a start press a little later.
    void frame() {
        uint64_t f = host.host_frame_counter;
        board_state.system_word = (f >= 600 && f < 604) ? 0x0006 : 0x0007;
        board_state.inputs_word = (f >= 700 && f < 704) ? 0xFF7F : 0xFFFF;
        input_log_record(input_log, f, board_state.inputs_word, board_state.system_word,
                         board_state.dsw3_word);
        run_game_frame();
        soundboard_run_until(&host.sound_board, frame_start_cycle(f + 1) * 537 / 2800);
        host.host_frame_counter += 1;
    }
    SyntheticRom rom = attract_rom();
    std::vector<uint8_t> sound_program, samples;
    std::string dir;
};

TEST_F(GameStates, AStateOfTheGameLoadsBackExactly) {
    for (int i = 0; i < 650; ++i) frame();
    EXPECT_NE(ram_read16(0xFFA1B0), 0); // the coin became a credit
    for (int i = 650; i < 900; ++i) frame();
    std::string path = dir + "/slot1.state";
    ASSERT_EQ(state_save(path.c_str(), input_log, host.sound_board, host.host_frame_counter, 0, 7),
              nullptr);
    Snapshot saved = snapshot();
    for (int i = 0; i < 300; ++i) frame();
    Snapshot later = snapshot();
    ASSERT_NE(later.ram, saved.ram);

    uint64_t frames = 0;
    int32_t accuracy = -1;
    ASSERT_EQ(state_load(path.c_str(), input_log, host.sound_board, frames, accuracy, 7), nullptr);
    EXPECT_EQ(frames, 900u);
    EXPECT_TRUE(snapshot() == saved);

    // From the loaded state the game goes on as it did the first time.
    host.host_frame_counter = frames;
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_TRUE(snapshot() == later);
}

} // namespace
