// Script functions that read and write the game's members by name: of the screen, of tagged
// sprites and texts, of group and list elements and of classes; and the draw order.
#include <cmath>

#include "kit/Basic.h"
#include "kit/Group.h"
#include "kit/Reflect.h"
#include "play/ModchartText.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "scripting/LuaHelper.h"
#include "scripting/ScriptValues.h"

namespace brisko {

namespace {

using kit::Reflect;
using kit::Value;

// Writes a member; an undeclared member of a fixed class ends the script's function with
// "Invalid field:" and the name, a value of the wrong kind leaves the member as it was (with a
// debug message), a null owner does nothing.
void write(BriskoLua& self, const Value& owner, const std::string& name, const Value& value) {
  if (owner.isNull()) return;
  std::string error;
  if (Reflect::setField(owner, name, value, &error)) return;
  if (Reflect::lastFailure() == Reflect::Failure::InvalidField) throw LuaError("Invalid field:" + name);
  if (Reflect::lastFailure() != Reflect::Failure::NullOwner) self.luaTrace(error);
}

// Writes the dotted member path inside `start` (the owner of the last part found on the way).
void writePath(BriskoLua& self, Value start, const std::string& path, const Value& value) {
  auto parts = splitPath(path);
  for (size_t i = 0; i + 1 < parts.size(); ++i) start = Reflect::getField(start, parts[i]);
  write(self, start, parts.back(), value);
}

// The owner of a path's last part: the screen object for one part, else path resolution.
Value ownerOf(const std::vector<std::string>& parts) {
  if (parts.size() == 1) return BriskoLua::screenObject();
  return BriskoLua::getPropertyLoopThingWhatever(parts);
}

// Element `index` of a group's members, or of a list; null past either end.
Value elementOf(const Value& target, int index, bool* isGroup) {
  *isGroup = static_cast<bool>(target.as<kit::GroupBase>());
  if (index < 0) return {};
  if (*isGroup || !target.isArray()) return Reflect::getPath(target, "[" + std::to_string(index) + "]");
  return target.at(static_cast<size_t>(index));
}

// A whole number from -1 to 255 reads an entry of the element as a list; anything else is a path.
bool isListIndex(const Value& v) {
  if (!v.isNumber()) return false;
  double d = v.asNumber();
  return d >= -1 && d <= 255 && d == std::trunc(d);
}

std::string pathText(const Value& v) { return v.isString() ? v.asString() : v.toString(); }

// A group's element through the same rules as a read, for removal and hit boxes.
std::shared_ptr<kit::Basic> basicAt(const Value& target, int index) {
  bool group = false;
  return elementOf(target, index, &group).as<kit::Basic>();
}

}  // namespace

void removeFromGroupOf(const Value& owner, const std::string& member, int index, bool dontDestroy) {
  if (owner.isNull()) return;
  const Value target = Reflect::getField(owner, member);
  if (target.as<kit::GroupBase>()) {
    auto element = basicAt(target, index);
    if (!element) return;
    if (!dontDestroy) element->kill();
    Reflect::callMethod(target, "remove", {Value::object(element), Value(true)});
    if (!dontDestroy) element->destroy();
    return;
  }
  // A list: its first entry equal to the element goes (lists reach scripts as copies, so the
  // shortened list is written back).
  if (const auto* items = target.arrayItems()) {
    if (index < 0 || static_cast<size_t>(index) >= items->size()) return;
    std::vector<Value> kept = *items;
    const Value element = kept[static_cast<size_t>(index)];
    for (auto it = kept.begin(); it != kept.end(); ++it)
      if (*it == element) {
        kept.erase(it);
        break;
      }
    Reflect::setField(owner, member, Value::array(std::move(kept)));
  }
}

namespace {

// The object named for the draw-order functions, and whether it is a script's own sprite or text.
Value orderObject(const std::string& name, bool* scripted, bool* wasAdded) {
  auto play = PlayState::instance;
  *scripted = *wasAdded = false;
  if (!play) return {};
  if (auto it = play->modchartSprites.find(name); it != play->modchartSprites.end() && it->second) {
    *scripted = true;
    *wasAdded = it->second->wasAdded;
    return Value::object(it->second);
  }
  if (auto it = play->modchartTexts.find(name); it != play->modchartTexts.end() && it->second) {
    *scripted = true;
    *wasAdded = it->second->wasAdded;
    return Value::object(it->second);
  }
  Value member = Reflect::getField(BriskoLua::screenObject(), name);
  return member.as<kit::Basic>() ? member : Value();
}

const bool registered = LuaCallbacks::add({
    {"getProperty", 1,
     [](BriskoLua&, LuaArgs& a) {
       auto parts = splitPath(a.string(0));
       return Reflect::getField(ownerOf(parts), parts.back());
     }},
    {"setProperty", 2,
     [](BriskoLua& self, LuaArgs& a) {
       auto parts = splitPath(a.string(0));
       write(self, ownerOf(parts), parts.back(), a.value(1));
       return Value();
     }},
    {"getPropertyFromGroup", 3,
     [](BriskoLua& self, LuaArgs& a) -> Value {
       const std::string obj = a.string(0);
       const int index = a.integer(1);
       bool group = false;
       Value element = elementOf(Reflect::getField(BriskoLua::screenObject(), obj), index, &group);
       if (element.isNull()) {
         if (!group) self.luaTrace("Object #" + std::to_string(index) + " from group: " + obj + " doesn't exist!");
         return {};
       }
       const Value& variable = a.value(2);
       if (isListIndex(variable)) {
         bool inner = false;
         return elementOf(element, static_cast<int>(variable.asNumber()), &inner);
       }
       return BriskoLua::getGroupStuff(element, pathText(variable));
     }},
    {"setPropertyFromGroup", 4,
     [](BriskoLua& self, LuaArgs& a) {
       bool group = false;
       Value element = elementOf(Reflect::getField(BriskoLua::screenObject(), a.string(0)), a.integer(1), &group);
       if (element.isNull()) return Value();
       const Value& variable = a.value(2);
       if (isListIndex(variable)) {
         std::string error;
         Reflect::setPath(element, "[" + std::to_string(static_cast<int>(variable.asNumber())) + "]", a.value(3), &error);
         return Value();
       }
       writePath(self, element, pathText(variable), a.value(3));
       return Value();
     }},
    {"removeFromGroup", 3,
     [](BriskoLua&, LuaArgs& a) {
       removeFromGroupOf(BriskoLua::screenObject(), a.string(0), a.integer(1), a.flag(2));
       return Value();
     }},
    {"updateHitboxFromGroup", 2,
     [](BriskoLua&, LuaArgs& a) {
       Value target = Reflect::getField(BriskoLua::screenObject(), a.string(0));
       bool group = false;
       Value element = elementOf(target, a.integer(1), &group);
       if (!element.isNull()) Reflect::callMethod(element, "updateHitbox", {});
       return Value();
     }},
    {"getPropertyFromClass", 2,
     [](BriskoLua&, LuaArgs& a) -> Value {
       const std::string cls = a.string(0);
       if (!Reflect::findClass(cls)) return {};
       return BriskoLua::getGroupStuff(Reflect::classValue(cls), a.string(1));
     }},
    {"setPropertyFromClass", 3,
     [](BriskoLua& self, LuaArgs& a) {
       const std::string cls = a.string(0);
       if (!Reflect::findClass(cls)) return Value();
       writePath(self, Reflect::classValue(cls), a.string(1), a.value(2));
       return Value();
     }},
    {"getObjectOrder", 1,
     [](BriskoLua& self, LuaArgs& a) {
       const std::string name = a.string(0);
       bool scripted = false, added = false;
       auto object = orderObject(name, &scripted, &added).as<kit::Basic>();
       auto screen = BriskoLua::screenObject().as<kit::Group>();
       if (!object || !screen) {
         self.luaTrace("Object " + name + " doesn't exist!");
         return Value(-1);
       }
       for (size_t i = 0; i < screen->members.size(); ++i)
         if (screen->members[i] == object) return Value(static_cast<int>(i));
       return Value(-1);
     }},
    {"setObjectOrder", 2,
     [](BriskoLua& self, LuaArgs& a) {
       const std::string name = a.string(0);
       bool scripted = false, added = false;
       auto object = orderObject(name, &scripted, &added).as<kit::Basic>();
       auto screen = BriskoLua::screenObject().as<kit::Group>();
       if (!object || !screen) {
         self.luaTrace("Object " + name + " doesn't exist!");
         return Value();
       }
       if (!scripted || added) screen->remove(object, true);
       // A position before the start puts the object first.
       screen->insert(std::max(0, a.integer(1)), object);
       return Value();
     }},
    {"getPropertyLuaSprite", 2,
     [](BriskoLua& self, LuaArgs& a) -> Value {
       self.luaTrace("getPropertyLuaSprite is deprecated! Use getProperty instead", false, true);
       auto play = PlayState::instance;
       if (!play) return {};
       auto it = play->modchartSprites.find(a.string(0));
       if (it == play->modchartSprites.end() || !it->second) return {};
       return BriskoLua::getGroupStuff(Value::object(it->second), a.string(1));
     }},
    {"setPropertyLuaSprite", 3,
     [](BriskoLua& self, LuaArgs& a) {
       self.luaTrace("setPropertyLuaSprite is deprecated! Use setProperty instead", false, true);
       auto play = PlayState::instance;
       const std::string tag = a.string(0);
       auto it = play ? play->modchartSprites.find(tag) : decltype(play->modchartSprites.end()){};
       if (!play || it == play->modchartSprites.end() || !it->second) {
         self.luaTrace("Lua sprite with tag: " + tag + " doesn't exist!");
         return Value();
       }
       writePath(self, Value::object(it->second), a.string(1), a.value(2));
       return Value();
     }},
});

}  // namespace

}  // namespace brisko
