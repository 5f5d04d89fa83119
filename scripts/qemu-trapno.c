/* Preloaded into Wine's 32-bit loader under QEMU's user-mode emulator (scripts/qemu-env.sh).
 * A software interrupt that the program may not raise (int 0x29, the fast-fail request that
 * ends a process whose stack canary changed) is a general-protection fault: Linux delivers
 * SIGSEGV with trap number 13 and error code (vector << 3) | 2, from which Wine raises
 * STATUS_STACK_BUFFER_OVERRUN and ends the process as Windows does. QEMU 7.2 leaves the trap
 * number at -1, so Wine takes it for an illegal instruction that the program's own handlers
 * see, and then starts its debugger. A page fault (a null pointer written, say) comes with
 * trap number -1 as well, and Wine took it for an illegal instruction too, where Linux gives
 * 14 and Wine an access violation, as Windows does. Here Wine's SIGSEGV handler gets the
 * trap number Linux would give. Built without the C library's headers, as no 32-bit
 * development files are installed. */

typedef void (*action_fn)(int, void*, void*);
/* The i386 C library's struct sigaction. */
struct action {
  action_fn handler;
  unsigned long mask[32];
  int flags;
  void (*restorer)(void);
};

#define RTLD_NEXT ((void*)-1)
#define SIGSEGV 11
#define SA_SIGINFO 4
#define TRAP_PROTECTION_FAULT 13
#define TRAP_PAGE_FAULT 14
/* The i386 siginfo_t: number, error, then the code (SEGV_MAPERR, SEGV_ACCERR for a page). */
#define CODE_AT 2
#define SEGV_MAPERR 1
#define SEGV_ACCERR 2
/* The i386 ucontext_t: flags, link and the signal stack (5 words), then the registers. */
#define REGISTERS_AT 20
#define REG_TRAPNO 12
#define REG_ERR 13

void* dlsym(void* handle, const char* name);

static action_fn wine_handler;

static void with_trap_number(int signal, void* info, void* context) {
  unsigned int* registers = (unsigned int*)((char*)context + REGISTERS_AT);
  const int code = ((const int*)info)[CODE_AT];
  if (registers[REG_TRAPNO] == 0xFFFFFFFFu) {
    if (code == SEGV_MAPERR || code == SEGV_ACCERR) registers[REG_TRAPNO] = TRAP_PAGE_FAULT;
    else if ((registers[REG_ERR] & 7) == 2) registers[REG_TRAPNO] = TRAP_PROTECTION_FAULT;
  }
  wine_handler(signal, info, context);
}

int sigaction(int signal, const struct action* act, struct action* old) {
  typedef int (*sigaction_fn)(int, const struct action*, struct action*);
  static sigaction_fn next;
  if (!next) next = (sigaction_fn)dlsym(RTLD_NEXT, "sigaction");
  if (signal == SIGSEGV && act && (act->flags & SA_SIGINFO) && act->handler != with_trap_number) {
    struct action mine = *act;
    wine_handler = act->handler;
    mine.handler = with_trap_number;
    return next(signal, &mine, old);
  }
  return next(signal, act, old);
}
