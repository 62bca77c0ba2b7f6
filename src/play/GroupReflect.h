#pragma once
// Script access to a typed group of the play screen (its notes, receptors, splashes, stage
// pieces): the members, the length, adding, inserting and removing by object, and index steps
// ("playerStrums.members[2].x", "notes[0]").
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/Group.h"
#include "kit/Reflect.h"

namespace brisko {

template <class T>
void registerTypedGroup(kit::ClassBuilder<kit::TypedGroup<T>>& cls) {
  using G = kit::TypedGroup<T>;
  using kit::Value;
  cls.template base<kit::GroupBase>();
  cls.readonly("members", [](G& g) {
    Value out = Value::array();
    for (auto& m : g.members) out.push(m ? Value::object(m) : Value());
    return out;
  });
  cls.readonly("length", [](G& g) { return g.length(); });
  cls.method("add", [](G& g, std::vector<Value>& a) {
    auto m = a.empty() ? nullptr : a[0].as<T>();
    return m ? Value::object(g.add(m)) : Value();
  });
  cls.method("insert", [](G& g, std::vector<Value>& a) {
    auto m = a.size() > 1 ? a[1].as<T>() : nullptr;
    if (!m) return Value();
    return Value::object(g.insert(a.empty() ? 0 : kit::math::toIntChecked(a[0].asNumber()), m));
  });
  cls.method("remove", [](G& g, std::vector<Value>& a) {
    auto m = a.empty() ? nullptr : a[0].as<T>();
    return m ? Value::object(g.remove(m, a.size() > 1 && a[1].asBool())) : Value();
  });
  cls.method("clear", [](G& g) { g.clear(); });
  cls.method("countLiving", [](G& g) { return g.countLiving(); });
  cls.method("countDead", [](G& g) { return g.countDead(); });
  cls.indexer(
      [](G& g, std::int64_t i) {
        return i >= 0 && i < g.length() && g.members[static_cast<size_t>(i)]
                   ? Value::object(g.members[static_cast<size_t>(i)])
                   : Value();
      },
      nullptr);
}

}  // namespace brisko
