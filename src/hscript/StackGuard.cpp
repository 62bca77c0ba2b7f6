/*
 * Works out the lowest address that recursion on the calling thread may reach, a margin above the
 * low end of its stack, which nearStackEnd() then keeps per thread.
 */
#include "hscript/StackGuard.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace hscript::detail {

const char* computeStackLimit() {
  char probe = 0;
  const auto here = reinterpret_cast<std::uintptr_t>(&probe);
  size_t size = 0;
  void* low = nullptr;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
  }
  auto base = reinterpret_cast<std::uintptr_t>(low);
  if (!low || size == 0 || here < base) {
    // Unknown bounds: assume a small stack below the current frame.
    size = 512 * 1024;
    base = here - size / 2;
  }
#if defined(__SANITIZE_ADDRESS__)
  const size_t margin = std::max<size_t>(128 * 1024, std::min<size_t>(512 * 1024, size / 2));
#else
  // An 8 MiB stack gets the 256 KiB cap; a 512 KiB one keeps a quarter, 128 KiB.
  const size_t margin = std::max<size_t>(64 * 1024, std::min<size_t>(256 * 1024, size / 4));
#endif
  return reinterpret_cast<const char*>(base + margin);
}

}  // namespace hscript::detail
