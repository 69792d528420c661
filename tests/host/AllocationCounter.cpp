#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SNURK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SNURK_ADDRESS_SANITIZER 1
#endif

#if defined(SNURK_ADDRESS_SANITIZER)
// Under AddressSanitizer the sanitizer owns malloc: it calls a hook on every
// allocation instead, operator new's and the C library's alike.
#include <sanitizer/allocator_interface.h>

namespace {
__thread int armed = 0;
__thread long allocations = 0;

void onAllocation(const volatile void*, size_t)
{
    if (armed > 0)
        ++allocations;
}
void onFree(const volatile void*) {}

void arm(int change)
{
    static const int installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onFree);
    (void) installed;
    armed += change;
}
long counted() { return allocations; }
} // namespace

#elif defined(__GLIBC__)
// glibc: malloc and friends replaced for the whole process, which covers
// every operator new and every C library allocation too.

namespace {
__thread int armed = 0;       // initial-exec TLS: touching it never allocates
__thread long allocations = 0;

inline void note()
{
    if (armed > 0)
        ++allocations;
}
} // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) { note(); return __libc_malloc(n); }
void* calloc(size_t n, size_t size) { note(); return __libc_calloc(n, size); }
void* realloc(void* p, size_t n) { note(); return __libc_realloc(p, n); }
void* memalign(size_t alignment, size_t n) { note(); return __libc_memalign(alignment, n); }
void* aligned_alloc(size_t alignment, size_t n) { note(); return __libc_memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n)
{
    note();
    void* p = __libc_memalign(alignment, n);
    // Failure is told by the return value, and *out is left as it was.
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace {
void arm(int change) { armed += change; }
long counted() { return allocations; }
} // namespace

#elif defined(_WIN32)
// Windows: the program's malloc and friends (every operator new calls them)
// forward to the C runtime's own, found in its DLL, so that memory from
// either side is freed on the heap it came from. The per-thread counts are
// Win32 TLS slots: MinGW's thread_local would allocate on a thread's first
// touch, inside malloc.
#include <windows.h>

namespace {
using MallocFn = void*(__cdecl*)(size_t);
using CallocFn = void*(__cdecl*)(size_t, size_t);
using ReallocFn = void*(__cdecl*)(void*, size_t);
using FreeFn = void(__cdecl*)(void*);

// set up on first use, without a guarded static (its guard could allocate)
MallocFn crtMalloc;
CallocFn crtCalloc;
ReallocFn crtRealloc;
FreeFn crtFree;
DWORD armedSlot = TLS_OUT_OF_INDEXES;
DWORD countSlot = TLS_OUT_OF_INDEXES;

template <typename F>
F crtFunction(HMODULE crt, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(crt, name)));
}

void setUp()
{
    if (crtFree != nullptr)
        return;
    const HMODULE crt = GetModuleHandleA("msvcrt.dll");
    crtMalloc = crtFunction<MallocFn>(crt, "malloc");
    crtCalloc = crtFunction<CallocFn>(crt, "calloc");
    crtRealloc = crtFunction<ReallocFn>(crt, "realloc");
    armedSlot = TlsAlloc();
    countSlot = TlsAlloc();
    crtFree = crtFunction<FreeFn>(crt, "free");
}

intptr_t slot(DWORD index) { return reinterpret_cast<intptr_t>(TlsGetValue(index)); }
void setSlot(DWORD index, intptr_t value) { TlsSetValue(index, reinterpret_cast<void*>(value)); }

void note()
{
    setUp();
    // (TlsGetValue clears the thread's last error; malloc's callers may look at it)
    const DWORD error = GetLastError();
    if (slot(armedSlot) > 0)
        setSlot(countSlot, slot(countSlot) + 1);
    SetLastError(error);
}

void arm(int change)
{
    setUp();
    setSlot(armedSlot, slot(armedSlot) + change);
}

long counted()
{
    setUp();
    return long(slot(countSlot));
}
} // namespace

extern "C" {
void* malloc(size_t n) { note(); return crtMalloc(n); }
void* calloc(size_t n, size_t size) { note(); return crtCalloc(n, size); }
void* realloc(void* p, size_t n) { note(); return crtRealloc(p, n); }
void free(void* p) { setUp(); crtFree(p); }
}
#endif

namespace snurk::test {

CountAllocations::CountAllocations() : start(counted()) { arm(1); }
CountAllocations::~CountAllocations() { arm(-1); }
long CountAllocations::count() const { return counted() - start; }

} // namespace snurk::test
