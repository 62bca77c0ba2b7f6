#pragma once
// The native stack left to the parser and the interpreter: their recursion stops with an error well
// before the thread's stack ends, whatever size that stack has.

namespace hscript {

namespace detail {
inline thread_local const char* tlStackLimit = nullptr;
const char* computeStackLimit();
}  // namespace detail

// True when the calling code is too close to the end of this thread's stack to recurse further.
inline bool nearStackEnd() {
  const char* limit = detail::tlStackLimit;
  if (!limit) limit = detail::tlStackLimit = detail::computeStackLimit();
  char probe = 0;
  return static_cast<const char*>(&probe) < limit;
}

}  // namespace hscript
