/* Preloaded into Wine's 32-bit loader under QEMU's user-mode emulator (scripts/qemu-env.sh).
 * QEMU 7.2 takes MAP_FIXED_NOREPLACE for a plain hint and maps elsewhere when the place is
 * taken. Wine reserves its address space with that flag, range by range, and halves a range
 * whose reply is not at the place asked for; it also keeps every reply above 2 GiB as
 * reserved. With such replies it ends up asking again for every 64 KiB of the upper 2 GiB:
 * 130,000 calls, each a search of the emulator's page table, about a minute per process.
 * Here the flag means what it means to Linux: at that place, or EEXIST. Built without the
 * C library's headers, as no 32-bit development files are installed. */

typedef unsigned int size_t;
typedef long long off64_t;

#define MAP_FIXED_NOREPLACE 0x100000
#define MAP_FAILED ((void*)-1)
#define EEXIST 17
#define RTLD_NEXT ((void*)-1)

void* dlsym(void* handle, const char* name);
int munmap(void* addr, size_t length);
int* __errno_location(void);
int unsetenv(const char* name);

typedef void* (*mmap_fn)(void*, size_t, int, int, int, long);
typedef void* (*mmap64_fn)(void*, size_t, int, int, int, off64_t);

/* The emulator sets it again for each 32-bit program; a 64-bit one started from here would
 * only complain of the wrong class. */
__attribute__((constructor)) static void forget_preload(void) { unsetenv("LD_PRELOAD"); }

/* A mapping the emulator placed elsewhere is taken back. */
static void* at_place(void* wanted, void* got, size_t length) {
  if (got == MAP_FAILED || got == wanted) return got;
  munmap(got, length);
  *__errno_location() = EEXIST;
  return MAP_FAILED;
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, long offset) {
  static mmap_fn next;
  if (!next) next = (mmap_fn)dlsym(RTLD_NEXT, "mmap");
  if (!(flags & MAP_FIXED_NOREPLACE)) return next(addr, length, prot, flags, fd, offset);
  return at_place(addr, next(addr, length, prot, flags & ~MAP_FIXED_NOREPLACE, fd, offset), length);
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off64_t offset) {
  static mmap64_fn next;
  if (!next) next = (mmap64_fn)dlsym(RTLD_NEXT, "mmap64");
  if (!(flags & MAP_FIXED_NOREPLACE)) return next(addr, length, prot, flags, fd, offset);
  return at_place(addr, next(addr, length, prot, flags & ~MAP_FIXED_NOREPLACE, fd, offset), length);
}
