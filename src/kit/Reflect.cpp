#include "kit/Reflect.h"

// The registry of classes: registering a class, its bases and members, and finding classes by
// type and by dotted name. Reading, writing and calling through it is in ReflectAccess.cpp.

#include <algorithm>
#include <exception>
#include <mutex>

#include "kit/Log.h"

namespace kit {

// The registry lives in a function-local static, so classes may register from any file's static
// initialisation in any order. Entries are never removed: ClassInfo addresses stay valid.
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> byType;
  std::unordered_map<std::string, ClassInfo*, ClassInfo::NameHash, std::equal_to<>> byName;
  // (dynamic type, static class) → the most specific registered class found below the static class.
  std::map<std::pair<std::type_index, const ClassInfo*>, const ClassInfo*> derived;

  static Registry& get() {
    static Registry r;
    return r;
  }
  ClassInfo& entry(std::type_index type, void (*thrower)(void*)) {
    auto it = byType.find(type);
    if (it != byType.end()) return *it->second;
    auto info = std::make_unique<ClassInfo>(type, thrower);
    ClassInfo& ref = *info;
    byType.emplace(type, std::move(info));
    return ref;
  }
};


// ---- detail functions used by Value

namespace detail {

const ClassInfo* classForType(std::type_index type, void (*thrower)(void*)) {
  Registry& r = Registry::get();
  std::lock_guard lock(r.mutex);
  return &r.entry(type, thrower);
}

ClassInfo& registerClassInfo(std::type_index type, void (*thrower)(void*), const char* name) {
  Registry& r = Registry::get();
  std::lock_guard lock(r.mutex);
  ClassInfo& info = r.entry(type, thrower);
  std::string n = name ? name : "";
  if (n.empty()) return info;
  auto it = r.byName.find(n);
  if (it != r.byName.end() && it->second != &info) {
    logMessage("Reflection: the class name \"" + n + "\" is already registered; the second class keeps no name");
    return info;
  }
  if (info.name_.empty()) info.name_ = n;  // a second name of the same class is an alias
  r.byName.emplace(std::move(n), &info);
  return info;
}

void linkBase(ClassInfo& info, const ClassInfo* base, void* (*up)(void*), void* (*down)(void*)) {
  Registry& r = Registry::get();
  std::lock_guard lock(r.mutex);
  if (info.base_ == base) return;
  info.base_ = base;
  info.upcast_ = up;
  info.downcast_ = down;
  auto* b = const_cast<ClassInfo*>(base);
  b->children_.push_back(&info);
  r.derived.clear();
}

const ClassInfo* mostDerivedClass(const ClassInfo* staticClass, void* staticPtr, std::type_index dynamicType,
                                  void* mostDerivedPtr, void** outPtr) {
  Registry& r = Registry::get();
  std::lock_guard lock(r.mutex);
  auto it = r.byType.find(dynamicType);
  if (it != r.byType.end() && it->second->isRegistered()) {
    *outPtr = mostDerivedPtr;
    return it->second.get();
  }
  // The exact class is not registered: go down from the static class through registered subclasses
  // (checked with dynamic_cast), so that members of the nearest registered class are reachable.
  auto key = std::make_pair(dynamicType, staticClass);
  const ClassInfo* target = nullptr;
  if (auto d = r.derived.find(key); d != r.derived.end()) target = d->second;
  const ClassInfo* cur = staticClass;
  void* p = staticPtr;
  if (target) {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = target; c && c != staticClass; c = c->base_) chain.push_back(c);
    for (auto c = chain.rbegin(); c != chain.rend() && p; ++c) p = (*c)->downcast_(p);
    if (p) {
      *outPtr = p;
      return target;
    }
    cur = staticClass;
    p = staticPtr;
  }
  for (bool moved = true; moved;) {
    moved = false;
    for (const ClassInfo* child : cur->children_) {
      if (!child->downcast_ || !child->isRegistered()) continue;
      if (void* q = child->downcast_(p)) {
        cur = child;
        p = q;
        moved = true;
        break;
      }
    }
  }
  r.derived[key] = cur;
  *outPtr = p;
  return cur;
}

void* castToType(const ClassInfo* cls, void* ptr, std::type_index target) {
  for (const ClassInfo* c = cls; c && ptr; c = c->base_) {
    if (c->type_ == target) return ptr;
    if (!c->base_) break;
    ptr = c->upcast_ ? c->upcast_(ptr) : ptr;
  }
  return nullptr;
}

void setCompleteObject(ClassInfo& info, std::pair<void*, std::type_index> (*fn)(void*)) { info.complete_ = fn; }

void* exactObject(const ClassInfo* cls, void* ptr, std::type_index type) {
  // Any polymorphic class along the bases can name the complete object.
  for (const ClassInfo* c = cls; c && ptr; c = c->base_) {
    if (c->complete_) {
      auto [whole, exact] = c->complete_(ptr);
      return exact == type ? whole : nullptr;
    }
    ptr = c->toBase(ptr);
    if (!c->base_) break;
  }
  return nullptr;
}

void throwObjectPointer(const ClassInfo* cls, void* ptr) {
  if (cls && cls->thrower_) cls->thrower_(ptr);
}

std::string kindError(std::string_view what, std::string_view expected, const Value& got) {
  std::string s = "Invalid value for ";
  s += what;
  s += ": expected ";
  s += expected;
  s += ", got ";
  if (got.isObject()) {
    const ClassInfo* c = got.objectClass();
    s += c && c->isRegistered() ? c->name() : std::string("an object");
  } else {
    s += got.typeName();
  }
  return s;
}

}  // namespace detail

// ---- ClassInfo

Member& ClassInfo::addMember(const std::string& name, Member::Kind kind) {
  auto it = memberIndex_.find(name);
  if (it != memberIndex_.end()) {
    // Declaring a name again replaces the member and keeps its place.
    auto& slot = members_[it->second];
    slot = std::make_unique<Member>();
    slot->name = name;
    slot->kind = kind;
    return *slot;
  }
  auto m = std::make_unique<Member>();
  m->name = name;
  m->kind = kind;
  memberIndex_.emplace(name, members_.size());
  members_.push_back(std::move(m));
  return *members_.back();
}

StaticMember& ClassInfo::addStatic(const std::string& name, bool isMethod) {
  auto it = staticIndex_.find(name);
  if (it != staticIndex_.end()) {
    auto& slot = statics_[it->second];
    slot = std::make_unique<StaticMember>();
    slot->name = name;
    slot->isMethod = isMethod;
    return *slot;
  }
  auto m = std::make_unique<StaticMember>();
  m->name = name;
  m->isMethod = isMethod;
  staticIndex_.emplace(name, statics_.size());
  statics_.push_back(std::move(m));
  return *statics_.back();
}

bool ClassInfo::isA(const ClassInfo* other) const {
  for (const ClassInfo* c = this; c; c = c->base_)
    if (c == other) return true;
  return false;
}

bool ClassInfo::isDynamic() const {
  for (const ClassInfo* c = this; c; c = c->base_)
    if (c->dynamicStore_) return true;
  return false;
}

const Member* ClassInfo::findMember(std::string_view name, const ClassInfo** declaredIn) const {
  for (const ClassInfo* c = this; c; c = c->base_) {
    auto it = c->memberIndex_.find(name);
    if (it != c->memberIndex_.end()) {
      if (declaredIn) *declaredIn = c;
      return c->members_[it->second].get();
    }
  }
  return nullptr;
}

const StaticMember* ClassInfo::findStatic(std::string_view name) const {
  auto it = staticIndex_.find(name);
  return it == staticIndex_.end() ? nullptr : statics_[it->second].get();
}

std::vector<std::string> ClassInfo::fieldNames() const {
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = this; c; c = c->base_) chain.push_back(c);
  std::vector<std::string> out;
  for (auto c = chain.rbegin(); c != chain.rend(); ++c)
    for (const auto& m : (*c)->members_)
      if (std::find(out.begin(), out.end(), m->name) == out.end()) out.push_back(m->name);
  return out;
}

std::vector<std::string> ClassInfo::staticNames() const {
  std::vector<std::string> out;
  for (const auto& m : statics_) out.push_back(m->name);
  return out;
}


// ---- Reflect: the classes by name


const ClassInfo* Reflect::findClass(std::string_view dottedName) {
  Registry& r = Registry::get();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(dottedName);
  return it == r.byName.end() ? nullptr : it->second;
}

Value Reflect::classValue(std::string_view dottedName) { return Value::classRef(findClass(dottedName)); }

std::vector<std::string> Reflect::classNames() {
  Registry& r = Registry::get();
  std::vector<std::string> out;
  {
    std::lock_guard lock(r.mutex);
    for (const auto& [name, info] : r.byName) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kit
