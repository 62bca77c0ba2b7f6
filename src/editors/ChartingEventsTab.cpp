// The chart editor's Events tab: the event a click into the events lane makes (the built-in events,
// then the mods' custom ones with their descriptions), its two values, and stepping through, adding
// to and removing from the selected event row.
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

#include "core/Paths.h"
#include "editors/ChartingState.h"
#include "editors/ChartingTabs.h"
#include "kit/Log.h"

namespace brisko {

using namespace charting_tabs;

namespace {

// Descriptions are a few lines of text; a larger file is no description.
constexpr std::uintmax_t kMaxDescriptionBytes = 64 * 1024;

// Turns a drop-down id into a number: "12" gives 12, while "", "-1" and "4a" give 0. Nine digits
// at most keeps the value at 999999999 or less, which fits a 32-bit int, so atoi cannot overflow.
int idOrZero(const std::string& id) {
  if (id.empty() || id.size() > 9) return 0;
  for (char c : id)
    if (c < '0' || c > '9') return 0;
  return std::atoi(id.c_str());
}

// Gives the file's text, or nothing after logging why, so that one bad file costs only its own
// event. The size is checked first, so an oversized file is never loaded.
std::optional<std::string> readDescription(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(Paths::diskPath(path), ec);
  if (ec) {
    kit::logMessage("Custom event skipped, its file cannot be read: " + path);
    return std::nullopt;
  }
  // A file of exactly 65536 bytes still passes.
  if (size > kMaxDescriptionBytes) {
    kit::logMessage("Custom event skipped, its file is too large (" + std::to_string(size) + " bytes): " + path);
    return std::nullopt;
  }
  // Reading can fail even though the size was available, so it has its own check.
  auto text = Paths::readDiskText(path);
  if (!text) kit::logMessage("Custom event skipped, its file cannot be read: " + path);
  return text;
}

}  // namespace

void ChartingState::addEventsUI() {
  auto tab = newPage("Events");

  std::unordered_set<std::string> found;
  // Folders are searched in the order given, and the first readable file of a name wins; later
  // files of that name are passed over.
  for (const std::string& folder : modFolders("custom_events/", false)) {
    for (const std::string& file : filesIn(folder, ".txt")) {
      if (file == "readme.txt") continue;
      // Cuts the four characters of ".txt", relying on filesIn to list only names with that
      // ending.
      const std::string name = file.substr(0, file.size() - 4);
      if (found.count(name)) continue;
      const std::string path = Paths::checkedJoin(folder.substr(0, folder.size() - 1), file);  // no trailing "/"
      // An empty result means there is no path to use, so the file is skipped.
      if (path.empty()) continue;
      auto description = readDescription(path);
      if (!description) continue;
      // Recorded only after a successful read, so an unreadable file leaves its name free for a
      // later folder.
      found.insert(name);
      eventStuff.push_back({name, *description});
    }
  }

  descText = pageText(20, 200, 0, eventStuff.empty() ? std::string() : eventStuff[0][0]);

  std::vector<std::string> names;
  names.reserve(eventStuff.size());
  // Must keep the order of eventStuff, because the drop-down's callback uses the chosen id as an
  // index into it.
  for (const auto& e : eventStuff) names.push_back(e[0]);

  tab->add(label(20, 30, "Event:"));
  eventDropDown = std::make_shared<FlxUIDropDownMenuCustom>(
      20, 50, FlxUIDropDownMenuCustom::makeStrIdLabelArray(names, true), [this](const std::string& id) {
        size_t index = static_cast<size_t>(idOrZero(id));
        // An index beyond the list falls back to the first entry. The emptiness check has to come
        // before the lookup, since even index 0 does not exist in an empty list.
        if (index >= eventStuff.size()) index = 0;
        if (eventStuff.empty()) return;
        descText->setText(eventStuff[index][1]);
        if (!curSelectedNote.isSet()) return;
        if (ChartEventRow* row = selectedEventRow()) {
          // The selection is a signed index kept apart from the row, so both ends are checked
          // before it is used.
          if (curEventSelected >= 0 && static_cast<size_t>(curEventSelected) < row->eventCount()) {
            kit::Value& entry = row->cells[1][static_cast<size_t>(curEventSelected)];
            if (entry.isArray()) {
              // An empty entry first gets a slot for the name. Only the name is replaced; the
              // event's two values stay as they are.
              if (entry.size() == 0) entry.push(kit::Value(""));
              entry[0] = kit::Value(eventStuff[index][0]);
            }
          }
        }
        updateGrid();
      });
  blockPressWhileScrolling.push_back(eventDropDown);

  tab->add(label(20, 90, "Value 1:"));
  value1InputText = std::make_shared<kit::InputText>(20, 110, 100, "");
  blockPressWhileTypingOn.push_back(value1InputText);

  tab->add(label(20, 130, "Value 2:"));
  value2InputText = std::make_shared<kit::InputText>(20, 150, 100, "");
  blockPressWhileTypingOn.push_back(value2InputText);

  auto squareButton = [](double x, double y, const std::string& text, std::function<void()> onClick, int w, int h) {
    auto b = button(x, y, text, std::move(onClick));
    b->setGraphicSize(w, h);
    // Follows the resize so that width and height match the new size; the buttons further right
    // are placed by them.
    b->updateHitbox();
    if (b->label) b->label->setSize(12);
    setAllLabelsOffset(*b, -30, 0);
    return b;
  };

  // "-": the shown event leaves the row; the last one takes the row with it.
  auto removeButton = button(eventDropDown->x + eventDropDown->width + 10, eventDropDown->y, "-", [this] {
    ChartEventRow* row = selectedEventRow();
    if (!row) return;
    // A row with one event or none is removed whole. After the erase `row` no longer points at a
    // valid row, which is why the code below asks for the selected row again.
    if (row->eventCount() < 2) {
      _song->events->erase(_song->events->begin() + static_cast<std::ptrdiff_t>(curSelectedNote.index));
      curSelectedNote.clear();
      chartChanged();
    } else if (curEventSelected >= 0 && static_cast<size_t>(curEventSelected) < row->eventCount()) {
      // Builds a new list of the other events and swaps it in, keeping their order.
      std::vector<kit::Value> kept;
      for (size_t i = 0; i < row->eventCount(); ++i)
        if (i != static_cast<size_t>(curEventSelected)) kept.push_back(row->cells[1].at(i));
      row->cells[1] = kit::Value::array(std::move(kept));
    }
    // Selects the event before the removed one. With events A, B and C, removing B selects A;
    // removing A would give -1, so the selection stays at 0, which is now B.
    --curEventSelected;
    if (curEventSelected < 0) {
      curEventSelected = 0;
    } else if (ChartEventRow* still = selectedEventRow();
               still && static_cast<size_t>(curEventSelected) >= still->eventCount()) {
      // Pulls a selection past the end back to the last event: index 4 becomes 1 in a row of two.
      curEventSelected = static_cast<int>(still->eventCount()) - 1;
    }
    changeEventSelected();
    updateGrid();
  });
  // The button's own height is used for both sides, which makes it square.
  const int side = static_cast<int>(removeButton->height);
  removeButton->setGraphicSize(side, side);
  removeButton->updateHitbox();
  removeButton->setColor(0xFFFF0000);
  if (removeButton->label) {
    removeButton->label->setColor(0xFFFFFFFF);
    removeButton->label->setSize(12);
  }
  setAllLabelsOffset(*removeButton, -30, 0);
  tab->add(removeButton);

  // Read after the resize, so the other three buttons get the same size as this one.
  const int w = static_cast<int>(removeButton->width), h = static_cast<int>(removeButton->height);
  auto addButton = squareButton(removeButton->x + removeButton->width + 10, removeButton->y, "+", [this] {
    ChartEventRow* row = selectedEventRow();
    if (!row) return;
    // A row without an event list gets an empty one before the push. The resize never shortens the
    // row, so extra cells are kept.
    if (row->cells.size() < 2 || !row->cells[1].isArray()) {
      row->cells.resize(std::max<size_t>(row->cells.size(), 2));
      row->cells[1] = kit::Value::array();
    }
    // A new event has a blank name and two blank values, the same three-part form that copying a
    // section reads.
    row->cells[1].push(kit::Value::array({kit::Value(""), kit::Value(""), kit::Value("")}));
    changeEventSelected(1);
    updateGrid();
  }, w, h);
  addButton->setColor(0xFF008000);
  if (addButton->label) addButton->label->setColor(0xFFFFFFFF);
  tab->add(addButton);

  auto previousButton = squareButton(addButton->x + addButton->width + 20, addButton->y, "<",
                                     [this] { changeEventSelected(-1); }, w, h);
  tab->add(previousButton);
  auto nextButton = squareButton(previousButton->x + previousButton->width + 10, previousButton->y, ">",
                                 [this] { changeEventSelected(1); }, w, h);
  tab->add(nextButton);

  // Placed and sized from the "+" and ">" buttons, so it has to be made after them.
  selectedEventText = pageText(addButton->x - 100, addButton->y + addButton->height + 6,
                                                  (nextButton->x - addButton->x) + 186, "Selected Event: None");
  selectedEventText->setAlignment(kit::TextAlign::Center);
  tab->add(selectedEventText);

  tab->add(descText);
  tab->add(value1InputText);
  tab->add(value2InputText);
  tab->add(eventDropDown);
  UI_box->addGroup(tab);
}

}  // namespace brisko
