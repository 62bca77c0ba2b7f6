#pragma once
// What the chart editor's two writers hand to the save dialog: the whole chart ({"song": chart})
// or its events alone ({"song": {"events": [...]}}), as JSON with one tab per level and nothing
// before the first "{" or after the last "}". The pieces are free functions so that they can be
// measured and tested without a screen.
#include <cstddef>
#include <string>
#include <vector>

#include "core/Song.h"
#include "kit/Value.h"

namespace brisko::chartWriters {

// Sorts the chart's events by time, stably, when it holds two or more (a missing or non-finite
// time counts as 0). The editor's own list stays in that order. Gives, for each row in its new
// place, the place it had before; empty when no row moved.
std::vector<size_t> sortEvents(SongChart& chart);
// `document` as the writers' text: tab-indented JSON trimmed of codes 9-13 and 32 at both ends.
std::string fileText(const kit::Value& document);
// The chart file's text (after sorting the events) and the events file's; `moved`, when given,
// receives what sortEvents gave.
std::string chartText(SongChart& chart, std::vector<size_t>* moved = nullptr);
std::string eventsText(SongChart& chart, std::vector<size_t>* moved = nullptr);
// The name the save dialog proposes for a chart: the song name lower-cased, each " " turned into
// "-", ".json" behind it, made a plain file name; "chart.json" when nothing of the name is left.
std::string proposedChartName(const SongChart& chart);
inline constexpr const char* kEventsFileName = "events.json";

}  // namespace brisko::chartWriters
