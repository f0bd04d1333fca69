#include <gtest/gtest.h>

#include <cstdio>

#include "platform/process.h"
#include "platform/task.h"

namespace {

Task* main_task_ptr;
Task* other;
int steps;

void ping_pong_entry() {
    for (;;) {
        steps++;
        task_switch(main_task_ptr);
    }
}

TEST(Tasks, SwitchBackAndForth) {
    main_task_ptr = task_main();
    EXPECT_EQ(task_main(), main_task_ptr);
    other = task_create(ping_pong_entry);
    for (int i = 0; i < 1000; ++i) task_switch(other);
    EXPECT_EQ(steps, 1000);
    // Back on the main task: switching to it, the running task, does nothing.
    task_switch(main_task_ptr);
    EXPECT_EQ(steps, 1000);
}

TEST(Tasks, TheStackIsSixteenMegabytes) {
    static size_t used;
    main_task_ptr = task_main();
    Task* deep = task_create([] {
        volatile char big[12 << 20]; // 12 MB of locals
        big[0] = 1;
        big[sizeof big - 1] = 2;
        used = sizeof big + big[0];
        task_switch(main_task_ptr);
    });
    task_switch(deep);
    EXPECT_GT(used, size_t(12 << 20));
}

TEST(TasksDeathTest, AnEntryThatReturnsEndsTheProgram) {
    EXPECT_EXIT(
        {
            task_main();
            task_switch(task_create([] {}));
        },
        testing::ExitedWithCode(3), "A task came to its end\n$");
}

// The end of a task is a fatal stop like the game's: the host's clean-up runs after the line,
// once, before the process ends.
TEST(TasksDeathTest, AnEntryThatReturnsRunsTheFatalStopCleanup) {
    EXPECT_EXIT(
        {
            set_fatal_stop_cleanup([] { fputs("the clean-up ran\n", stderr); });
            task_main();
            task_switch(task_create([] {}));
        },
        testing::ExitedWithCode(3), "A task came to its end\nthe clean-up ran\n$");
}

} // namespace
