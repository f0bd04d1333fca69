// Cooperative tasks: second stacks of the main thread, switched by hand.
// The game program runs on one of them and is switched in once per board frame.
#pragma once

struct Task;

// The calling thread as a task; the first call sets it up, later calls return the same record.
Task* task_main();
// A new task that runs `entry` on a 16 MB stack of its own when first switched to.
Task* task_create(void (*entry)());
// Releases a task that is not running, with its stack. Its routines in progress are abandoned.
void task_destroy(Task* task);
// Passes control to `task`; returns when some task switches back here. Nothing happens when
// `task` is the one running.
void task_switch(Task* task);
