// Data files: weeks, lists, intro text, the sample dialogue, the title shader, library notes.
#include "Gen.h"

namespace content {

namespace {

// The row is positional: name, icon, then a nested array of red, green and blue.
Json songRow(const std::string& name, const std::string& icon, std::initializer_list<int> rgb) {
  return Json::array({name, icon, iarr(rgb)});
}

// The three strings before, story and name stand side by side, so swapping them still compiles;
// check their order at each call.
Json week(Json songs, const std::string& before, const std::string& story, const std::string& name,
          std::initializer_list<int> colour, bool unlocked) {
  Json j;
  j["songs"] = std::move(songs);
  j["weekCharacters"] = Json::array({"dad", "bf", "gf"});
  j["weekBackground"] = "stage";
  j["weekBefore"] = before;
  j["storyName"] = story;
  j["weekName"] = name;
  j["freeplayColor"] = iarr(colour);
  j["startUnlocked"] = unlocked;
  j["hideStoryMode"] = false;
  j["hideFreeplay"] = false;
  j["difficulties"] = "";
  return j;
}

// The ids in weekList.txt, the JSON file names and the weekBefore values must agree, so renaming a
// week touches all three. The weeks form a chain: week2 names week1, week3 names week2, week4
// names week3, and only week1 starts unlocked. Each week's own colour repeats that of its first
// song.
void weeks(Output& out) {
  out.text("assets/weeks/weekList.txt", "week1\nweek2\nweek3\nweek4\n");
  out.json("assets/weeks/week1.json",
           week(Json::array({songRow("Test", "dad", {146, 113, 253}), songRow("Sine Walk", "dad", {123, 79, 201})}), "",
                "The First Steps", "Week 1", {146, 113, 253}, true));
  out.json("assets/weeks/week2.json", week(Json::array({songRow("Warm Table", "gf", {233, 196, 106})}), "week1",
                                           "A Table for Two", "Week 2", {233, 196, 106}, false));
  out.json("assets/weeks/week3.json", week(Json::array({songRow("Dumpyard", "dad", {92, 77, 125})}), "week2",
                                           "Behind the Walls", "Week 3", {92, 77, 125}, false));
  out.json("assets/weeks/week4.json", week(Json::array({songRow("Last Step", "dad", {61, 52, 139})}), "week3",
                                           "The Last Step", "Week 4", {61, 52, 139}, false));
}

void lists(Output& out) {
  // Intro lines: two parts each, no empty line at the end.
  out.text("assets/data/introText.txt",
           "press the arrows--in time\n"
           "four lanes--one beat\n"
           "left down up right--again\n"
           "listen first--then sing\n"
           "purple blue--green red\n"
           "a song a day--keeps the silence away\n"
           "hold the long ones--let go on time\n"
           "miss a note--find the next\n"
           "made from scratch--every pixel\n"
           "sine waves--square waves");
  // Unlike the intro text above, these two lists do end with a newline.
  out.text("assets/data/characterList.txt", "bf\ndad\ngf\njustGf\n");
  out.text("assets/data/stageList.txt", "stage\nlaFonda\ndumpyard\n");
}

// Both files go into the folder sine-walk, the lower-case, hyphenated form of the song "Sine Walk"
// in week 1. The script's 'dialogue' argument is the base name of the JSON file, so the two have
// to be renamed together.
void dialogue(Output& out) {
  Json lines = Json::array();
  auto line = [](const std::string& portrait, const std::string& text) {
    Json l;
    l["speed"] = 0.05;
    l["portrait"] = portrait;
    l["boxState"] = "normal";
    l["expression"] = "talk";
    l["text"] = text;
    return l;
  };
  // The doubled backslash puts a backslash and the letter n into the string, not a line break.
  // JSON escapes that backslash once more, so whoever parses the file gets the two characters back
  // and has to turn them into a break.
  lines.push_back(line("dad", "So you think you can keep up\\nwith a sine wave?"));
  lines.push_back(line("bf", "Beep! Bop!"));
  Json d;
  d["dialogue"] = lines;
  out.json("assets/data/sine-walk/dialogue.json", d);
  // The flag makes the script stop only the first countdown. That call starts the dialogue and
  // returns Function_Stop; the next call finds shown set and returns Function_Continue, so the
  // song can begin. Without the flag, every countdown call would open the dialogue again.
  out.text("assets/data/sine-walk/dialogue.lua",
           "-- Shows the sample dialogue once, before the countdown starts.\n"
           "local shown = false\n"
           "\n"
           "function onStartCountdown()\n"
           "\tif not shown then\n"
           "\t\tshown = true\n"
           "\t\tstartDialogue('dialogue', '')\n"
           "\t\treturn Function_Stop\n"
           "\tend\n"
           "\treturn Function_Continue\n"
           "end\n");
}

// hueTurn rotates the colour around the grey axis k, whose components are 1/√3 = 0.57735. A grey
// is parallel to k, so its cross product is zero and it comes out unchanged; only coloured pixels
// drift. At 0.35 radians per second a full turn takes about 18 seconds. Alpha passes through
// untouched, which keeps the text's edges.
void shader(Output& out) {
  out.text("assets/shaders/colorSwap.frag",
           "// Title text colour drift: the picture with its hue slowly turning.\n"
           "vec3 hueTurn(vec3 c, float a) {\n"
           "\tconst vec3 k = vec3(0.57735, 0.57735, 0.57735);\n"
           "\tfloat ca = cos(a);\n"
           "\treturn c * ca + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - ca);\n"
           "}\n"
           "\n"
           "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
           "\tvec2 uv = fragCoord / iResolution.xy;\n"
           "\tvec4 c = flixel_texture2D(iChannel0, uv);\n"
           "\tfragColor = vec4(hueTurn(c.rgb, iTime * 0.35), c.a);\n"
           "}\n");
}

// Both folders get the same note.
void libraries(Output& out) {
  const char* note =
      "This asset library holds the files of a week whose stage names it as its directory.\n"
      "The built-in set keeps this library nearly empty; mods and later weeks may fill it.\n";
  out.text("assets/week1/README.txt", note);
  out.text("assets/week3/README.txt", note);
}

}  // namespace

// The string is the task's label and the function does the work. The five functions write to
// different paths and share no state, so their order here does not matter.
void addDataTasks(Tasks& t) {
  t.push_back({"data/weeks", weeks});
  t.push_back({"data/lists", lists});
  t.push_back({"data/dialogue", dialogue});
  t.push_back({"data/shader", shader});
  t.push_back({"data/libraries", libraries});
}

}  // namespace content
