// The script functions whose whole work is a call into the play screen or a service.
#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "kit/Assets.h"
#include "overlays/PauseSubState.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "scripting/LuaHelper.h"

namespace brisko {

namespace {

using kit::Value;

// The running song, or null: without one these functions do nothing.
PlayState* play() { return PlayState::instance.get(); }

// This constant exists for its initialiser, which adds the set at start-up. The number after each
// name is how many arguments are converted for the function; further ones are dropped before it
// runs.
const bool registered = LuaCallbacks::add({
    {"getHealth", 0, [](BriskoLua&, LuaArgs&) { return play() ? Value(play()->health) : Value(0.0); }},
    {"precacheImage", 1,
     [](BriskoLua&, LuaArgs& a) {
       Paths::returnGraphic(a.string(0));
       return Value();
     }},
    {"precacheSound", 1,
     [](BriskoLua&, LuaArgs& a) {
       CoolUtil::precacheSound(a.string(0));
       return Value();
     }},
    {"precacheMusic", 1,
     [](BriskoLua&, LuaArgs& a) {
       CoolUtil::precacheMusic(a.string(0));
       return Value();
     }},
    {"startCountdown", 1,
     [](BriskoLua&, LuaArgs&) {
       if (play()) play()->startCountdown();
       return Value();
     }},
    {"endSong", 0,
     [](BriskoLua&, LuaArgs&) {
       // One pointer serves both calls, and the notes are removed before the song is ended.
       if (auto* p = play()) {
         p->KillNotes();
         p->endSong();
       }
       return Value();
     }},
    {"restartSong", 1,
     [](BriskoLua&, LuaArgs& a) {
       // Only this line needs a running song; the restart below is requested either way. A missing
       // argument reads as false.
       if (auto* p = play()) p->persistentUpdate = false;
       PauseSubState::restartSong(a.flag(0));
       return Value();
     }},
    // A dialogue of the song's data folder: the mods' copy, else the built-in one. A file that is
    // missing or cannot be shown leads on to what follows the dialogue, so the song never waits.
    {"startDialogue", 2,
     [](BriskoLua& self, LuaArgs& a) {
       auto* p = play();
       if (!p) return Value();
       // No song, or a song without a name, gives an empty text here instead of a null
       // dereference.
       const std::string folder = Paths::songFolderName(PlayState::SONG && PlayState::SONG->song ? *PlayState::SONG->song : "");
       // With the folder "abc" and the argument "intro" this is "data/abc/intro.json".
       const std::string relative = "data/" + folder + "/" + a.string(0) + ".json";
       std::string path;
       // If modsPath gives an empty text, `path` stays empty and the check below takes the
       // not-found branch.
       if (!Paths::modsPath(relative).empty()) {
         path = Paths::modFolders(relative);
         if (!Paths::fileOnDisk(path)) path = Paths::getPath(relative, kit::AssetType::Text);
       }
       self.luaTrace("Trying to load dialogue: " + path);
       // A path counts when it is a file on disk or a known text asset, since the built-in copy
       // need not be a loose file.
       if (path.empty() || !(Paths::fileOnDisk(path) || kit::Assets::exists(path, kit::AssetType::Text))) {
         self.luaTrace("Dialogue file not found");
         p->startAndEnd();
         return Value();
       }
       if (auto file = PlayState::loadDialogueFile(path)) {
         // The second argument goes on as an optional text, so a script that leaves it out passes
         // null and not an empty name.
         p->startDialogue(file, a.text(1));
         self.luaTrace("Successfully loaded dialogue");
       } else {
         self.luaTrace("Your dialogue file is badly formatted!");
         p->startAndEnd();
       }
       return Value();
     }},
    {"startVideo", 1,
     [](BriskoLua& self, LuaArgs& a) {
       auto* p = play();
       if (!p) return Value();
       const std::string name = a.string(0);
       // Looked up first, so that an unknown name is only traced and startVideo is not called.
       if (!PlayState::videoPath(name).empty())
         p->startVideo(name);
       else
         self.luaTrace("Video file not found: " + name);
       return Value();
     }},
    {"getSongPosition", 0, [](BriskoLua&, LuaArgs&) { return Value(Conductor::songPosition); }},
    {"cameraSetTarget", 1,
     [](BriskoLua&, LuaArgs& a) {
       // True only for exactly "dad". A missing argument is an empty optional, which differs from
       // that text and so gives false.
       if (play()) play()->moveCamera(a.text(0) == std::optional<std::string>("dad"));
       return Value();
     }},
    {"setRatingPercent", 1,
     [](BriskoLua&, LuaArgs& a) {
       if (play()) play()->ratingPercent = a.number(0);
       return Value();
     }},
    {"setRatingName", 1,
     [](BriskoLua&, LuaArgs& a) {
       // A missing argument stores an empty text.
       if (play()) play()->ratingName = a.string(0);
       return Value();
     }},
    {"setRatingFC", 1,
     [](BriskoLua&, LuaArgs& a) {
       if (play()) play()->ratingFC = a.string(0);
       return Value();
     }},
    {"getTextFromFile", 2,
     [](BriskoLua&, LuaArgs& a) {
       auto text = Paths::getTextFromFile(a.string(0), a.flag(1));
       // A file that gave no text returns nothing to the script, while an empty file still returns
       // an empty string.
       return text ? Value(*text) : Value();
     }},
    // Shows always, whatever the script's debug mode: the five values' texts joined.
    {"debugPrint", 5,
     [](BriskoLua& self, LuaArgs& a) {
       std::string line;
       // size() counts the arguments actually passed, at most the declared five. The values "a", 1
       // and true join to "a1true"; a nil adds nothing.
       for (size_t i = 0; i < a.size(); ++i) line += a.string(i);
       self.luaTrace(line, true);
       return Value();
     }},
});

}  // namespace

}  // namespace brisko
