#pragma once
// Counts heap allocations made by the calling thread while a scope is armed.
// Linked into a test program, it replaces malloc and friends (and so every
// operator new) for the whole process.

#include <cstddef>

namespace snurk::test {

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    long count() const;
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

private:
    long start;
};

} // namespace snurk::test
