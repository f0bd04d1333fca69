// The sound board's output in known states, pinned by checksum of every output pair and of
// the board's state image afterwards. The expected values are those the board gave when they
// were written: they pin the existing output, so that a cheaper board can be shown to give
// exactly the same samples and the same state. A change here means the output changed.
#include <gtest/gtest.h>

#include "tests/sound/board_scenes.h"

namespace {

using board_scenes::BoardScene;
using board_scenes::Scene;

struct Pinned {
    const char* name;
    uint64_t samples;
    uint64_t image;
};

void expect_pinned(const BoardScene& s, const Pinned& p, uint64_t pairs) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(s.pairs, pairs);
    EXPECT_EQ(s.checksum, p.samples) << std::hex << "0x" << s.checksum;
    EXPECT_EQ(s.image_checksum(), p.image) << std::hex << "0x" << s.image_checksum();
}

// Pairs made before sound-CPU cycle t: n pairs fall before t while n x 2,685,000 < t x 55,937.
constexpr uint64_t pairs_before(uint64_t t) {
    return (t * 55937 + 2684999) / 2685000;
}
// Frames of 46,293 cycles (2,685,000 / 58, truncated).
constexpr uint64_t pairs_after_frames(uint64_t frames) {
    return pairs_before(frames * 46293);
}

TEST(SoundPinnedOutput, EveryChannelAndVoiceBusy) {
    BoardScene s(Scene::busy);
    s.run_frames(116);
    expect_pinned(s, {"busy", 0xc4361a4e11999f60ull, 0x661fbf89702ecdd7ull},
                  pairs_after_frames(116));
}

TEST(SoundPinnedOutput, EveryChannelBusyWithPhaseModulation) {
    BoardScene s(Scene::busy_modulated);
    s.run_frames(116);
    expect_pinned(s, {"modulated", 0x92136619c3c047fdull, 0x5ba7d20ea9f22d10ull},
                  pairs_after_frames(116));
}

TEST(SoundPinnedOutput, NothingKeyedOn) {
    BoardScene s(Scene::silent);
    s.run_frames(116);
    expect_pinned(s, {"silent", 0x8f1000ab7192b3edull, 0xc02329a8c24b20dbull},
                  pairs_after_frames(116));
}

// Busy for half a second, then every channel keyed off and every voice stopped: the channels
// fade through their release into silence.
TEST(SoundPinnedOutput, ChannelsFadeAndVoicesStop) {
    const Pinned fade = {"fade", 0xedfec7f2bd6015cull, 0xd072dad412109947ull};
    const Pinned fade_modulated = {"fade modulated", 0x9b2de466a3ece5f3ull, 0x141826c518c88f2ull};
    for (Scene scene : {Scene::busy, Scene::busy_modulated}) {
        BoardScene s(scene);
        s.run_frames(29);
        s.key_all(false);
        s.stop_voices();
        s.keep_busy = false;
        s.run_frames(87);
        expect_pinned(s, scene == Scene::busy ? fade : fade_modulated, pairs_after_frames(116));
        // The last half second is silence.
        EXPECT_LT(s.heard_pairs, s.pairs - 55937 / 2);
        EXPECT_GT(s.heard_pairs, pairs_after_frames(29));
    }
}

// Keyed on again after the fade, from silence.
TEST(SoundPinnedOutput, ChannelsKeyedOnAgainAfterFading) {
    BoardScene s(Scene::busy);
    s.run_frames(29);
    s.key_all(false);
    s.stop_voices();
    s.keep_busy = false;
    s.run_frames(87);
    s.key_all(true);
    s.keep_busy = true;
    s.keep_voices_busy();
    s.run_frames(58);
    expect_pinned(s, {"again", 0x926c1adf5fe201ecull, 0xbbff80eac646cd0ull},
                  pairs_after_frames(174));
}

} // namespace
