#include "platform/task.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/process.h"

#if defined(VORLANE_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

constexpr size_t task_stack_size = 0x1000000; // 16 MB
constexpr size_t guard_size = 0x1000;

} // namespace

struct Task {
    ucontext_t context; // the switch of other machines
    void* saved_sp;     // x86-64: the stack pointer the task was left at
    void (*entry)();
    void* stack_bottom;
    size_t stack_size;
#if defined(VORLANE_ASAN)
    bool started; // it has run: the sanitizer may have given it a stack of fake frames
    bool dying;   // it is being destroyed: on its next turn it leaves for good
#endif
};

#if defined(__x86_64__)
// x86-64: a switch saves the callee-saved registers and the SSE and x87 control words on the
// stack it leaves, stores that stack pointer, loads the other and restores the same from it.
// No system call is made (the C library's switch also sets the signal mask each time).
extern "C" void vorlane_task_switch(void** save_sp, void* load_sp);
asm(R"(
    .text
    .globl vorlane_task_switch
    .type vorlane_task_switch, @function
vorlane_task_switch:
    .cfi_startproc
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .cfi_endproc
    .size vorlane_task_switch, .-vorlane_task_switch
    .section .note.GNU-stack,"",@progbits
    .text
)");
#endif

namespace {

Task main_task_record;
bool main_task_ready;
Task* current_task;
Task* switch_origin;

// A fatal stop as the game's and the sound program's are: the line, then the host's clean-up
// (what a player would otherwise lose is finished), then exit code 3.
[[noreturn]] void task_die(const char* text) {
    fputs(text, stderr);
    fflush(stderr);
    run_fatal_stop_cleanup();
    _exit(3);
}

#if defined(VORLANE_ASAN)
// After a switch lands: tell the sanitizer, and learn the stack of the task we came from.
void finish_switch(void* fake_stack) {
    const void* bottom = nullptr;
    size_t size = 0;
    __sanitizer_finish_switch_fiber(fake_stack, &bottom, &size);
    if (switch_origin && !switch_origin->stack_bottom) {
        switch_origin->stack_bottom = const_cast<void*>(bottom);
        switch_origin->stack_size = size;
    }
}

// A task being destroyed gets one last turn: it leaves for the task that destroys it and tells
// the sanitizer that it does not come back, which frees the stack of fake frames the sanitizer
// keeps for it when it looks for uses of locals after their return. Abandoned unannounced, a
// task would keep that stack for the rest of the run.
[[noreturn]] void leave_for_good() {
    Task* dying = current_task;
    Task* to = switch_origin;
    current_task = to;
    switch_origin = dying;
    __sanitizer_start_switch_fiber(nullptr, to->stack_bottom, to->stack_size);
    // From here on no local may live in memory: the fake frames are gone. The switch saves
    // into the record, which task_destroy frees.
#if defined(__x86_64__)
    vorlane_task_switch(&dying->saved_sp, to->saved_sp);
#else
    swapcontext(&dying->context, &to->context);
#endif
    __builtin_unreachable();
}
#endif

void task_start() {
#if defined(VORLANE_ASAN)
    finish_switch(nullptr);
    current_task->started = true;
#endif
    current_task->entry();
    task_die("A task came to its end\n");
}

} // namespace

Task* task_main() {
    if (!main_task_ready) {
#if !defined(__x86_64__)
        if (getcontext(&main_task_record.context) != 0) {
            task_die("The main task could not be set up\n");
        }
#endif
        main_task_ready = true;
        current_task = &main_task_record;
    }
    return &main_task_record;
}

Task* task_create(void (*entry)()) {
    Task* task = static_cast<Task*>(calloc(1, sizeof(Task)));
    if (!task) task_die("A task could not be created\n");
    void* mem = mmap(nullptr, task_stack_size + guard_size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem == MAP_FAILED) task_die("A task could not be created\n");
    // The lowest page stays unmapped for access, so an overflowing stack faults at once.
    if (mprotect(mem, guard_size, PROT_NONE) != 0) task_die("A task could not be created\n");
    task->entry = entry;
    task->stack_bottom = static_cast<char*>(mem) + guard_size;
    task->stack_size = task_stack_size;
#if defined(__x86_64__)
    // The first switch to the task "returns" into task_start as if called: from the stack
    // pointer up, the control words (MXCSR 0x1F80, x87 0x037F), six zero registers, the
    // address of task_start and an empty return address for it.
    uint64_t* top =
        reinterpret_cast<uint64_t*>(static_cast<char*>(task->stack_bottom) + task->stack_size);
    uint64_t* sp = top - 9;
    sp[0] = 0x037F00001F80ull;
    for (int i = 1; i <= 6; ++i) sp[i] = 0;
    sp[7] = reinterpret_cast<uint64_t>(&task_start);
    sp[8] = 0;
    task->saved_sp = sp;
    return task;
#else
    if (getcontext(&task->context) != 0) task_die("A task could not be created\n");
    task->context.uc_stack.ss_sp = task->stack_bottom;
    task->context.uc_stack.ss_size = task->stack_size;
    task->context.uc_link = nullptr;
    makecontext(&task->context, task_start, 0);
    return task;
#endif
}

void task_destroy(Task* task) {
    if (!task || task == current_task || task == &main_task_record) return;
#if defined(VORLANE_ASAN)
    if (task->started) {
        task->dying = true;
        task_switch(task); // it leaves for good and comes straight back here
    }
    // Frames abandoned on the stack leave their marks in the shadow memory; clear them so a
    // later stack at the same address starts clean.
    __asan_unpoison_memory_region(task->stack_bottom, task->stack_size);
#endif
    munmap(static_cast<char*>(task->stack_bottom) - guard_size, task->stack_size + guard_size);
    free(task);
}

void task_switch(Task* task) {
    if (!current_task) task_main();
    Task* from = current_task;
    if (task == from) return;
    current_task = task;
    switch_origin = from;
#if defined(VORLANE_ASAN)
    void* fake_stack = nullptr;
    __sanitizer_start_switch_fiber(&fake_stack, task->stack_bottom, task->stack_size);
#endif
#if defined(__x86_64__)
    vorlane_task_switch(&from->saved_sp, task->saved_sp);
#else
    swapcontext(&from->context, &task->context);
#endif
#if defined(VORLANE_ASAN)
    finish_switch(fake_stack);
    if (current_task->dying) leave_for_good();
#endif
}

