#pragma once
// The generator's parts. Each part adds tasks; tasks write disjoint files and may run in any
// order on any thread (their output depends only on their own code and fixed seeds).
#include <functional>
#include <string>
#include <vector>

#include "Audio.h"
#include "Canvas.h"
#include "Figure.h"
#include "Output.h"
#include "Sheet.h"
#include "Songs.h"
#include "Text.h"

namespace content {

struct Task {
  std::string name;
  std::function<void(Output&)> run;
};
using Tasks = std::vector<Task>;

void addFontTasks(Tasks& t);  // run before everything else: the pictures use these fonts
void addNoteTasks(Tasks& t);
void addHudTasks(Tasks& t);
void addCharacterTasks(Tasks& t);
void addIconTasks(Tasks& t);
void addStageTasks(Tasks& t);
void addAlphabetTasks(Tasks& t);
void addTitleTasks(Tasks& t);
void addMenuTasks(Tasks& t);
void addStoryTasks(Tasks& t);
void addOptionsTasks(Tasks& t);
void addPauseTasks(Tasks& t);
void addMiscImageTasks(Tasks& t);
void addSoundTasks(Tasks& t);
void addMusicTasks(Tasks& t);
void addSongTasks(Tasks& t);
void addDataTasks(Tasks& t);
void addModsTasks(Tasks& t);
void addExtraTasks(Tasks& t);  // pictures only scripts and optional screens ask for

// Shared picture helpers.
Canvas backdrop(int w, int h, Color top, Color bottom);
void stripes(Canvas& c, Color col, float spacing, float width, float angle);
void gridLines(Canvas& c, Color col, float cell, float width);
// A flat plate: rounded box with outline and a word on it.
Canvas plate(int w, int h, Color fill, const std::string& word, Color wordColor, Color line = kInk,
             const std::string& font = "");
// A bold word, white with a dark outline, on a clear canvas of the given size.
Canvas word(int w, int h, const std::string& text, Color fill = {1, 1, 1, 1}, Color line = kInk,
            const std::string& font = "");
// Placeholder picture with its key written in a corner (for backdrops and layers).
void keyTag(Canvas& c, const std::string& key);

// A health-icon frame (0 idle, 1 lose, 2 win), 150 × 150.
Canvas iconFrame(Who who, int state);
// A figure in a picture of its own: feet at the bottom, `height` pixels tall in all.
Canvas figurePicture(Who who, const Pose& pose, int w, int h, float margin = 0.04f);
// A named pose for menu pictures: "idle", "hey", "left", "down", "up", "right".
Pose menuPose(const std::string& name);

// Wrapper for JSON arrays of numbers.
Json arr(std::initializer_list<double> v);
Json iarr(std::initializer_list<int> v);

}  // namespace content
