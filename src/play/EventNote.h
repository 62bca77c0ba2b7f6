#pragma once
// A chart event waiting to fire during play.
#include <optional>
#include <string>

namespace brisko {

struct EventNote {
  // Song time (ms) at which it fires: the chart time plus the note offset, less the event's lead.
  double strumTime = 0;
  std::string event;
  // The values as written in the chart, as texts; none when the row has no such value.
  std::optional<std::string> value1;
  std::optional<std::string> value2;
};

}  // namespace brisko
