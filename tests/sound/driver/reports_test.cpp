// Status reports and counters: the queues, note reports, beats and measures, play time, the
// silencing of all operators and the header-table copy.
#include "driver_support.h"

namespace {

// Calls the driver's report and counter routines one at a time by address, with the registers,
// zero page and track records set by hand, then checks what they queue, count and write to the FM
// chip. Each test starts from an idle driver with interrupts held off, so whatever reaches the
// queues or the FM log comes from the calls themselves. Counters and queues carry over from one
// call to the next within a test, which is why the cases reset the ones they depend on.
class ReportsTest : public DriverTest {
  protected:
    void SetUp() override {
        reset_to_idle();
        board.cpu.p |= h6280_flag_i;
        soundboard_run_until(&board, board.cycles_run + 1000);
        fm_log.clear();
    }
    // The counters as a music start leaves them.
    void music_start(uint8_t signature) {
        // The high digit is the beats per measure, the low digit selects the ticks per beat from a
        // table: 0x44 is four beats of 24 ticks, 0x11 one beat of 96.
        zp(snd_time_signature) = signature;
        zp(snd_beat_tick) = 0;
        zp(snd_beat) = 1;
        zp(snd_measure) = 1;
        zp(snd_measure + 1) = 0;
    }
};

TEST_F(ReportsTest, QueuesKeepTheFirst255ReportsAndDropTheRest) {
    for (int which : {1, 2}) {
        uint16_t entry = which == 1 ? 0xFE1C : 0xFE3F;
        // Calls 0 to 254 fill the queue; the other 45 must change nothing but still return with A
        // intact.
        for (int i = 0; i < 300; ++i) {
            board.cpu.a = static_cast<uint8_t>(i);
            board.cpu.x = 0x77;
            call(entry);
            ASSERT_EQ(board.cpu.a, static_cast<uint8_t>(i));
            if (which == 2) {
                ASSERT_EQ(board.cpu.x, 0x77); // queue 2 keeps X as well
            }
        }
        std::vector<uint8_t> q = queue(which);
        ASSERT_EQ(q.size(), 255u) << which;
        for (int i = 0; i < 255; ++i) EXPECT_EQ(q[i], i) << which;
        EXPECT_EQ(zp(which == 1 ? snd_status_write_1 : snd_status_write_2), 255);
        // Call 255 carried the value 0xFF, so a zero in the last slot shows that it was not
        // stored.
        EXPECT_EQ(ram((which == 1 ? snd_status_queue_1 : snd_status_queue_2) + 255), 0);
    }
}

// A report is two bytes: the track, with 0x10 added by the routine at 0xFD47 but not by the one at
// 0xFD6E, then the note. A report value of 1 sends the note as it is, other nonzero values add
// 0x60 (0x3C becomes 0x9C), and a value of 0 or a note from 0x60 up queues nothing.
TEST_F(ReportsTest, NoteReports) {
    struct Case {
        uint16_t entry;
        uint8_t report_value, note;
        std::vector<uint8_t> entries;
    };
    const uint8_t t = 5;
    const Case cases[] = {
        {0xFD47, 1, 0x3C, {0x15, 0x3C}}, {0xFD47, 2, 0x3C, {0x15, 0x9C}},
        {0xFD47, 0xFF, 0x00, {0x15, 0x60}}, {0xFD47, 1, 0x5F, {0x15, 0x5F}},
        {0xFD47, 1, 0x60, {}},           {0xFD47, 0, 0x3C, {}},
        {0xFD6E, 1, 0x3C, {0x05, 0x3C}}, {0xFD6E, 3, 0x10, {0x05, 0x70}},
        {0xFD6E, 2, 0xFF, {}},
    };
    for (const Case& c : cases) {
        zp(snd_status_count_1) = 0;
        ram(TrackRecord::report_value + t) = c.report_value;
        ram(TrackRecord::note + t) = c.note;
        board.cpu.a = 0xA1;
        board.cpu.x = t;
        board.cpu.y = 0xB2;
        call(c.entry);
        EXPECT_EQ(queue(1), c.entries) << std::hex << c.entry << " " << int(c.report_value);
        EXPECT_EQ(board.cpu.a, 0xA1);
        EXPECT_EQ(board.cpu.x, t);
        EXPECT_EQ(board.cpu.y, 0xB2);
    }
}

// Room is checked per byte, not per pair: 0x12 takes the last place and the note 0x30 is dropped.
TEST_F(ReportsTest, NearlyFullQueueKeepsTheFirstEntryOfAPair) {
    zp(snd_status_count_1) = 254;
    ram(TrackRecord::report_value + 2) = 1;
    ram(TrackRecord::note + 2) = 0x30;
    board.cpu.x = 2;
    call(0xFD47);
    EXPECT_EQ(zp(snd_status_count_1), 255);
    // The cast wraps the index to 255 should the write position be 0.
    EXPECT_EQ(ram(snd_status_queue_1 + uint8_t(zp(snd_status_write_1) - 1)), 0x12);
}

TEST_F(ReportsTest, BeatsAndMeasuresAt24TicksPerBeat) {
    music_start(0x44);
    std::vector<uint8_t> expected;
    for (int tick = 1; tick <= 96; ++tick) {
        board.cpu.x = 0x0E;
        call(0xFDD0);
        ASSERT_EQ(board.cpu.x, 0x0E);
        // The fourth beat closes the measure, so tick 96 queues 0x61 first and 0x60 after it.
        if (tick % 24 == 0) expected.push_back(0x61);
        if (tick == 96) expected.push_back(0x60);
    }
    EXPECT_EQ(queue(1), expected);
    EXPECT_EQ(zp16(snd_measure), 0x0002);
    EXPECT_EQ(zp(snd_beat), 1);
    EXPECT_EQ(zp(snd_beat_tick), 0);
}

TEST_F(ReportsTest, BeatCountingEdges) {
    // A table value of 0 gives a beat every 256 ticks.
    music_start(0x40);
    for (int i = 0; i < 255; ++i) call(0xFDD0);
    EXPECT_TRUE(queue(1).empty());
    call(0xFDD0);
    EXPECT_EQ(queue(1), std::vector<uint8_t>({0x61}));
    // No beats per measure: every beat starts a measure.
    zp(snd_status_count_1) = 0;
    music_start(0x04);
    for (int i = 0; i < 48; ++i) call(0xFDD0);
    EXPECT_EQ(queue(1), std::vector<uint8_t>({0x61, 0x60, 0x61, 0x60}));
    EXPECT_EQ(zp16(snd_measure), 0x0003);
    // A tick count beyond the table value counts on through 255 and wraps.
    zp(snd_status_count_1) = 0;
    // The tick count is compared for equality, so starting at 30 it misses 24 and has to come
    // round again.
    music_start(0x44);
    zp(snd_beat_tick) = 30;
    for (int i = 0; i < 226 + 24 - 1; ++i) call(0xFDD0); // 31 ... 255, 0 ... 23
    EXPECT_TRUE(queue(1).empty());
    call(0xFDD0);
    EXPECT_EQ(queue(1), std::vector<uint8_t>({0x61}));
    // Measures count in BCD.
    for (uint16_t from : {uint16_t(0x0009), uint16_t(0x0099), uint16_t(0x0999), uint16_t(0x9999)}) {
        music_start(0x11); // one beat of 96 ticks
        zp(snd_measure) = uint8_t(from);
        zp(snd_measure + 1) = uint8_t(from >> 8);
        // One tick short of the beat, so a single call completes both beat and measure and carries
        // into the BCD count.
        zp(snd_beat_tick) = 95;
        call(0xFDD0);
        uint16_t want = from == 0x0009   ? 0x0010
                        : from == 0x0099 ? 0x0100
                        : from == 0x0999 ? 0x1000
                                         : 0x0000;
        EXPECT_EQ(zp16(snd_measure), want) << std::hex << from;
        // D left set would turn the caller's later additions into decimal ones.
        EXPECT_EQ(board.cpu.p & h6280_flag_d, 0);
    }
}

// 50 interrupts make a tenth and ten tenths a second, so 60 seconds take 50 x 10 x 60 = 30,000
// calls. The 60th second queues its 0x51 before the minute's 0x50.
TEST_F(ReportsTest, ThirtyThousandInterruptsMakeOneMinute) {
    for (int i = 0; i < 30000; ++i) call(0xFD93);
    std::vector<uint8_t> expected(60, 0x51);
    expected.push_back(0x50);
    EXPECT_EQ(queue(1), expected);
    EXPECT_EQ(zp(snd_play_minutes), 0x01);
    EXPECT_EQ(zp(snd_play_seconds), 0x00);
    EXPECT_EQ(zp(snd_play_tenths), 0);
    EXPECT_EQ(zp(snd_play_interrupts), 0);
    // Seconds count in BCD; minutes wrap from 99 to 00.
    zp(snd_play_minutes) = 0x99;
    zp(snd_play_seconds) = 0x59;
    // Tenths and interrupts both stand one below their limits, so one call carries through every
    // counter.
    zp(snd_play_tenths) = 9;
    zp(snd_play_interrupts) = 49;
    call(0xFD93);
    EXPECT_EQ(zp(snd_play_minutes), 0x00);
    zp(snd_play_seconds) = 0x09;
    zp(snd_play_tenths) = 9;
    zp(snd_play_interrupts) = 49;
    call(0xFD93);
    EXPECT_EQ(zp(snd_play_seconds), 0x10);
}

TEST_F(ReportsTest, SilenceAllReportsNoteOffsThenTurnsEveryOperatorDown) {
    // The first pass relies on the report values being zero after the reset, so it must come
    // before the one that sets them.
    for (bool reporting : {false, true}) {
        fm_log.clear();
        zp(snd_status_count_1) = 0;
        if (reporting) {
            ram(TrackRecord::report_value + 3) = 1;
            ram(TrackRecord::note + 3) = 0x30;
            ram(TrackRecord::report_value + 15) = 2;
            ram(TrackRecord::note + 15) = 0x01;
        }
        board.cpu.x = 0x0B;
        call(0xFE64);
        EXPECT_EQ(board.cpu.x, 0x0B);
        ASSERT_EQ(fm_log.size(), 64u);
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(fm_log[2 * i].port, 0u);
            EXPECT_EQ(fm_log[2 * i].value, 0x60 + i);
            EXPECT_EQ(fm_log[2 * i + 1].port, 1u);
            EXPECT_EQ(fm_log[2 * i + 1].value, 0x7F);
            EXPECT_EQ(board.fm.regs[0x60 + i], 0x7F);
        }
        // Tracks report in ascending order in the 0xFD6E form: track 15 has report value 2, so its
        // note 0x01 goes out as 0x61.
        EXPECT_EQ(queue(1), reporting ? std::vector<uint8_t>({0x03, 0x30, 0x0F, 0x61})
                                      : std::vector<uint8_t>());
    }
}

TEST_F(ReportsTest, HeaderTableCopy) {
    std::vector<uint8_t> bytes(48);
    for (int i = 0; i < 48; ++i) bytes[i] = static_cast<uint8_t>(0xB0 + i);
    rom.put(0xA0F0, bytes);
    struct Case {
        uint16_t header;
        uint8_t offset;
    };
    // The first copy starts at 0xA0F9 and runs over the page end midway; the second needs a carry
    // in the address sum, 0xA0F8 + 0x10 = 0xA108.
    for (Case c : {Case{0xA0F0, 9}, Case{0xA0F8, 0x10}}) { // the second crosses a page
        zp(snd_seq_ptr) = uint8_t(c.header);
        zp(snd_seq_ptr + 1) = uint8_t(c.header >> 8);
        board.cpu.a = c.offset;
        board.cpu.y = 0x44;
        call(0xFE83);
        EXPECT_EQ(board.cpu.y, 0x44);
        uint16_t source = uint16_t(c.header + c.offset);
        EXPECT_EQ(zp16(snd_copy_source), source);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(ram(snd_header_table + i), bytes[source - 0xA0F0 + i]) << i;
    }
}

} // namespace
