// The play screen's side of scripting, on a bare play screen: hooks to every script, globals,
// character scripts, the debug lines, camera effects and the lookups the callbacks use.
#include "LuaFixture.h"
#include "core/Conductor.h"
#include "kit/Ease.h"
#include "kit/Reflect.h"
#include "kit/Shader.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "objects/OvrelCamera.h"
#include "overlays/GameOverSubstate.h"
#include "play/ModchartText.h"

namespace lua_tests {

namespace {

// Finds the shared pointer that the play screen holds for a script. A callback receives a plain
// reference, while closeLuas stores shared pointers, and making a second owner from the reference
// would free the script twice. Gives nullptr for a script that was never put in luaArray.
std::shared_ptr<BriskoLua> listed(BriskoLua& self) {
  for (auto& s : PlayState::instance->luaArray)
    if (s.get() == &self) return s;
  return nullptr;
}

// Registers two more script functions while the program's globals are being initialised, before
// any test body runs. The variable exists so that the call has somewhere to happen; its value is
// not read.
const bool playCallbacks = brisko::LuaCallbacks::add({
    {"testClose", 0,
     [](BriskoLua& self, brisko::LuaArgs&) {
       // Closing takes both steps: the flag on the script and its entry in closeLuas. The script
       // is still running at this point, so its Lua state can't be closed here; callOnLuas() does
       // that once the pass is over.
       self.gonnaClose = true;
       PlayState::instance->closeLuas.push_back(listed(self));
       return Value();
     }},
    {"testRemoveAll", 0,
     [](BriskoLua&, brisko::LuaArgs&) {
       // Walks a copy, because removeLua() takes entries out of luaArray and would upset a loop
       // over the array itself. The copy also keeps the scripts alive until this callback returns,
       // including the one that is calling it.
       auto scripts = PlayState::instance->luaArray;
       for (auto& s : scripts) PlayState::instance->removeLua(s);
       return Value();
     }},
});

// An effect object as scripts build them: anything with a `shader`.
struct TestEffect {
  // The effect calls find this by its field name through reflection, so the name has to stay
  // `shader`, in step with the registration below.
  kit::ShaderPtr shader = std::make_shared<kit::Shader>();
};

}  // namespace

}  // namespace lua_tests

// Stands between the two blocks of the namespace and so names the type in full. Without the
// registration, reflection would have no `shader` field to read from a TestEffect.
KIT_REFLECT_CLASS(lua_tests::TestEffect, "TestEffect") { cls.field("shader", &lua_tests::TestEffect::shader); }

namespace lua_tests {

// Fixture for the play screen tests. It adds to LuaTest a way to load a script and also list it on
// the play screen, which is what makes callOnLuas() and setOnLuas() reach it.
class LuaPlayScreen : public LuaTest {
 protected:
  // Scripts run in the order they are added, which several tests rely on. The returned pointer is
  // a second owner, so a script can still be questioned after the play screen has let it go.
  std::shared_ptr<BriskoLua> add(const std::string& code, const std::string& name) {
    auto s = load(code, name);
    play().luaArray.push_back(s);
    return s;
  }
};

// Checks how the results of several scripts become one. A result of 0 means continue and leaves an
// earlier one standing, whereas a hook that returns nothing does replace it.
TEST_F(LuaPlayScreen, CallOnLuasKeepsTheLastResultOtherThanContinue) {
  EXPECT_EQ(play().callOnLuas("onPause", {}), Value(0));  // no script: everything goes on
  struct Case {
    const char* first;
    const char* second;  // nullptr: the second script has no such hook
    bool cancels;
  };
  // In the first case the bare `return` of the second script overrides the stop, so nothing is
  // cancelled; in the second the hook is missing and the stop stands. In the last, 1.0 counts as a
  // stop and the 0 after it doesn't undo it. The number 2 and the string '1' are not stops.
  for (const Case c : {Case{"return Function_Stop", "return", false}, Case{"return Function_Stop", nullptr, true},
                       Case{"return 2", nullptr, false}, Case{"return '1'", nullptr, false},
                       Case{"return 0", "return 1", true}, Case{"return 1.0", "return 0", true}}) {
    SCOPED_TRACE(std::string(c.first) + " / " + (c.second ? c.second : "missing"));
    // Drops the scripts of the previous case, whose hooks would otherwise take part in this one.
    play().luaArray.clear();
    add(std::string("function onPause() ") + c.first + " end\n", "a.lua");
    add(c.second ? std::string("function onPause() ") + c.second + " end\n" : std::string(), "b.lua");
    EXPECT_EQ(PlayState::isStopResult(play().callOnLuas("onPause", {})), c.cancels);
  }
}

// Both scripts run the same code but keep their own `seen`, so one line in each report shows that
// the hook ran once per script.
TEST_F(LuaPlayScreen, EveryScriptGetsTheHookWithItsArgumentsAndTheGlobals) {
  const std::string code =
      "seen = {}\n"
      "function goodNoteHit(i, d, t, s) seen[#seen + 1] = table.concat({i, d, t, tostring(s), curBeat}, ' ') end\n"
      "function report() return seen end\n";
  auto a = add(code, "a.lua");
  auto b = add(code, "b.lua");
  // Set before the hook is called, because the hook reads curBeat while it runs; the 7 at the end
  // of the expected line comes from here.
  play().setOnLuas("curBeat", 7);
  play().callOnLuas("goodNoteHit", {Value(3), Value(1), Value("Hurt Note"), Value(false)});
  // The numbers arrive without a decimal part, and the boolean arrives as a boolean, which the
  // script has to pass through tostring() because table.concat() refuses it.
  for (auto* s : {a.get(), b.get()}) EXPECT_EQ(s->call("report", {}).toString(), "[3 1 Hurt Note false 7]");
}

// The closing script comes first in the list, so the test also shows that its leaving doesn't make
// the pass skip the script behind it.
TEST_F(LuaPlayScreen, AScriptThatClosesLeavesAfterThePass) {
  auto closing = add("beats = 0\nfunction onBeatHit() beats = beats + 1; testClose() end\n", "close.lua");
  auto staying = add("beats = 0\nfunction onBeatHit() beats = beats + 1 end\nfunction count() return beats end\n",
                     "stay.lua");
  play().callOnLuas("onBeatHit", {});
  ASSERT_EQ(play().luaArray.size(), 1u);
  EXPECT_EQ(play().luaArray[0], staying);
  // The test's own pointer keeps the object alive, so its Lua state can be seen to be closed and
  // not merely dropped from the list.
  EXPECT_EQ(closing->lua, nullptr);
  EXPECT_TRUE(play().closeLuas.empty());
  play().callOnLuas("onBeatHit", {});
  // Two beats counted: one in the pass where the other script closed, and one in the pass after
  // it.
  EXPECT_EQ(staying->call("count", {}), Value(2));
}

// Here the scripts are taken out in the middle of a pass, not queued for its end. The loop has to
// notice that the list became shorter and must not touch an entry that is gone.
TEST_F(LuaPlayScreen, RemovalDuringAPassSkipsPastTheNewEnd) {
  write("mods/scripts/remover.lua", "function onUpdate() testRemoveAll() end\n");
  // Created in place, so that luaArray is its sole owner. A pointer kept by the test, as add()
  // returns, would make the expiry check below meaningless.
  play().luaArray.push_back(std::make_shared<BriskoLua>("mods/scripts/remover.lua"));
  auto after = add("called = false\nfunction onUpdate() called = true end\nfunction was() return called end\n",
                   "after.lua");
  std::weak_ptr<BriskoLua> remover = play().luaArray[0];
  // The remover empties the list from inside its own hook, and its missing return value still
  // comes back as null.
  EXPECT_TRUE(play().callOnLuas("onUpdate", {Value(0.016)}).isNull());  // the remover returned nothing
  EXPECT_TRUE(play().luaArray.empty());
  // The second script was removed before its turn, so its hook never ran. It still answers a
  // direct call, since removal takes it off the list without closing its state.
  EXPECT_EQ(after->call("was", {}), Value(false));
  EXPECT_TRUE(remover.expired());  // it lived to its return, then went with its last holder
  // With this flag set removeLua() leaves the list as it is, so the script stays although its
  // removal was asked for.
  play().preventLuaRemove = true;
  play().luaArray.push_back(after);
  play().removeLua(after);
  EXPECT_EQ(play().luaArray.size(), 1u);
}

// Five requests leave two scripts: the repeated "pico", the name without a file and the name that
// climbs out of its folder add nothing.
TEST_F(LuaPlayScreen, ACharacterScriptLoadsOnceTheModsCopyFirst) {
  write("mods/characters/pico.lua", "function who() return 'mods' end\n");
  write("assets/characters/pico.lua", "function who() return 'assets' end\n");
  write("assets/characters/spooky.lua", "function who() return 'assets' end\n");
  play().startCharacterLua("pico");
  play().startCharacterLua("pico");
  play().startCharacterLua("spooky");
  play().startCharacterLua("nobody");
  play().startCharacterLua("../mods/characters/pico");
  ASSERT_EQ(play().luaArray.size(), 2u);
  EXPECT_EQ(play().luaArray[0]->scriptName, "mods/characters/pico.lua");
  EXPECT_EQ(play().luaArray[0]->call("who", {}), Value("mods"));
  // "spooky" has no copy in the mods, so the search goes on to the assets.
  EXPECT_EQ(play().luaArray[1]->call("who", {}), Value("assets"));
  // A missing character script is an ordinary case and must not bring up an alert.
  EXPECT_TRUE(alerts.empty());
}

// --- Debug lines --------------------------------------------------------------------------------------

TEST_F(LuaPlayScreen, DebugLinesStackNewestOnTopAndTheThirtySixthDropsTheOldest) {
  // The bare play screen gets its list of debug lines here, as addTextToDebug() puts its lines
  // into this group.
  play().luaDebugGroup = std::make_shared<kit::TypedGroup<brisko::DebugLuaText>>();
  auto& group = *play().luaDebugGroup;
  for (const char* text : {"one", "two", "three"}) play().addTextToDebug(text);
  ASSERT_EQ(group.members.size(), 3u);
  EXPECT_EQ(group.members[0]->text(), "three");
  // The newest line sits at 10, and an older one has moved down by 20 for each line added after
  // it: "one" has been pushed twice and stands at 10 + 2 * 20 = 50.
  EXPECT_EQ(group.members[0]->y, 10);
  EXPECT_EQ(group.members[1]->y, 30);
  EXPECT_EQ(group.members[2]->y, 50);
  // A weak pointer, so that watching the oldest line doesn't keep it alive.
  std::weak_ptr<brisko::DebugLuaText> oldest = group.members[2];
  // Three lines and 32 more make 35, the most the list keeps, so "one" must still be there.
  for (int i = 0; i < 32; ++i) play().addTextToDebug("more");
  EXPECT_EQ(group.members.size(), 35u);
  EXPECT_FALSE(oldest.expired());
  play().addTextToDebug("newest");
  EXPECT_EQ(group.members.size(), 35u);
  // Either outcome will do: the line is freed, or something still holds it but it no longer exists
  // on the screen.
  EXPECT_TRUE(oldest.expired() || !oldest.lock()->exists);
  EXPECT_EQ(group.members[0]->text(), "newest");
  EXPECT_EQ(group.members[0]->y, 10);
  // With "one" dropped, "two" has become the oldest and takes the last place.
  EXPECT_EQ(group.members[34]->text(), "two");
}

// A line lives for six seconds of update time. The steps are given by hand, so the test doesn't
// depend on a real clock.
TEST_F(LuaPlayScreen, ADebugLineFadesInItsLastSecondThenLeavesItsListClosingTheGap) {
  auto group = std::make_shared<kit::TypedGroup<brisko::DebugLuaText>>();
  auto line = std::make_shared<brisko::DebugLuaText>("fading", group);
  auto other = std::make_shared<brisko::DebugLuaText>("other", group);
  group->add(line);
  group->add(other);
  EXPECT_EQ(brisko::Paths::fontPath("vcr.ttf"), "assets/fonts/vcr.ttf");  // none in the mods
  // Ten steps of 0.5 use up five seconds, which leaves one second and an alpha still at 1.
  for (int i = 0; i < 10; ++i) {
    line->update(0.5);
    EXPECT_DOUBLE_EQ(line->alpha(), 1);
  }
  line->update(0.5);
  // Within the last second the alpha equals the time left, here 6 - 5.5 = 0.5.
  EXPECT_DOUBLE_EQ(line->alpha(), 0.5);
  line->update(0.5);
  // The twelfth step reaches zero: the line removes itself from the group, and the other one moves
  // up to index 0.
  ASSERT_EQ(group->members.size(), 1u);
  EXPECT_EQ(group->members[0], other);
  EXPECT_FALSE(line->exists);
  other->update(7);  // more than the time left: gone at once, no fading step
  EXPECT_TRUE(group->members.empty());
  EXPECT_DOUBLE_EQ(other->alpha(), 1);
  // Leaving the list doesn't clear the line's link to its group, which can still be read by name
  // through reflection.
  EXPECT_EQ(kit::Reflect::getField(Value::object(line), "parentGroup").objectPtr(), group.get());
}

// --- Camera effects -----------------------------------------------------------------------------------

TEST_F(LuaPlayScreen, CameraEffectsGoByCameraNameOrSetAnObjectsShader) {
  // Follows the effects in two places: the play screen's list for a camera and the filters that
  // the camera really has. The list is what the filters are rebuilt from.
  PlayState& p = play();
  // The filters a camera got from the effects (the camera may add one of its own at the end).
  auto filtersOf = [](const std::shared_ptr<brisko::OvrelCamera>& cam) {
    std::vector<kit::ShaderPtr> out;
    // Tells the test's shaders, which have an empty name, from a filter the camera adds itself, so
    // the comparisons below see the effects alone.
    for (const auto& f : cam->filters)
      if (f && f->name.empty()) out.push_back(f);
    return out;
  };
  p.camGame = std::make_shared<brisko::OvrelCamera>();
  p.camHUD = std::make_shared<brisko::OvrelCamera>();
  p.camOther = std::make_shared<brisko::OvrelCamera>();
  auto e1 = std::make_shared<TestEffect>(), e2 = std::make_shared<TestEffect>();
  const Value v1 = Value::object(e1), v2 = Value::object(e2);
  p.addShaderToCamera("HUD", v1);
  EXPECT_EQ(p.camHUDShaders.size(), 1u);
  EXPECT_EQ(filtersOf(p.camHUD), std::vector<kit::ShaderPtr>{e1->shader});
  p.addShaderToCamera("camOther", v2);
  EXPECT_EQ(filtersOf(p.camOther), std::vector<kit::ShaderPtr>{e2->shader});
  // "game" and "camgame" reach the same camera, whatever the prefix or case, and the filters keep
  // the order in which the effects were added.
  p.addShaderToCamera("game", v1);
  p.addShaderToCamera("camgame", v2);
  EXPECT_EQ(filtersOf(p.camGame), (std::vector<kit::ShaderPtr>{e1->shader, e2->shader}));
  // A name that is no camera names an object; removal by such a name acts on the game camera.
  auto sprite = std::make_shared<brisko::ModchartSprite>();
  p.modchartSprites["logo"] = sprite;
  p.addShaderToCamera("logo", v2);
  EXPECT_EQ(sprite->shader, e2->shader);
  // A name that is neither a camera nor an object changes nothing and raises no error.
  p.addShaderToCamera("nothingHere", v2);
  // The sprite called "logo" keeps its shader; it is the game camera that loses the first effect
  // and is left with the second.
  p.removeShaderFromCamera("logo", v1);
  EXPECT_EQ(filtersOf(p.camGame), std::vector<kit::ShaderPtr>{e2->shader});
  p.clearShaderFromCamera("camGame");
  EXPECT_TRUE(p.camGameShaders.empty());
  EXPECT_TRUE(filtersOf(p.camGame).empty());
  // After a clear the list starts afresh: were the old effects still held somewhere, they would
  // come back here along with the new one.
  p.addShaderToCamera("game", v1);
  EXPECT_EQ(filtersOf(p.camGame), std::vector<kit::ShaderPtr>{e1->shader});
  p.addShaderToCamera("hud", Value(5));  // no shader: filters nothing
  // The value is kept in the list although it has no shader, so the list and the filters may
  // differ in length: two entries here against one filter.
  EXPECT_EQ(p.camHUDShaders.size(), 2u);
  EXPECT_EQ(filtersOf(p.camHUD), std::vector<kit::ShaderPtr>{e1->shader});
}

// --- Lookups ------------------------------------------------------------------------------------------

TEST_F(LuaPlayScreen, ObjectsResolveByTagThenByMember) {
  // Goes through the lookups behind the property callbacks. The order in which they search is part
  // of what scripts see, so changing it can make a script act on another object of the same name.
  PlayState& p = play();
  p.camFollow = std::make_shared<kit::Point>(1, 2);
  auto sprite = std::make_shared<brisko::ModchartSprite>();
  auto text = std::make_shared<brisko::ModchartText>(0, 0, "hi", 0);
  // The tag is deliberately the name of a real member: the sprite hides it, and after the clear
  // below the same name finds the member again.
  p.modchartSprites["camFollow"] = sprite;
  EXPECT_EQ(BriskoLua::getObjectDirectly("camFollow").objectPtr(), sprite.get());
  p.modchartSprites.clear();
  EXPECT_EQ(BriskoLua::getObjectDirectly("camFollow").objectPtr(), p.camFollow.get());
  EXPECT_TRUE(BriskoLua::getObjectDirectly("noSuchMember").isNull());

  p.modchartSprites["logo"] = sprite;
  p.modchartTexts["logo"] = text;
  // One tag for both a sprite and a text: getObjectDirectly() picks the sprite, while tweenShit()
  // picks the text.
  EXPECT_EQ(BriskoLua::getObjectDirectly("logo").objectPtr(), sprite.get());
  EXPECT_EQ(BriskoLua::tweenShit("t", "logo").objectPtr(), text.get());  // the text wins here
  sprite->scale.set(3, 4);
  // The path is followed up to the name before the last, so the result is the owner of the
  // property, here the scale point, and the caller reads or sets `x` on it.
  EXPECT_EQ(kit::Reflect::getField(BriskoLua::getPropertyLoopThingWhatever({"logo", "scale", "x"}), "x"), Value(3.0));
  EXPECT_EQ(BriskoLua::getPropertyLoopThingWhatever({"logo", "x"}).objectPtr(), sprite.get());
  // A path of one name has no owner to stop at, so it gives the object itself.
  EXPECT_EQ(BriskoLua::getPropertyLoopThingWhatever({"logo"}).objectPtr(), sprite.get());
  // With the text gone, the same tag leads tweenShit() to the sprite. The path after it has spaces
  // around its parts, which must not matter.
  p.modchartTexts.clear();
  EXPECT_EQ(kit::Reflect::getField(BriskoLua::tweenShit("t", " logo . scale "), "y"), Value(4.0));
  // Wrapped as its base class, so the group functions must get by with the fields of a plain
  // sprite.
  const Value spriteValue = Value::object(std::static_pointer_cast<kit::Sprite>(sprite));
  EXPECT_EQ(BriskoLua::getGroupStuff(spriteValue, "scale.x"), Value(3.0));
  // A dotted name leads through the inner object: `scale` is read first, then `y` is set on it,
  // which changes the sprite's own scale and not a copy.
  BriskoLua::setGroupStuff(spriteValue, "scale.y", Value(9.0));
  EXPECT_EQ(sprite->scale.y, 9.0);
  BriskoLua::setGroupStuff(spriteValue, "x", Value(12.0));
  EXPECT_EQ(BriskoLua::getGroupStuff(spriteValue, "x"), Value(12.0));
  BriskoLua::setGroupStuff(spriteValue, "nothing.x", Value(1.0));  // no owner: nothing happens

  // While the player is dead, plain names are the game-over screen's.
  p.isDead = true;
  // The instance is shared by the whole program, so the previous one is saved here and put back
  // below; otherwise later tests would find this screen in its place.
  auto savedOver = brisko::GameOverSubstate::instance;
  brisko::GameOverSubstate::instance = std::make_shared<brisko::GameOverSubstate>();
  EXPECT_EQ(BriskoLua::getObjectDirectly("camFollow").objectPtr(), brisko::GameOverSubstate::instance->camFollow.get());
  // Tags still come first while the player is dead; the game-over screen replaces the play screen
  // just for names that are not tags.
  EXPECT_EQ(BriskoLua::getObjectDirectly("logo").objectPtr(), sprite.get());
  brisko::GameOverSubstate::instance = savedOver;
  p.isDead = false;
}

// Checks that releasing a tag does two things: it clears the entry from its map and ends what the
// entry stood for.
TEST_F(LuaPlayScreen, TaggedTweensTimersSpritesAndTextsAreReleased) {
  PlayState& p = play();
  bool completed = false;
  kit::TweenOptions options;
  // Cancelling is not completing, so this must not run when the tween is stopped.
  options.onComplete = [&](kit::Tween&) { completed = true; };
  std::shared_ptr<kit::Tween> tween = kit::Tween::num(0, 1, 1, options, [](double) {});
  p.modchartTweens["t"] = tween;
  auto timer = std::make_shared<kit::Timer>();
  p.modchartTimers["t"] = timer;
  // Unknown tags are accepted quietly, and the entries under "t" stay untouched until their own
  // cancel.
  BriskoLua::cancelTween("never");
  BriskoLua::cancelTimer("never");
  BriskoLua::cancelTween("t");
  BriskoLua::cancelTimer("t");
  EXPECT_TRUE(p.modchartTweens.empty());
  EXPECT_TRUE(p.modchartTimers.empty());
  EXPECT_FALSE(completed);

  auto added = std::make_shared<brisko::ModchartSprite>();
  auto loose = std::make_shared<brisko::ModchartSprite>();
  auto other = std::make_shared<kit::Sprite>();
  p.add(added);
  p.add(other);
  // Marks the sprite as being on the play screen. "loose" lacks the mark, and with it the step
  // that takes a sprite out of the screen's members.
  added->wasAdded = true;
  p.modchartSprites["added"] = added;
  p.modchartSprites["loose"] = loose;
  BriskoLua::resetSpriteTag("loose");
  // The loose sprite was never a member, so both members remain although it has been destroyed.
  EXPECT_EQ(p.members.size(), 2u);
  EXPECT_FALSE(loose->exists);
  BriskoLua::resetSpriteTag("added");
  EXPECT_EQ(p.members.size(), 1u);  // taken out, the gap closed
  EXPECT_FALSE(added->exists);
  EXPECT_TRUE(p.modchartSprites.empty());
  auto text = std::make_shared<brisko::ModchartText>(0, 0, "t", 0);
  p.modchartTexts["text"] = text;
  BriskoLua::resetTextTag("text");
  EXPECT_TRUE(p.modchartTexts.empty());
  // The test still holds the text, so it can be seen to have ended as well as lost its tag.
  EXPECT_FALSE(text->exists);
}

TEST_F(LuaPlayScreen, CamerasAndEasesByName) {
  // Three distinct cameras, so that a name leading to the wrong one shows up as a different
  // pointer.
  PlayState& p = play();
  p.camGame = std::make_shared<brisko::OvrelCamera>();
  p.camHUD = std::make_shared<brisko::OvrelCamera>();
  p.camOther = std::make_shared<brisko::OvrelCamera>();
  struct Cam {
    const char* name;
    std::shared_ptr<brisko::OvrelCamera> camera;
  };
  // The "cam" prefix is optional and case is ignored. An empty or unknown name falls back to the
  // game camera, so a misspelt name still gives a usable camera.
  for (const Cam& c : {Cam{"HUD", p.camHUD}, Cam{"camHud", p.camHUD}, Cam{"other", p.camOther},
                       Cam{"CAMOTHER", p.camOther}, Cam{"game", p.camGame}, Cam{"", p.camGame},
                       Cam{"boyfriend", p.camGame}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BriskoLua::cameraFromString(c.name), c.camera);
  }
  using namespace kit::ease;
  struct Ease {
    const char* name;
    Fn fn;
  };
  // Names are matched without regard to case or outer spaces, and an empty or unknown one gives
  // the linear ease. The functions themselves are compared, not values they compute.
  for (const Ease& e : {Ease{" QuadOut ", quadOut}, Ease{"smoothstepout", smoothStepInOut},
                        Ease{"smoothstepinout", smoothStepInOut}, Ease{"elasticInOut", elasticInOut},
                        Ease{"BACKIN", backIn}, Ease{"sineout", sineOut}, Ease{"", linear}, Ease{"wobble", linear}}) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(BriskoLua::getFlxEaseByString(e.name), e.fn);
  }
}

}  // namespace lua_tests

namespace lua_tests {

// --- The host's own callbacks -------------------------------------------------------------------------

TEST_F(LuaPlayScreen, RatingHealthPositionAndTextCallbacksReachThePlayScreen) {
  // The same relative path exists in the mods and the assets with different contents, so the text
  // returned tells which copy was read. The third file lies outside both folders.
  write("mods/data/notes.txt", "from the mod");
  write("assets/data/notes.txt", "built in");
  write("secret.txt", "outside");
  play().health = 1.5;
  brisko::Conductor::songPosition = 1234;
  // The script is loaded but not listed in luaArray; its callbacks reach the play screen through
  // the shared instance all the same.
  auto s = load(
      "function run()\n"
      "  setRatingName('Probe'); setRatingPercent(0.75); setRatingFC('SFC')\n"
      "  return {getHealth(), getSongPosition(), getTextFromFile('data/notes.txt'),\n"
      "          getTextFromFile('data/notes.txt', true), getTextFromFile('../secret.txt') == nil,\n"
      "          getTextFromFile('data/../../secret.txt') == nil}\n"
      "end\n");
  Value r = s->call("run", {});
  // With `true` as second argument the mods copy is passed over and the built-in text comes back.
  // The two paths that lead out of the data folders give nil, so their comparisons print as true.
  EXPECT_EQ(r.toString(), "[1.5,1234,from the mod,built in,true,true]");
  EXPECT_EQ(play().ratingName, "Probe");
  EXPECT_DOUBLE_EQ(play().ratingPercent, 0.75);
  EXPECT_EQ(play().ratingFC, std::optional<std::string>("SFC"));
  // The song position is static and would carry over into the next test.
  brisko::Conductor::songPosition = 0;
}

TEST_F(LuaPlayScreen, PrecachesLoadFromTheGameFoldersOnly) {
  // A real image from the project, since the graphic has to be decoded before it counts as loaded.
  fs::path png = fs::path(BRISKO_TEST_SOURCE_DIR) / "assets" / "images" / "eventArrow.png";
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  write("mods/images/ok.png", bytes);
  // The same valid bytes outside the game folders: if this image were missing or broken, a failed
  // load would prove nothing about the path.
  write("outside.png", bytes);
  auto s = load(
      "function run()\n"
      "  precacheImage('ok'); precacheImage('../../outside'); precacheImage('../outside')\n"
      "  precacheSound('../../outside'); precacheMusic('../../outside'); precacheSound(); precacheImage()\n"
      "end\n");
  s->call("run", {});
  // Tracked under the name the script gave, without folder or extension.
  EXPECT_EQ(brisko::Paths::currentTrackedAssets.count("ok"), 1u);
  // Searches within the keys, so a graphic tracked under any spelling of the outside path would be
  // found too.
  for (const auto& [key, graphic] : brisko::Paths::currentTrackedAssets) EXPECT_EQ(key.find("outside"), std::string::npos);
  // The refused paths and the calls without arguments pass silently and don't stop the script.
  EXPECT_TRUE(alerts.empty());
}

}  // namespace lua_tests

namespace lua_tests {

TEST_F(LuaPlayScreen, SheetsLoadInTheKindNamedWhateverItsCase) {
  const fs::path source = fs::path(BRISKO_TEST_SOURCE_DIR);
  // Copies bytes unchanged in binary mode, as a text-mode read could alter images on some
  // platforms.
  auto copy = [&](const fs::path& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    write(to, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  };
  // An image and its description must share a base name, so both are renamed together; the loader
  // finds the second file from the first.
  copy(source / "assets/images/weeb/weebTrees.png", "mods/images/trees.png");
  copy(source / "assets/images/weeb/weebTrees.txt", "mods/images/trees.txt");
  copy(source / "assets/images/weeb/bgFreaks.png", "mods/images/freaks.png");
  copy(source / "assets/images/weeb/bgFreaks.xml", "mods/images/freaks.xml");
  for (const char* file : {"Animation.json", "spritemap.json", "spritemap.png"})
    copy(source / "tests/fixtures/atlas/basic" / file, std::string("mods/images/atlas/") + file);
  struct Case {
    const char* image;
    const char* kind;
    const char* firstFrame;  // a prefix of the first frame's name
  };
  // The kind goes by its name with case and outer spaces ignored, and has short forms such as
  // "pac". An empty kind reads the sheet as a sparrow one, as the third "freaks" case shows.
  for (const Case& c : {Case{"trees", " PACKER ", "weebTrees"}, Case{"trees", "pac", "weebTrees"},
                        Case{"freaks", "sparrow", "BG"}, Case{"freaks", "xml", "BG"}, Case{"freaks", "", "BG"},
                        Case{"atlas", "TEX_NOAA", ""}, Case{"atlas", "textureatlas", ""}}) {
    SCOPED_TRACE(std::string(c.image) + " as '" + c.kind + "'");
    // A new sprite for each case, so frames left by an earlier one can't make a failed load look
    // good.
    auto sprite = std::make_shared<kit::Sprite>();
    BriskoLua::loadFrames(sprite, c.image, c.kind);
    ASSERT_TRUE(sprite->frames());
    ASSERT_GT(sprite->frames()->frames.size(), 0u);
    // rfind() with position 0 tests for a prefix. The empty prefix of the atlas cases fits any
    // name, so they check just that frames were made.
    EXPECT_EQ(sprite->frames()->frames[0]->name.rfind(c.firstFrame, 0), 0u) << sprite->frames()->frames[0]->name;
  }
  auto untouched = std::make_shared<kit::Sprite>();
  // A sheet that doesn't exist leaves the sprite without frames instead of raising an error.
  BriskoLua::loadFrames(untouched, "nothing", "sparrow");
  EXPECT_FALSE(untouched->frames());
}

}  // namespace lua_tests
