/*
 * Passes each allocation call on to glibc, first adding one to a per-thread counter if a
 * CountAllocations is alive on that thread. Each object remembers the counter's value at its
 * construction and count() subtracts it, so scopes can nest without a reset. count() therefore has
 * to be called on the thread that made the object.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

extern "C" {
// The replacements call these directly; calling malloc there would lead back into themselves
// without end.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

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

namespace snurk::test {

CountAllocations::CountAllocations() : start(allocations) { ++armed; }
CountAllocations::~CountAllocations() { --armed; }
long CountAllocations::count() const { return allocations - start; }

} // namespace snurk::test
