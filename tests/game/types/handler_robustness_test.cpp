// Every object handler of the dispatch survives the slots the game could hand it: on a fresh
// board with a synthetic ROM (zeroed, or seeded bytes whose aligned longs mostly name ROM
// addresses), one object of the handler's own id runs for a bounded number of calls in each
// even state up to 0x40 and with seeded bytes in the whole slot. Each handler runs in a child
// process on the game task, so that a crash, a sanitizer report, a fatal stop or an endless loop
// ends only that child and names the handler and the case.
//
// A ROM without the game's data holds lists without their ends and counts of any size: a walk
// along one leaves the map (the board stops on a data read there) or runs on for millions of
// cycles (an empty address space, a footprint of 65535 by 65535 cells). So a data read off the
// map and a call past its bound end their case and are counted, not faulted; the test lists
// the handlers they met. A hand-over to a loop of the game (a round exit) ends its case too.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/runtime.h"
#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/text/text.h"
#include "tests/support/harness.h"
#include "tests/support/replacements/board.h"
#include "tests/support/routine_stand_ins.h"

namespace {

constexpr uint32_t calls_per_case = 64;
constexpr uint32_t plain_states = 0x42 / 2; // states 0, 2, ... 0x40
constexpr uint32_t seeded_cases = 8;
constexpr uint32_t cases_per_rom = plain_states + seeded_cases;
// A call still running after this many frame ends has lost its way (a call takes a small part
// of one frame).
constexpr uint64_t frames_per_call = 8;

constexpr uint32_t object = object_groups[2].first; // the object under test, group 2
constexpr uint32_t stack_top = 0xFFFF00;

// What the child shares with the test: the case it runs, what ended cases early and why the
// child ended.
struct Shared {
    uint32_t frames; // board frames the child has ended: its progress, which the parent watches
    uint32_t case_index;
    uint32_t call;
    uint32_t data_stops;
    uint32_t long_walks;
    uint32_t hand_overs;
    char outcome[200];
};

struct Run {
    uint32_t handler;
    uint16_t id;
    const SyntheticRom* rom;
    uint32_t next_case;
    uint32_t end_case;
    Shared* shared;
    // Progress of the game task, read by the host side between frames.
    uint64_t call_start_frame;
    uint64_t call_start_marks;
    uint64_t pick_seed;
    uint32_t picks;
    bool seeded_slot;
    bool in_call;
    bool done;
};
Run run;

uint64_t mix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool rom_seeded(uint32_t case_index) {
    return case_index >= cases_per_rom;
}

// The ROM: the handler table entry of the object's id, the player record pointers and the
// vectors on top of zeroes or of seeded bytes.
void build_rom(SyntheticRom& rom, uint32_t handler, uint16_t id, bool seeded) {
    rom.image.assign(0x100000, 0);
    if (seeded) {
        uint64_t s = 0x5EED0000ull ^ handler;
        for (uint32_t a = 0; a < 0x100000; a += 8) {
            uint64_t v = mix(s), shape = mix(s);
            for (uint32_t k = 0; k < 8; ++k)
                rom.image[a + k] = uint8_t(v >> (8 * k));
            // Three aligned longs in four name ROM addresses; the fourth is any long, so that
            // lists of marked entries end.
            for (uint32_t k = 0; k < 8; k += 4) {
                if (((shape >> k) & 3) == 0) continue;
                rom.image[a + k] = 0;
                rom.image[a + k + 1] &= 0x0F;
            }
        }
        for (uint32_t a = 0; a < 0x400; a += 4)
            rom.put32(a, 0); // no vectors
    }
    rom.put32(runner::object_handler_table + id, handler);
    for (uint32_t i = 0; i < 3; ++i)
        rom.put32(text::player_record_pointers + 4 * (i + 1), players::record_address(i));
}

// A fresh board for case `c`: work RAM and video memory cleared (the frame timing kept), a
// game in progress with player 1 on the field, and the object in its slot.
void set_up_case(uint32_t c, M68kRegs& regs) {
    uint64_t frame = board_state.board_frame_number;
    uint64_t vblank_end = board_state.vblank_phase_end_cycle;
    bool irq = board_state.irq_pending;
    board_init(run.rom->data());
    board_state.board_frame_number = frame;
    board_state.vblank_phase_end_cycle = vblank_end;
    board_state.irq_pending = irq;
    m68k_write_sr(0x2700);
    board_runtime.wait_cycles = 0;

    RamView ram;
    ram.w16(core::game_active, 0xFFFF);
    ram.w8(players::active_players_mask, 1);
    ram.w8(players::joined_players_mask, 1);
    ram.w16(players::active_player_count, 1);
    uint32_t p1 = players::slot_address(0);
    ram.w16(p1 + slot::handler_id, uint16_t(players::handler_id_of(0)));
    ram.w16(p1 + slot::x, 160);
    ram.w16(p1 + slot::y, 120);
    ram.w8(p1 + slot::flags, slot_flag::drawn);

    uint32_t k = c % cases_per_rom;
    uint64_t s = uint64_t(run.handler) << 20 | c;
    regs = M68kRegs{};
    if (k < plain_states) {
        ram.w16(object + slot::state, uint16_t(2 * k));
        ram.w16(object + slot::x, 200);
        ram.w16(object + slot::y, 100);
        ram.w8(object + slot::flags, slot_flag::drawn);
    } else {
        for (uint32_t i = 0; i < object_slot_size; ++i)
            ram.w8(object + i, uint8_t(mix(s)));
        ram.w16(object + slot::state, uint16_t(2 * (mix(s) % plain_states)));
        // A stored address is 0 or a slot, as the game stores them.
        ram.w32(object + slot::hit_partner, (mix(s) & 1) ? p1 : 0);
        ram.w32(object + slot::link, (mix(s) & 1) ? object_slot_address(150) : 0);
        for (uint32_t i = 0; i < 7; ++i)
            regs.d[i] = uint32_t(mix(s));
        for (uint32_t i = 1; i < 7; ++i)
            regs.a[i] = uint32_t(mix(s)) & 0xFFFFFE;
    }
    ram.w16(object + slot::handler_id, run.id);
    regs.a[7] = stack_top;
}

void end_child(int code, const char* text) {
    snprintf(run.shared->outcome, sizeof run.shared->outcome, "%s", text);
    _exit(code);
}

// The cases from run.next_case on. A case that ends early (a stop, a hand-over, a call past its
// bound) resumes here at the next one, on a task entry of its own.
[[noreturn]] void run_cases(M68kRegs& regs) {
    while (run.next_case < run.end_case) {
        uint32_t c = run.next_case++;
        run.shared->case_index = c;
        run.seeded_slot = c % cases_per_rom >= plain_states;
        run.pick_seed = uint64_t(run.handler) << 24 | c;
        set_up_case(c, regs);
        for (uint32_t n = 0; n < calls_per_case; ++n) {
            // The runner calls the handler of a live slot only, through its id.
            if (ram_read16(object + slot::handler_id) != run.id) break;
            run.shared->call = n;
            regs.a[object_register] = object;
            regs.d[runner_count_register] = (regs.d[runner_count_register] & 0xFFFF0000u) | run.id;
            run.call_start_frame = board_state.board_frame_number;
            run.call_start_marks = m68k_idle_marks();
            run.picks = 0;
            run.in_call = true;
            call_object_handler(run.handler, regs);
            run.in_call = false;
        }
    }
    run.done = true;
    for (;;)
        m68k_yield_frame();
}

void task_entry(M68kRegs& regs) {
    run_cases(regs);
}

// Neither ROM holds the routine addresses of the game's state tables, so a computed call to an
// address outside its set calls one of the set's routines instead, as a table of the game would:
// the one the object's state names (and the next one for each later call inside the same
// handler call), or a seeded one with a seeded slot. A bounded number per handler call, so that
// routines which call through their own set cannot nest without end.
constexpr uint32_t picks_per_call = 16;
uint32_t pick_routine(const M68kCallSet& set, uint32_t address) {
    // Other handlers are not the one under test: the handler table holds only its entry.
    if (!run.in_call || set.count == 0 || run.picks >= picks_per_call) return address;
    if (&set == &object_handler_set) return address;
    if (set.contains(address) && m68k_registry_lookup(address)) return address;
    uint32_t k = run.seeded_slot ? uint32_t(mix(run.pick_seed))
                                 : ram_read16(object + slot::state) / 2u + run.picks;
    ++run.picks;
    return set.addresses[k % set.count];
}

// The data read off the map ends the case; any other stop ends the child with its line.
void on_fatal_stop(const char* text, uint32_t) {
    if (strcmp(text, "the program read data where it has none, at") != 0) return;
    run.in_call = false;
    ++run.shared->data_stops;
    m68k_hand_over(task_entry, M68kRegs{});
}

// The child: every case of the handler, one game task per ROM.
[[noreturn]] void child_main(uint32_t handler, uint16_t id, Shared* shared) {
    m68k_fatal_hook = on_fatal_stop;
    m68k_call_known_stand_in = pick_routine;
    SyntheticRom rom;
    for (uint32_t part = 0; part < 2; ++part) {
        build_rom(rom, handler, id, part == 1);
        run.handler = handler;
        run.id = id;
        run.rom = &rom;
        run.next_case = part * cases_per_rom;
        run.end_case = (part + 1) * cases_per_rom;
        run.shared = shared;
        run.in_call = false;
        run.done = false;
        if (const char* error = frame_harness_setup(rom, task_entry)) end_child(10, error);
        while (!run.done) {
            run_game_frame();
            __atomic_add_fetch(&shared->frames, 1, __ATOMIC_RELAXED);
            if (run.done || !run.in_call) continue;
            bool waits = m68k_idle_marks() != run.call_start_marks;
            bool long_call =
                board_state.board_frame_number - run.call_start_frame > frames_per_call;
            if (!waits && !long_call) continue;
            if (waits) {
                // Handed over to a loop of the game, as a round exit does: the case ends.
                ++shared->hand_overs;
            } else {
                ++shared->long_walks;
            }
            run.in_call = false;
            request_board_reset(); // the task starts again at its entry, at the next case
        }
    }
    _exit(0);
}

// The processor time process `pid` has spent, in seconds (0 when it cannot be read).
double processor_seconds(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    char text[1024] = {};
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    // The fields after the name, which ends at the last ')': utime and stime are the 12th
    // and 13th of them.
    const char* at = strrchr(text, ')');
    unsigned long long user = 0, system = 0;
    if (!at || sscanf(at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user,
                      &system) != 2)
        return 0;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

std::string describe_case(uint32_t c, uint32_t call) {
    char text[160];
    uint32_t k = c % cases_per_rom;
    const char* rom = rom_seeded(c) ? "seeded ROM" : "zeroed ROM";
    if (k < plain_states)
        snprintf(text, sizeof text, "%s, state 0x%02X, call %u", rom, 2 * k, call);
    else
        snprintf(text, sizeof text, "%s, seeded slot %u, call %u", rom, k - plain_states, call);
    return text;
}

std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    off_t at = 0;
    for (ssize_t n; (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, n);
    return text;
}

// Handler ids: 0x10 upwards by the handler's place in the dispatch (4, 8 and 12 are players).
uint16_t id_of(size_t index) {
    return uint16_t(0x10 + 4 * index);
}

class EachObjectHandler : public testing::TestWithParam<size_t> {};

TEST_P(EachObjectHandler, SurvivesEveryStateAndSeededSlot) {
    size_t index = GetParam();
    uint32_t handler = object_handler_set.addresses[index];
    ASSERT_EQ(m68k_registry_build(), nullptr);
    ASSERT_NE(m68k_registry_lookup(handler), nullptr) << "no routine at the handler address";
    const char* name = m68k_registry_name(handler);
    // The page the child reports in and the child's log; both go when the test ends.
    struct Resources {
        void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        int log = memfd_create("handler_log", 0);
        ~Resources() {
            if (memory != MAP_FAILED) munmap(memory, sizeof(Shared));
            if (log >= 0) close(log);
        }
    } resources;
    ASSERT_NE(resources.memory, MAP_FAILED);
    ASSERT_GE(resources.log, 0);
    Shared* shared = static_cast<Shared*>(resources.memory);
    memset(shared, 0, sizeof *shared);
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(resources.log, 2);
        child_main(handler, id_of(index), shared);
    }
    int status = 0;
    // A child that ends no board frame while it spends minutes of processor time has lost its
    // way in native code (an endless loop charges no cycles, so no frame bound ends it). Its
    // processor time, not the clock, measures it: on a loaded machine the child takes longer
    // and spends the same.
    int done = int(syscall(SYS_pidfd_open, pid, 0));
    if (done >= 0) {
        uint32_t frames = 0;
        double spent_then = 0;
        for (pollfd wait_for{done, POLLIN, 0}; poll(&wait_for, 1, 1000) != 1;) {
            double spent = processor_seconds(pid);
            uint32_t now = __atomic_load_n(&shared->frames, __ATOMIC_RELAXED);
            if (now != frames) {
                frames = now;
                spent_then = spent;
            } else if (spent - spent_then > 300) {
                kill(pid, SIGKILL);
                break;
            }
        }
        close(done);
    }
    waitpid(pid, &status, 0);
    std::string text = read_all(resources.log);
    std::string failure;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        char head[120];
        if (WIFSIGNALED(status))
            snprintf(head, sizeof head, "signal %d", WTERMSIG(status));
        else
            snprintf(head, sizeof head, "exit code %d", WEXITSTATUS(status));
        failure = std::string(head) + " in " + describe_case(shared->case_index, shared->call) +
                  ": " + shared->outcome + "\n" + text;
    }
    uint32_t stops = shared->data_stops, long_walks = shared->long_walks;
    uint32_t hand_overs = shared->hand_overs;
    EXPECT_TRUE(failure.empty()) << "handler " << std::hex << handler << " (" << (name ? name : "?")
                                 << "): " << failure;
    if (stops || long_walks || hand_overs)
        printf("handler %06X: cases ended early: %u on a data read, %u past their bound, %u "
               "handed over\n",
               handler, stops, long_walks, hand_overs);
}

std::string handler_name(const testing::TestParamInfo<size_t>& info) {
    char text[16];
    snprintf(text, sizeof text, "At%06X", object_handler_set.addresses[info.param] & 0xFFFFFF);
    return text;
}

INSTANTIATE_TEST_SUITE_P(Dispatch, EachObjectHandler,
                         testing::Range(size_t(0), object_handler_set.count), handler_name);

} // namespace
