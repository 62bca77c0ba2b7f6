// The chart editor's writers: "Save" hands the whole chart to the save dialog, "Save Events" the
// chart's events alone. Neither touches the disk: the dialog writes the file, atomically.
#include "editors/ChartWriters.h"

#include <algorithm>
#include <cmath>

#include "editors/ChartingState.h"
#include "editors/EditorFiles.h"
#include "kit/FileReference.h"
#include "kit/Json.h"

namespace brisko {

namespace chartWriters {

namespace {

// An event row's time for ordering: missing, not a number or not finite all count as 0, so the
// order is a strict one whatever the rows hold.
double orderTime(const ChartEventRow& row) {
  const double t = row.strumTime();
  return std::isfinite(t) ? t : 0.0;
}

bool isTrimmed(char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

std::vector<size_t> sortEvents(SongChart& chart) {
  if (!chart.events || chart.events->size() < 2) return {};
  auto& rows = *chart.events;
  auto before = [&rows](size_t a, size_t b) { return ChartingState::sortByTime(rows[a], rows[b]) < 0; };
  bool sorted = true;
  for (size_t i = 1; i < rows.size() && sorted; ++i) sorted = !before(i, i - 1);
  if (sorted) return {};
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), before);
  std::vector<ChartEventRow> placed;
  placed.reserve(rows.size());
  for (size_t from : order) placed.push_back(std::move(rows[from]));
  rows = std::move(placed);
  return order;
}

std::string fileText(const kit::Value& document) {
  std::string text = editorFiles::jsonText(document);
  size_t end = text.size();
  while (end > 0 && isTrimmed(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && isTrimmed(text[begin])) ++begin;
  return text.substr(begin, end - begin);
}

std::string chartText(SongChart& chart, std::vector<size_t>* moved) {
  std::vector<size_t> order = sortEvents(chart);
  if (moved) *moved = std::move(order);
  return fileText(chart.toDocument());
}

std::string eventsText(SongChart& chart, std::vector<size_t>* moved) {
  std::vector<size_t> order = sortEvents(chart);
  if (moved) *moved = std::move(order);
  return fileText(EventsFile::fromChart(chart).toDocument());
}

std::string proposedChartName(const SongChart& chart) {
  std::string stem = chart.song.value_or("");
  for (char& c : stem) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    else if (c == ' ') c = '-';
  }
  stem = kit::plainFileName(stem);
  return (stem.empty() ? std::string("chart") : stem) + ".json";
}

}  // namespace chartWriters

int ChartingState::sortByTime(const ChartEventRow& a, const ChartEventRow& b) {
  const double ta = chartWriters::orderTime(a), tb = chartWriters::orderTime(b);
  if (ta < tb) return -1;
  if (tb < ta) return 1;
  return 0;
}

void ChartingState::saveLevel() {
  if (!_song) return;
  std::vector<size_t> moved;
  const std::string text = chartWriters::chartText(*_song, &moved);
  eventsMoved(moved);
  openSaveDialog(text, chartWriters::proposedChartName(*_song));
}

void ChartingState::saveEvents() {
  if (!_song) return;
  std::vector<size_t> moved;
  const std::string text = chartWriters::eventsText(*_song, &moved);
  eventsMoved(moved);
  openSaveDialog(text, chartWriters::kEventsFileName);
}

void ChartingState::openSaveDialog(const std::string& text, const std::string& name) {
  if (text.empty()) return;
  if (kit::FileDialogs::pending()) {
    // One dialog at a time: this request opens nothing and hears "cancel" on a reference of its
    // own, while the pending dialog keeps `_file` and its listeners.
    refusedSave_ = std::make_shared<kit::FileReference>();
    refusedSave_->save(text, name);
    return;
  }
  editorFiles::save(_file, text, name,
                    {[this](const kit::FileEvent& e) { onSaveComplete(e); },
                     [this](const kit::FileEvent& e) { onSaveCancel(e); },
                     [this](const kit::FileEvent& e) { onSaveError(e); }});
}

}  // namespace brisko
