// The mods-folder template: readme texts in the content folders and a pack.json to copy.
#include "Gen.h"

namespace content {

namespace {

// Runs in three steps: the general readme, the sample pack.json, then one short readme per content
// folder from a table. The calls don't depend on one another's results. Paths here start at mods/,
// beside the assets/ tree rather than inside it.
void mods(Output& out) {
  // Adjacent literals join into a single string, so each line needs its own \n and only the last
  // one is followed by the closing bracket. The thirteen content folders named in this text, plus
  // shaders and achievements, are the fifteen rows of the table below; a folder added to one
  // belongs in the other too, or the advice on which folders count as mods no longer matches.
  out.text("mods/readme.txt",
           "Mods folder\n"
           "===========\n"
           "\n"
           "A mod is one folder inside this folder, for example mods/MyMod/, holding the same content\n"
           "folders as this one (images, sounds, music, songs, data, characters, stages, weeks, fonts,\n"
           "videos, scripts, custom_events, custom_notetypes). Files in a mod replace built-in files of\n"
           "the same name, or add new ones.\n"
           "\n"
           "Loose files in the content folders of mods/ itself (mods/images/, mods/songs/, ...) are\n"
           "global: they are used whichever mod is active.\n"
           "\n"
           "Every sub-folder of mods/ that is not one of the content folders listed above (nor shaders\n"
           "or achievements) is taken for a mod, so keep other folders out of here.\n"
           "\n"
           "Describing a mod: copy pack.json from this folder into the mod's folder and edit it (name,\n"
           "description, colour of the mods menu, whether enabling it needs a restart). A 150 x 150\n"
           "picture named pack.png beside it is the mod's icon in the mods menu; a wider pack.png is cut\n"
           "into 150 x 150 frames and animated. Without pack.png the menu shows a question mark.\n"
           "\n"
           "Enabling and ordering: open Mods from the main menu. There you switch each mod on or off and\n"
           "move it up or down; mods higher in the list are searched first. The menu saves the list as\n"
           "modsList.txt beside the game (one line per mod folder: \"<folder>|1\" enabled, \"<folder>|0\"\n"
           "disabled). The first enabled mod is the active mod when the game starts.\n");
  // The four keys are the ones the readme above tells the reader to edit: name, description,
  // colour and restart. Renaming a key here means changing that advice as well.
  Json pack;
  pack["name"] = "My Mod";
  pack["description"] = "What this mod adds.";
  // The colour is a list of three integers, not a hex string like the RRGGBB field of credits.txt.
  pack["color"] = iarr({102, 90, 255});
  pack["restart"] = false;
  // Written at the top of mods/, not inside a mod folder, since the readme tells the user to copy
  // it from there.
  out.json("mods/pack.json", pack);

  // Each row is a folder name and its text. The literals of a text are joined without commas; a
  // comma between two of them would give the pair a third value and stop the build. The array
  // takes its size from the rows, so a new folder needs only a new row.
  const std::pair<const char*, const char*> readmes[] = {
      {"characters",
       "Character files: <name>.json, in the format the character editor writes (animations, image,\n"
       "scale, position, camera position, health icon and health bar colours). Their sprite sheets go\n"
       "in images/characters/. Names ending in \"-dead\" are hidden from the chart editor's lists.\n"},
      {"custom_events",
       "Custom chart events:\n"
       "  <event>.txt  the description shown in the chart editor (the whole text of the file)\n"
       "  <event>.lua  the script that runs when the event fires\n"
       "This readme is skipped when the events are listed.\n"},
      {"custom_notetypes",
       "Custom note types: <type>.lua, a script for every note whose chart names the type <type>.\n"},
      {"data",
       "Song data, one folder per song (the song name in lower case, spaces turned into \"-\"):\n"
       "  <song>/<song>.json               chart of the default difficulty\n"
       "  <song>/<song>-<difficulty>.json  chart of another difficulty, e.g. test-hard.json\n"
       "  <song>/events.json               chart events loaded with every difficulty\n"
       "  <song>/*.lua, <song>/script.hx   scripts run with the song\n"
       "  credits.txt                      this mod's rows of the credits screen, one a line:\n"
       "                                   name::icon::description::link::RRGGBB\n"
       "                                   (a line with a name alone is a title row)\n"},
      {"songs",
       "Song audio, one folder per song (the song name in lower case, spaces turned into \"-\"):\n"
       "  <song>/Inst.ogg    the instrumental\n"
       "  <song>/Voices.ogg  the voices, when the chart says it needs voices\n"
       "Both are OGG Vorbis files.\n"},
      {"music", "Music: <name>.ogg (OGG Vorbis) replaces or adds a tune of that name.\n"},
      {"sounds", "Sounds: <name>.ogg (OGG Vorbis) replaces or adds a sound of that name.\n"},
      {"images",
       "Pictures: PNG files, with a Sparrow XML beside a sprite sheet (same name, .xml).\n"
       "Sub-folders with a meaning: icons/ (health icon sheets), characters/ (character sheets),\n"
       "dialogue/ (portraits and their .json files), menucharacters/ (story menu characters).\n"},
      {"stages", "Stages: <stage>.json stage files and <stage>.lua stage scripts.\n"},
      {"weeks", "Weeks: <week>.json week files, and weekList.txt giving their order (one name a line).\n"},
      {"fonts", "Fonts: TTF or OTF files, found by their file name.\n"},
      {"videos", "Videos: <name>.mp4, played by scripts by name.\n"},
      {"scripts", "Global Lua scripts: every .lua file here runs in every song.\n"},
      {"shaders",
       "Reserved name (this is not a mod folder). Fragment files are read only from the game's\n"
       "built-in shaders, never from mods.\n"},
      {"achievements", "Reserved name (this is not a mod folder).\n"},
  };
  // dir is a plain character pointer, so the prefix must be a std::string for + to join them: the
  // row "data" gives mods/data/readme.txt.
  for (auto& [dir, text] : readmes) out.text(std::string("mods/") + dir + "/readme.txt", text);
}

}  // namespace

// The function sits in an unnamed namespace, so this entry is how other files reach it. Adding it
// writes nothing; the files appear when the task is run with an Output.
void addModsTasks(Tasks& t) { t.push_back({"mods", mods}); }

}  // namespace content
