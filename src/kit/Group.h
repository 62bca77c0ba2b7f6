/*
 * Keeps objects in a vector of shared pointers and passes update, draw, kill, revive and destroy
 * on to them. Slots may be null: a plain remove empties a slot and a later add fills it again, so
 * the loops here check each pointer first. While a group draws, its own cameras, if it has some,
 * stand in as the default draw targets. The sprite group wraps an inner group whose hooks turn
 * relative positions into world positions on entry and back on removal. Its sync compares the
 * current fields with the last snapshot and hands only the differences to the members.
 */
#pragma once
// Groups of objects (the framework's FlxTypedGroup / FlxGroup and FlxTypedSpriteGroup).
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "kit/Basic.h"
#include "kit/Log.h"
#include "kit/Sprite.h"

namespace kit {

// Pushes the group's cameras as the default draw targets while it draws its members.
class DrawTargetScope {
 public:
  // An empty list changes nothing, so the defaults of an enclosing group stay in force. Otherwise
  // the current defaults are parked in a shared stack until the destructor swaps them back, so
  // scopes must end in reverse order of creation, as local variables do.
  explicit DrawTargetScope(const CameraList& cameras);
  ~DrawTargetScope();
  // A copy would restore the defaults a second time and upset the shared depth count.
  DrawTargetScope(const DrawTargetScope&) = delete;
  DrawTargetScope& operator=(const DrawTargetScope&) = delete;

 private:
  // Whether the constructor replaced the defaults; the destructor restores them only then.
  bool active_;
};

// Lets code walk a group's members without knowing their type.
class GroupBase : public Basic {
 public:
  bool isGroup() const override { return true; }
  // Visits every non-null member as a Basic.
  virtual void forEachBasic(const std::function<void(Basic&)>& fn) = 0;
};

// A limit of 0 means unlimited. Indices stay stable across a plain remove, but not across a
// splice, an insert that shifts, or a sort.
template <class T>
class TypedGroup : public GroupBase {
 public:
  using Ptr = std::shared_ptr<T>;
  explicit TypedGroup(int maxSize = 0) : maxSize_(maxSize) {}

  std::vector<Ptr> members;

  int length() const { return static_cast<int>(members.size()); }
  int maxSize() const { return maxSize_; }
  // Negative sizes count as 0, no limit. Shrinking destroys the surplus: five members cut to three
  // lose indices 3 and 4, without a call to onMemberRemoved.
  void setMaxSize(int size) {
    maxSize_ = size < 0 ? 0 : size;
    if (maxSize_ > 0 && length() > maxSize_) {
      for (size_t i = static_cast<size_t>(maxSize_); i < members.size(); ++i) {
        if (members[i]) members[i]->destroy();
      }
      members.resize(static_cast<size_t>(maxSize_));
    }
    // Under a limit the marker must stay a valid index, because recycle uses it without a check.
    if (marker_ >= maxSize_) marker_ = 0;
  }

  // Null is refused and a member already present is returned unchanged. A full group also returns
  // the object although it was not stored, so use contains to find out whether it went in.
  virtual Ptr add(Ptr obj) {
    if (!obj) {
      logMessage("Cannot add a null object to a group.");
      return nullptr;
    }
    if (contains(obj)) return obj;
    // Filling an empty slot does not grow the vector, so it comes before the limit check: with
    // limit 3 and slots A, null, C, a new object takes index 1.
    for (auto& m : members) {
      if (!m) {
        m = obj;
        onMemberAdded(obj);
        return obj;
      }
    }
    if (maxSize_ > 0 && length() >= maxSize_) return obj;
    members.push_back(obj);
    onMemberAdded(obj);
    return obj;
  }

  virtual Ptr insert(int position, Ptr obj) {
    if (!obj) {
      logMessage("Cannot insert a null object into a group.");
      return nullptr;
    }
    if (contains(obj)) return obj;
    if (position < 0) position = 0;
    // Only an empty slot exactly at the position is reused; otherwise later members move up by
    // one.
    if (position < length() && !members[static_cast<size_t>(position)]) {
      members[static_cast<size_t>(position)] = obj;
      onMemberAdded(obj);
      return obj;
    }
    if (maxSize_ > 0 && length() >= maxSize_) return obj;
    // Past the end means append: position 9 in a group of four becomes 4.
    if (position > length()) position = length();
    members.insert(members.begin() + position, obj);
    onMemberAdded(obj);
    return obj;
  }

  // Without splice the slot is left null, which keeps the indices of the other members. With
  // splice the later ones move down by one. The hook runs after the list has changed.
  virtual Ptr remove(const Ptr& obj, bool splice = false) {
    auto it = std::find(members.begin(), members.end(), obj);
    if (!obj || it == members.end()) return nullptr;
    if (splice) {
      members.erase(it);
    } else {
      *it = nullptr;
    }
    onMemberRemoved(obj);
    return obj;
  }

  // Keeps the index, and with it the drawing order. A null newObj just empties the slot.
  Ptr replace(const Ptr& oldObj, Ptr newObj) {
    auto it = std::find(members.begin(), members.end(), oldObj);
    if (!oldObj || it == members.end()) return nullptr;
    *it = newObj;
    onMemberRemoved(oldObj);
    if (newObj) onMemberAdded(newObj);
    return newObj;
  }

  bool contains(const Ptr& obj) const { return obj && std::find(members.begin(), members.end(), obj) != members.end(); }
  int indexOf(const Ptr& obj) const {
    auto it = std::find(members.begin(), members.end(), obj);
    return it == members.end() ? -1 : static_cast<int>(it - members.begin());
  }

  // A dead member revived, or a new one from `factory` (or T's default constructor).
  Ptr recycle(std::function<Ptr()> factory = nullptr, bool revive = true) {
    // A limited group first fills up, even if it holds dead members, then hands out its slots in
    // rotation whether or not they are still in use. Starting empty with limit 3, calls one to
    // three create objects, the fourth returns index 0 and the seventh index 0 again.
    if (maxSize_ > 0) {
      if (length() < maxSize_) {
        Ptr obj = make(factory);
        if (obj) add(obj);
        return obj;
      }
      Ptr obj = members[static_cast<size_t>(marker_++)];
      if (marker_ >= maxSize_) marker_ = 0;
      // The slot may have been emptied by remove; the result is then null.
      if (obj && revive) obj->revive();
      return obj;
    }
    // Without a limit, the first member that no longer exists is reused, and the group grows only
    // when there is none.
    for (auto& m : members) {
      if (m && !m->exists) {
        if (revive) m->revive();
        return m;
      }
    }
    Ptr obj = make(factory);
    if (obj) add(obj);
    return obj;
  }

  // Tests exists, as recycle does, whereas getFirstDead tests alive.
  Ptr getFirstAvailable() const {
    for (auto& m : members)
      if (m && !m->exists) return m;
    return nullptr;
  }
  int getFirstNull() const {
    for (size_t i = 0; i < members.size(); ++i)
      if (!members[i]) return static_cast<int>(i);
    return -1;
  }
  Ptr getFirstExisting() const {
    for (auto& m : members)
      if (m && m->exists) return m;
    return nullptr;
  }
  Ptr getFirstAlive() const {
    for (auto& m : members)
      if (m && m->exists && m->alive) return m;
    return nullptr;
  }
  Ptr getFirstDead() const {
    for (auto& m : members)
      if (m && !m->alive) return m;
    return nullptr;
  }
  // Returns -1 when there are no members but null slots, and 0 when there are members but none is
  // living.
  int countLiving() const {
    int count = -1;
    for (auto& m : members) {
      if (!m) continue;
      if (count < 0) count = 0;
      if (m->exists && m->alive) ++count;
    }
    return count;
  }
  int countDead() const {
    int count = -1;
    for (auto& m : members) {
      if (!m) continue;
      if (count < 0) count = 0;
      if (!m->alive) ++count;
    }
    return count;
  }

  // The size is read again at each step and the pointer is copied, so fn may add or remove members
  // and the current one stays alive during its call. Members appended meanwhile are visited too.
  void forEach(const std::function<void(const Ptr&)>& fn) {
    for (size_t i = 0; i < members.size(); ++i) {
      Ptr m = members[i];
      if (m) fn(m);
    }
  }
  void forEachAlive(const std::function<void(const Ptr&)>& fn) {
    for (size_t i = 0; i < members.size(); ++i) {
      Ptr m = members[i];
      if (m && m->exists && m->alive) fn(m);
    }
  }
  void forEachDead(const std::function<void(const Ptr&)>& fn) {
    for (size_t i = 0; i < members.size(); ++i) {
      Ptr m = members[i];
      if (m && !m->alive) fn(m);
    }
  }
  void forEachExists(const std::function<void(const Ptr&)>& fn) {
    for (size_t i = 0; i < members.size(); ++i) {
      Ptr m = members[i];
      if (m && m->exists) fn(m);
    }
  }
  void forEachBasic(const std::function<void(Basic&)>& fn) override {
    for (size_t i = 0; i < members.size(); ++i) {
      Ptr m = members[i];
      if (m) fn(*m);
    }
  }

  // Stable sort with a comparator returning <0, 0, >0 (the framework's sort functions).
  void sort(const std::function<int(int order, const Ptr&, const Ptr&)>& fn, int order = -1) {
    // Stable, so members that compare equal keep their drawing order. Empty slots reach fn as
    // null; a comparator that dereferences its arguments, such as byY, needs a group without them.
    std::stable_sort(members.begin(), members.end(),
                     [&](const Ptr& a, const Ptr& b) { return fn(order, a, b) < 0; });
  }

  void clear() {
    // The list is emptied before the hooks run, so they see a group without members. The members
    // are released, not destroyed.
    auto old = std::move(members);
    members.clear();
    for (auto& m : old)
      if (m) onMemberRemoved(m);
  }

  void update(double elapsed) override {
    for (size_t i = 0; i < members.size(); ++i) {
      Ptr m = members[i];
      if (m && m->exists && m->active) m->update(elapsed);
    }
  }

  void draw() override {
    // Must live until the loop ends; the defaults return when it goes out of scope.
    DrawTargetScope scope(cameras);
    for (size_t i = 0; i < members.size(); ++i) {
      const Ptr& m = members[i];
      if (m && m->exists && m->visible) m->draw();
    }
  }

  void kill() override {
    for (auto& m : members)
      if (m && m->exists) m->kill();
    Basic::kill();
  }
  // Revives each member that does not exist, including those killed on their own before the group
  // was.
  void revive() override {
    for (auto& m : members)
      if (m && !m->exists) m->revive();
    Basic::revive();
  }
  void destroy() override {
    // Moved out first, so a member that reaches back into the group while being destroyed finds it
    // empty.
    auto old = std::move(members);
    members.clear();
    for (auto& m : old)
      if (m) m->destroy();
    Basic::destroy();
  }

 protected:
  // Hooks for subclasses, called once the list already shows the change.
  virtual void onMemberAdded(const Ptr&) {}
  virtual void onMemberRemoved(const Ptr&) {}
  static Ptr make(const std::function<Ptr()>& factory) {
    if (factory) return factory();
    // Decided at compile time, so that a T without a default constructor can still be grouped;
    // recycle then needs a factory to create anything.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      return std::make_shared<T>();
    } else {
      return nullptr;
    }
  }
  int maxSize_ = 0;
  // Slot that recycle hands out next once a limited group is full.
  int marker_ = 0;
};

using Group = TypedGroup<Basic>;

// The framework's sort by y: ascending order = -1.
template <class P>
int byY(int order, const P& a, const P& b) {
  // With order -1, y 10 against y 20 gives -1, which puts the smaller y first; order 1 reverses
  // this.
  if (a->y < b->y) return order;
  if (a->y > b->y) return -order;
  return 0;
}
namespace sort {
constexpr int ASCENDING = -1;
constexpr int DESCENDING = 1;
}  // namespace sort

// A sprite that holds a group of sprites positioned with it: moving, fading, turning or scaling
// the group does the same to every member. Members' x/y are world coordinates; on add they are
// converted from group-relative.
template <class T = Sprite>
class TypedSpriteGroup : public Sprite {
 public:
  using Ptr = std::shared_ptr<T>;
  explicit TypedSpriteGroup(double x = 0, double y = 0, int maxSize = 0) : Sprite(x, y) {
    group = std::make_shared<Members>(this, maxSize);
    // Marks the starting position as already passed on, so the first sync sees no movement.
    synced_ = Snapshot::of(*this);
  }

  struct Members;
  std::shared_ptr<Members> group;
  // When true, a change of the group's alpha is copied to the members instead of scaling theirs.
  bool directAlpha = false;

  std::vector<Ptr>& members() { return group->members; }
  int length() const { return group->length(); }

  Ptr add(Ptr sprite) {
    // Pending moves must reach the old members before a new one enters. If x was written from 0 to
    // 100, a sprite at 5 enters at 105; with the move still pending, the next sync would push it
    // to 205.
    sync();
    return group->add(sprite);
  }
  Ptr insert(int position, Ptr sprite) {
    sync();
    return group->insert(position, sprite);
  }
  Ptr remove(const Ptr& sprite, bool splice = false) {
    // The removal hook subtracts the group's current position, so the members must already have
    // followed it.
    sync();
    return group->remove(sprite, splice);
  }
  Ptr recycle(std::function<Ptr()> factory = nullptr, bool revive = true) {
    sync();
    return group->recycle(factory, revive);
  }
  void clear() { group->clear(); }
  void forEach(const std::function<void(const Ptr&)>& fn) { group->forEach(fn); }
  void forEachAlive(const std::function<void(const Ptr&)>& fn) { group->forEachAlive(fn); }

  void setX(double v) override {
    x = v;
    sync();
  }
  void setY(double v) override {
    y = v;
    sync();
  }
  void setAlpha(double a) override {
    Sprite::setAlpha(a);
    sync();
  }
  void setColor(Color c) override {
    Sprite::setColor(c);
    sync();
  }

  // Pushes changes of the group's own fields to its members (done by every setter and before
  // update and draw, so direct field writes reach the members too).
  void sync() {
    Snapshot now = Snapshot::of(*this);
    // Changes made while the group does not exist are only recorded, and are not passed on after a
    // revive.
    if (!exists) {
      synced_ = now;
      return;
    }
    double dx = now.x - synced_.x, dy = now.y - synced_.y, da = now.angle - synced_.angle;
    bool alphaChanged = now.alpha != synced_.alpha;
    // Scaling keeps the members' relative alpha: from 1 to 0.5, a member at 0.8 goes to 0.4. From
    // 0 there is no ratio, so -1 selects copying the group's value.
    double alphaFactor = (directAlpha || synced_.alpha == 0) ? -1 : now.alpha / synced_.alpha;
    for (auto& m : group->members) {
      if (!m) continue;
      if (dx != 0) m->setX(m->x + dx);
      if (dy != 0) m->setY(m->y + dy);
      if (da != 0) m->angle += da;
      if (alphaChanged) m->setAlpha(alphaFactor < 0 ? now.alpha : m->alpha() * alphaFactor);
      // From here on the group's value replaces the member's own, but only for a field that
      // changed on the group.
      if (now.color != synced_.color) m->setColor(now.color);
      if (now.blend != synced_.blend) m->blend = now.blend;
      if (now.visible != synced_.visible) m->visible = now.visible;
      if (now.activeFlag != synced_.activeFlag) m->active = now.activeFlag;
      if (now.flipX != synced_.flipX) m->flipX = now.flipX;
      if (now.flipY != synced_.flipY) m->flipY = now.flipY;
      if (now.scale != synced_.scale) m->scale = now.scale;
      if (now.offset != synced_.offset) m->offset = now.offset;
      if (now.origin != synced_.origin) m->origin = now.origin;
      if (now.scrollFactor != synced_.scrollFactor) m->scrollFactor = now.scrollFactor;
      if (now.antialiasing != synced_.antialiasing) m->antialiasing = now.antialiasing;
    }
    // Recorded after the walk, so the same difference is not applied twice. Width and height are
    // not part of the snapshot, so setting them below does not count as a change.
    synced_ = now;
    Rect b = bounds();
    width = b.width;
    height = b.height;
  }

  // No change of the group's own fields is waiting for its members (sync would only measure the
  // bounds again). Groups of many members use it to skip the walk over them.
  bool inSync() const { return Snapshot::of(*this) == synced_; }

  // The bounding box of the members' hitboxes.
  double groupWidth() const { return bounds().width; }
  double groupHeight() const { return bounds().height; }
  // Null slots are skipped, but members that are hidden or do not exist still count. Members at x
  // 10 with width 20 and at x 50 with width 5 give x 10 and width 45; no members give an empty
  // Rect.
  Rect bounds() const {
    bool any = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (auto& m : group->members) {
      if (!m) continue;
      if (!any) {
        minX = m->x; maxX = m->x + m->width; minY = m->y; maxY = m->y + m->height;
        any = true;
      } else {
        minX = std::min(minX, m->x); maxX = std::max(maxX, m->x + m->width);
        minY = std::min(minY, m->y); maxY = std::max(maxY, m->y + m->height);
      }
    }
    return any ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{};
  }
  void updateHitbox() override {
    Rect b = bounds();
    width = b.width;
    height = b.height;
  }

  void update(double elapsed) override {
    sync();
    group->update(elapsed);
    // The group moves after its members have updated, and a second sync carries this step's
    // movement to them before drawing.
    if (moves) {
      double ox = x, oy = y;
      updateMotion(elapsed);
      if (x != ox || y != oy) sync();
    }
  }
  void draw() override {
    sync();
    // Uses this sprite's cameras; the inner group's draw, and so its own camera list, is bypassed.
    DrawTargetScope scope(cameras);
    for (size_t i = 0; i < group->members.size(); ++i) {
      const Ptr& m = group->members[i];
      if (m && m->exists && m->visible) m->draw();
    }
  }
  bool isOnScreen(const Camera* camera = nullptr) const override {
    for (auto& m : group->members)
      if (m && m->exists && m->visible && m->isOnScreen(camera)) return true;
    return false;
  }
  bool overlapsPoint(Point p, bool inScreenSpace = false, const Camera* camera = nullptr) const override {
    for (auto& m : group->members)
      if (m && m->exists && m->visible && m->overlapsPoint(p, inScreenSpace, camera)) return true;
    return false;
  }
  void kill() override {
    group->kill();
    Sprite::kill();
  }
  void revive() override {
    group->revive();
    Sprite::revive();
  }
  void destroy() override {
    if (group) group->destroy();
    Sprite::destroy();
  }

  struct Members : public TypedGroup<T> {
    Members(TypedSpriteGroup* owner, int maxSize) : TypedGroup<T>(maxSize), owner_(owner) {}
    void onMemberAdded(const Ptr& s) override {
      // Only on an actual insertion: group-relative → world, and the group's look.
      s->setX(s->x + owner_->x);
      s->setY(s->y + owner_->y);
      // Multiplied like the scaling in sync: 0.8 in a group at 0.5 becomes 0.4. Colour, angle and
      // scale are not taken over on entry; a member gets those only when the group next changes
      // them.
      s->setAlpha(s->alpha() * owner_->alpha());
      s->scrollFactor = owner_->scrollFactor;
      s->cameras = owner_->cameras;
    }
    void onMemberRemoved(const Ptr& s) override {
      // Back to group-relative: 105 in a group at 100 becomes 5. Alpha and scroll factor stay as
      // they are.
      s->setX(s->x - owner_->x);
      s->setY(s->y - owner_->y);
      s->cameras.clear();
    }
    // Not owning, since the sprite group owns this object and a counted pointer back would keep
    // both alive.
    TypedSpriteGroup* owner_;
  };

 private:
  // A new field must be added here, in the same place in the list in of(), which fills by
  // position, and in sync; the comparison then covers it by itself.
  struct Snapshot {
    double x, y, angle, alpha;
    Color color;
    BlendMode blend;
    bool visible, activeFlag, flipX, flipY, antialiasing;
    Point scale, offset, origin, scrollFactor;
    static Snapshot of(const TypedSpriteGroup& g) {
      return {g.x, g.y, g.angle, g.alpha(), g.color(), g.blend, g.visible, g.active, g.flipX, g.flipY,
              g.antialiasing, g.scale, g.offset, g.origin, g.scrollFactor};
    }
    bool operator==(const Snapshot&) const = default;
  };
  // The state last passed on to the members.
  Snapshot synced_{};
};

using SpriteGroup = TypedSpriteGroup<Sprite>;

}  // namespace kit
