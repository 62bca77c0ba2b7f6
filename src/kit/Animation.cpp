/*
 * Turns elapsed time into frame numbers for one sprite. An animation holds a position in its own
 * list of sprite frame numbers, and the controller owns the animations and keeps a raw pointer to
 * the current one. Each tick runs from the controller's update through the current animation to
 * setCurFrame, which reports back to onFrameAssigned; that shows the frame on the sprite and then
 * runs the callbacks. Reports from an animation that is not current are dropped, so the controller
 * must select an animation before playing it.
 */
#include "kit/Animation.h"

#include <algorithm>
#include <cctype>

#include "kit/Log.h"
#include "kit/Sprite.h"

namespace kit {

// Reads digits from the stretch between prefix and postfix and stops at the first character that
// is not a digit. For "run-012.png" with lengths 3 and 4, the stretch is "-012" and the result is
// -12.
int frameNumberOf(const std::string& name, size_t prefixLength, size_t postfixLength) {
  if (prefixLength > name.size()) return 0;
  size_t end = name.size() >= postfixLength ? name.size() - postfixLength : 0;
  // When prefix and postfix overlap in a short name, the stretch becomes empty and the result is
  // 0.
  if (end < prefixLength) end = prefixLength;
  size_t i = prefixLength;
  bool negative = false;
  if (i < end && (name[i] == '-' || name[i] == '+')) {
    negative = name[i] == '-';
    ++i;
  }
  long long value = 0;
  bool any = false;
  while (i < end && std::isdigit(static_cast<unsigned char>(name[i]))) {
    any = true;
    value = value * 10 + (name[i] - '0');
    // Capping on every digit keeps the next multiplication by ten within range and lets the final
    // cast fit an int, however long the digit run is.
    if (value > 2147483647LL) value = 2147483647LL;
    ++i;
  }
  if (!any) return 0;
  return static_cast<int>(negative ? -value : value);
}

// ---------------------------------------------------------------------------------------------

Animation::Animation(AnimationController* parent, std::string n, std::vector<int> f, double rate, bool loop, bool fx,
                     bool fy)
    : name(std::move(n)), frames(std::move(f)), looped(loop), flipX(fx), flipY(fy), parent_(parent) {
  setFrameRate(rate);
}

// A rate of 24 gives a delay of about 0.042 seconds. Zero or less gives a delay of 0, which marks
// a still: update skips it and play finishes it at once. The timer is left alone, so time already
// gathered counts toward the new delay.
void Animation::setFrameRate(double fps) {
  frameRate_ = fps;
  delay = fps > 0 ? 1.0 / fps : 0;
}

// Out-of-range positions are clamped, and an empty list changes nothing. The parent is told even
// when the position stays the same, so setting the same frame again still refreshes the sprite.
void Animation::setCurFrame(int frame) {
  int n = numFrames();
  if (n == 0) return;
  if (frame < 0) frame = 0;
  if (frame >= n) frame = n - 1;
  curFrame_ = frame;
  if (parent_) parent_->onFrameAssigned(*this);
}

void Animation::play(bool force, bool rev, int frame) {
  // Replaying an animation that is still running in the same direction only resumes it; the
  // requested frame is ignored and the position kept. This lets callers ask for the same animation
  // every tick without restarting it.
  if (!force && !finished && reversed == rev) {
    paused = false;
    return;
  }
  reversed = rev;
  paused = false;
  timer = 0;
  finished = delay == 0;
  int last = numFrames() - 1;
  // A negative frame asks for a random start.
  if (frame < 0) {
    frame = last > 0 ? std::rand() % (last + 1) : 0;
  } else {
    if (frame > last) frame = last;
    // The start frame counts from the end when playing backwards: with 5 frames, frame 1 becomes
    // position 3.
    if (reversed) frame = last - frame;
  }
  setCurFrame(frame);
  if (finished && parent_) parent_->onFinished(*this);
}

void Animation::restart() { play(true, reversed); }

void Animation::stop() {
  finished = true;
  paused = true;
}

// Goes to the first frame in playing direction, which is the last position when reversed, and
// stays stopped there.
void Animation::reset() {
  stop();
  setCurFrame(reversed ? numFrames() - 1 : 0);
}

void Animation::finish() {
  stop();
  // The finished flag is already set by stop, so assigning this frame to the current animation
  // also runs the controller's finishCallback.
  setCurFrame(reversed ? 0 : numFrames() - 1);
}

// A running animation turns round at its present frame. A finished one is started again by play,
// from the first frame of the new direction.
void Animation::reverse() {
  reversed = !reversed;
  if (finished) play(false, reversed);
}

void Animation::update(double elapsed) {
  if (delay == 0 || finished || paused) return;
  timer += elapsed;
  // One long step can advance several frames: with a delay of 0.1 and 0.35 elapsed, three frames
  // pass and about 0.05 stays for the next tick. Checking the finished flag also ends the catch-up
  // when a callback stops the animation midway.
  while (timer > delay && !finished) {
    timer -= delay;
    // Read again on each pass, because a callback run by setCurFrame may have appended frames.
    int last = numFrames() - 1;
    if (!reversed) {
      if (looped && curFrame_ == last) {
        setCurFrame(0);
      } else if (curFrame_ >= last) {
        // Set before the frame is assigned, since onFrameAssigned looks at this flag to run
        // finishCallback. The end comes one delay after the last frame appeared, so that frame
        // gets its full time: three frames finish after three delays.
        finished = true;
        setCurFrame(last);
      } else {
        setCurFrame(curFrame_ + 1);
      }
    } else {
      if (looped && curFrame_ == 0) {
        setCurFrame(last);
      } else if (curFrame_ <= 0) {
        finished = true;
        setCurFrame(0);
      } else {
        setCurFrame(curFrame_ - 1);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------

AnimationController::AnimationController(Sprite* sprite) : sprite_(sprite) {}
AnimationController::~AnimationController() = default;

int AnimationController::frames() const { return sprite_ ? sprite_->numFrames() : 0; }

// Frame numbers outside the sprite's range are dropped. If none remain, an existing animation of
// that name is kept; otherwise it is replaced, and if it was current, nothing is current until the
// next play.
void AnimationController::add(const std::string& name, const std::vector<int>& frameList, double frameRate,
                              bool looped, bool flipX, bool flipY) {
  int total = frames();
  std::vector<int> kept;
  for (int f : frameList)
    if (f >= 0 && f < total) kept.push_back(f);
  if (kept.empty()) return;
  remove(name);
  anims_.push_back(std::make_shared<Animation>(this, name, std::move(kept), frameRate, looped, flipX, flipY));
}

std::vector<int> AnimationController::framesByPrefix(const std::string& prefix, std::string& postfix) const {
  std::vector<int> out;
  if (!sprite_ || !sprite_->frames()) return out;
  const auto& list = sprite_->frames()->frames;
  std::vector<std::pair<int, int>> found;  // (number, frame index)
  bool first = true;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& n = list[i]->name;
    if (n.compare(0, prefix.size(), prefix) != 0 || n.size() < prefix.size()) continue;
    if (first) {
      size_t dot = n.find('.', prefix.size());
      // The first matching name decides the postfix for all: "walk01.png" gives ".png".
      postfix = dot == std::string::npos ? "" : n.substr(dot);
      first = false;
    }
    found.emplace_back(0, static_cast<int>(i));
  }
  for (auto& [num, idx] : found) {
    const std::string& n = list[static_cast<size_t>(idx)]->name;
    size_t post = (n.size() >= postfix.size() && n.compare(n.size() - postfix.size(), postfix.size(), postfix) == 0)
                      ? postfix.size()
                      : 0;
    num = frameNumberOf(n, prefix.size(), post);
  }
  // Sorting by number puts "walk2" before "walk10", whatever their order in the sprite. The stable
  // sort keeps sprite order among equal numbers, including names without digits, which count as 0.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& p : found) out.push_back(p.second);
  return out;
}

void AnimationController::addByPrefix(const std::string& name, const std::string& prefix, double frameRate,
                                      bool looped, bool flipX, bool flipY) {
  std::string postfix;
  auto list = framesByPrefix(prefix, postfix);
  if (list.empty()) return;
  remove(name);
  anims_.push_back(std::make_shared<Animation>(this, name, std::move(list), frameRate, looped, flipX, flipY));
}

void AnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                       const std::vector<int>& indices, const std::string& postfix, double frameRate,
                                       bool looped, bool flipX, bool flipY) {
  if (!sprite_ || !sprite_->frames()) return;
  const auto& list = sprite_->frames()->frames;
  std::vector<int> out;
  // The result follows the order of the requested indices, repeats included. An index without a
  // matching frame is skipped, and the first match wins.
  for (int want : indices) {
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string& n = list[i]->name;
      // Keeps prefix and postfix from overlapping, and stops the subtraction two lines below from
      // wrapping round.
      if (n.size() < prefix.size() + postfix.size()) continue;
      if (n.compare(0, prefix.size(), prefix) != 0) continue;
      if (n.compare(n.size() - postfix.size(), postfix.size(), postfix) != 0) continue;
      // Compared as numbers, so index 3 finds "walk0003".
      if (frameNumberOf(n, prefix.size(), postfix.size()) == want) {
        out.push_back(static_cast<int>(i));
        break;
      }
    }
  }
  if (out.empty()) return;
  remove(name);
  anims_.push_back(std::make_shared<Animation>(this, name, std::move(out), frameRate, looped, flipX, flipY));
}

// Builds exact frame names, so leading zeros matter here: "3" does not find a frame named with
// "03".
void AnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                             const std::vector<std::string>& indices, const std::string& postfix,
                                             double frameRate, bool looped, bool flipX, bool flipY) {
  std::vector<std::string> names;
  for (auto& s : indices) names.push_back(prefix + s + postfix);
  addByNames(name, names, frameRate, looped, flipX, flipY);
}

void AnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                     double frameRate, bool looped, bool flipX, bool flipY) {
  if (!sprite_ || !sprite_->frames()) return;
  std::vector<int> out;
  for (auto& n : frameNames) {
    int idx = sprite_->frames()->getIndexByName(n);
    if (idx >= 0) out.push_back(idx);
  }
  if (out.empty()) return;
  remove(name);
  anims_.push_back(std::make_shared<Animation>(this, name, std::move(out), frameRate, looped, flipX, flipY));
}

void AnimationController::append(const std::string& name, const std::vector<int>& frameList) {
  Animation* a = getByName(name);
  if (!a) {
    logMessage("No animation called \"" + name + "\" to append frames to");
    return;
  }
  int total = frames();
  // Extends the list in place; position and timer stay, so a running animation carries on into the
  // new frames.
  for (int f : frameList)
    if (f >= 0 && f < total) a->frames.push_back(f);
}

void AnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
  std::string postfix;
  append(name, framesByPrefix(prefix, postfix));
}

void AnimationController::remove(const std::string& name) {
  for (auto it = anims_.begin(); it != anims_.end(); ++it) {
    if ((*it)->name == name) {
      // The raw pointer must be cleared before the erase, which may free the animation. The sprite
      // goes on showing its last frame.
      if (curAnim_ == it->get()) curAnim_ = nullptr;
      anims_.erase(it);
      return;
    }
  }
}

void AnimationController::rename(const std::string& oldName, const std::string& newName) {
  Animation* a = getByName(oldName);
  if (!a) return;
  remove(newName);
  a->name = newName;
}

bool AnimationController::exists(const std::string& name) const { return getByName(name) != nullptr; }

Animation* AnimationController::getByName(const std::string& name) const {
  for (auto& a : anims_)
    if (a->name == name) return a.get();
  return nullptr;
}

// Finds the owning handle for the raw current pointer, so that a holder keeps the animation alive
// after it is removed here.
std::shared_ptr<Animation> AnimationController::curAnimShared() const {
  for (auto& a : anims_)
    if (a.get() == curAnim_) return a;
  return nullptr;
}

std::shared_ptr<Animation> AnimationController::getShared(const std::string& name) const {
  for (auto& a : anims_)
    if (a->name == name) return a;
  return nullptr;
}

std::vector<std::string> AnimationController::getNameList() const {
  std::vector<std::string> out;
  for (auto& a : anims_) out.push_back(a->name);
  return out;
}

void AnimationController::play(const std::string& name, bool force, bool reversed, int frame) {
  Animation* next = getByName(name);
  if (!next) return;  // unknown animation: nothing changes
  // Stopping marks the old animation finished, so playing it later starts it afresh instead of
  // resuming midway.
  if (curAnim_ && curAnim_ != next) curAnim_->stop();
  // Must come before the play call, or onFrameAssigned would ignore the first frame.
  curAnim_ = next;
  curAnim_->play(force, reversed, frame);
}

void AnimationController::reset() {
  if (curAnim_) curAnim_->reset();
}
void AnimationController::finish() {
  if (curAnim_) curAnim_->finish();
}
void AnimationController::stop() {
  if (curAnim_) curAnim_->stop();
}
void AnimationController::pause() {
  if (curAnim_) curAnim_->pause();
}
void AnimationController::resume() {
  if (curAnim_) curAnim_->resume();
}
void AnimationController::reverse() {
  if (curAnim_) curAnim_->reverse();
}
void AnimationController::restart() {
  if (curAnim_) curAnim_->restart();
}

void AnimationController::randomFrame() {
  // With no current animation, a later update cannot replace the chosen frame.
  curAnim_ = nullptr;
  int total = frames();
  if (total > 0) setFrameIndex(std::rand() % total);
}

void AnimationController::setFrameIndex(int index) {
  int total = frames();
  if (total <= 0) return;
  index %= total;
  // The remainder of a negative number is negative in C++, so this wraps it: with 10 frames, -3
  // shows frame 7, and 12 shows frame 2.
  if (index < 0) index += total;
  showFrame(index);
  if (callback) callback("", 0, index);
}

std::string AnimationController::frameName() const {
  if (!sprite_ || !sprite_->frame()) return "";
  return sprite_->frame()->name;
}

void AnimationController::setFrameName(const std::string& name) {
  if (!sprite_ || !sprite_->frames()) return;
  int idx = sprite_->frames()->getIndexByName(name);
  // An unknown name leaves both the current animation and the shown frame as they were.
  if (idx < 0) return;
  if (curAnim_) {
    curAnim_->stop();
    curAnim_ = nullptr;
  }
  setFrameIndex(idx);
}

void AnimationController::update(double elapsed) {
  if (curAnim_) curAnim_->update(elapsed);
}

// The animations hold numbers into the sprite's frame list, so they lose their meaning when that
// list changes. Resetting the index here does not notify the sprite.
void AnimationController::destroyAnimations() {
  curAnim_ = nullptr;
  anims_.clear();
  frameIndex_ = 0;
}

void AnimationController::showFrame(int index) {
  frameIndex_ = index;
  if (sprite_) sprite_->onFrameChanged(index);
}

void AnimationController::onFrameAssigned(Animation& anim) {
  if (&anim != curAnim_) return;
  // The sprite is updated before the callback runs, so a callback already sees the new frame.
  showFrame(anim.curIndex());
  if (callback) callback(anim.name, anim.curFrame(), anim.curIndex());
  if (anim.finished && finishCallback) finishCallback(anim.name);
}

void AnimationController::onFinished(Animation& anim) {
  if (&anim == curAnim_ && finishCallback) finishCallback(anim.name);
}

}  // namespace kit
