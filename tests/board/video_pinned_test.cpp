// The whole board picture of known scenes, pinned by checksum. The expected values are those
// the render gave when they were written: they pin the existing picture, so that a faster
// render can be shown to draw exactly the same pixels in both mixing modes. A change here
// means the render's output changed.
#include <gtest/gtest.h>

#include "tests/support/video_scene.h"

namespace {

struct Pinned {
    SceneKind kind;
    int layout;
    uint64_t mame;
    uint64_t board;
};

constexpr Pinned pinned[] = {
    {SceneKind::busy, 0, 0xc7dc9ee633e06b00ull, 0x1daef3fef19b0733ull},
    {SceneKind::busy, 1, 0xedd624ca53f31b73ull, 0xdf2c565eb7707a14ull},
    {SceneKind::busy, 2, 0x8e684f8eb9f246fbull, 0x1d6ad381904b6eccull},
    {SceneKind::busy, 3, 0x955102f2fecb1e4aull, 0x5d9db7cd4cc789ebull},
    {SceneKind::noise, 0, 0x470b2bda6c43b2e5ull, 0x6a3499d77c0efab2ull},
    {SceneKind::noise, 1, 0x5ea6d2e85842b859ull, 0xbfdd8dddb085a285ull},
    {SceneKind::noise, 2, 0x5af11c45e865d7c8ull, 0x80858795b37d1cedull},
    {SceneKind::noise, 3, 0xec1119e0367eeb48ull, 0x77b8ac6f99270dcull},
};

TEST(VideoPinnedPictures, EveryLayoutOfTheBusyAndTheNoiseSceneDrawsAsBefore) {
    for (SceneKind kind : {SceneKind::busy, SceneKind::noise}) {
        VideoScene scene(kind);
        ASSERT_TRUE(scene.ready);
        for (const Pinned& p : pinned) {
            if (p.kind != kind) continue;
            scene.set_layout(p.layout);
            SCOPED_TRACE(testing::Message()
                         << (kind == SceneKind::busy ? "busy" : "noise") << " layout " << p.layout);
            uint64_t mame = scene.render(mix_mode_mame);
            uint64_t board = scene.render(mix_mode_board);
            EXPECT_EQ(mame, p.mame) << std::hex << "0x" << mame;
            EXPECT_EQ(board, p.board) << std::hex << "0x" << board;
        }
    }
}

// The portable pixel loops and the wide vector ones (where this processor has them) draw the
// same pinned pictures; video_init picks the wide ones exactly when the processor runs them.
TEST(VideoPinnedPictures, ThePortableAndTheWideLoopsDrawTheSamePictures) {
    for (SceneKind kind : {SceneKind::busy, SceneKind::noise}) {
        VideoScene scene(kind);
        ASSERT_TRUE(scene.ready);
        EXPECT_EQ(scene.video->wide_vectors, video_wide_vectors_available());
        for (bool wide : {false, true}) {
            if (wide && !video_wide_vectors_available()) continue;
            scene.video->wide_vectors = wide;
            for (const Pinned& p : pinned) {
                if (p.kind != kind) continue;
                scene.set_layout(p.layout);
                SCOPED_TRACE(testing::Message()
                             << (kind == SceneKind::busy ? "busy" : "noise") << " layout "
                             << p.layout << (wide ? " wide" : " portable"));
                EXPECT_EQ(scene.render(mix_mode_mame), p.mame);
                EXPECT_EQ(scene.render(mix_mode_board), p.board);
            }
        }
    }
}

// A render depends only on the board and the frame: drawing the same picture twice, or after
// another picture, gives the same pixels.
TEST(VideoPinnedPictures, ARenderLeavesNothingBehindForTheNext) {
    VideoScene scene(SceneKind::busy, 0);
    ASSERT_TRUE(scene.ready);
    uint64_t first = scene.render(mix_mode_board);
    scene.set_layout(1);
    scene.render(mix_mode_mame);
    scene.set_layout(0);
    EXPECT_EQ(scene.render(mix_mode_board), first);
}

} // namespace

namespace {

// In board mixing a layer 2 that is off shows nothing, also when the picture before it had
// layer 2 on: the same pixels as a first picture drawn with layer 2 off.
TEST(VideoPinnedPictures, BoardMixingShowsNothingOfALayer2TurnedOff) {
    for (bool wide : {false, true}) {
        if (wide && !video_wide_vectors_available()) continue;
        SCOPED_TRACE(wide ? "wide" : "portable");
        VideoScene fresh(SceneKind::busy, 0), used(SceneKind::busy, 0);
        ASSERT_TRUE(fresh.ready && used.ready);
        fresh.video->wide_vectors = used.video->wide_vectors = wide;
        used.render(mix_mode_board);
        for (VideoScene* s : {&fresh, &used})
            s->board->video_ctrl_a[5] = static_cast<uint16_t>(s->board->video_ctrl_a[5] & 0x7FFF);
        EXPECT_EQ(used.render(mix_mode_board), fresh.render(mix_mode_board));
    }
}

} // namespace
