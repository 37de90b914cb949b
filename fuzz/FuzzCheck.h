// What the fuzzers share: a check that stops the run (libFuzzer keeps the input), and
// the heap in use as AddressSanitizer counts it.
#pragma once
#include <sanitizer/allocator_interface.h>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);     \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

namespace fuzz {

inline std::size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }

}  // namespace fuzz
