#include "kit/System.h"

#include "platform/System.h"

namespace kit {

bool openUrl(const std::string& url) { return platform::openUrl(url); }

}  // namespace kit
