#pragma once
// Lets a test meet a file's permission bits as a player's account does, also when the suite runs as
// root (containers, CI): for the life of the scope the calling thread gives up its right to read or
// write past a file's mode. Other threads are not affected. Where the right cannot be dropped,
// `active()` is false and the test should skip.
#include <unistd.h>

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

namespace testing_support {

class PermissionsEnforced {
 public:
  PermissionsEnforced() {
    if (::geteuid() != 0) {
      active_ = true;
      return;
    }
#if defined(__linux__)
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    restore_ = active_;
#endif
  }
  ~PermissionsEnforced() {
#if defined(__linux__)
    if (restore_) ::syscall(SYS_capset, &header_, saved_);
#endif
  }
  PermissionsEnforced(const PermissionsEnforced&) = delete;
  PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
  bool restore_ = false;
#if defined(__linux__)
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
#endif
};

}  // namespace testing_support
