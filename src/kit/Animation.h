#pragma once
// Frame animations and the per-sprite animation controller (the framework's FlxAnimation and
// FlxAnimationController). A missing animation is never a crash.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class Sprite;
class AnimationController;

class Animation {
 public:
  Animation(AnimationController* parent, std::string name, std::vector<int> frames, double frameRate = 30,
            bool looped = true, bool flipX = false, bool flipY = false);

  std::string name;
  std::vector<int> frames;
  bool looped = true;
  bool flipX = false, flipY = false;
  bool finished = true;
  bool paused = true;
  bool reversed = false;
  double delay = 0;

  double frameRate() const { return frameRate_; }
  void setFrameRate(double fps);  // can change while it runs
  int curFrame() const { return curFrame_; }
  void setCurFrame(int frame);
  int curIndex() const { return frames.empty() ? 0 : frames[static_cast<size_t>(curFrame_)]; }
  int numFrames() const { return static_cast<int>(frames.size()); }

  void play(bool force = false, bool reversed = false, int frame = 0);
  void restart();
  void stop();
  void reset();
  void finish();
  void pause() { paused = true; }
  void resume() { paused = false; }
  void reverse();
  void update(double elapsed);

  double timer = 0;

 private:
  AnimationController* parent_;
  double frameRate_ = 30;
  int curFrame_ = 0;
};

class AnimationController {
 public:
  explicit AnimationController(Sprite* sprite);
  ~AnimationController();
  AnimationController(const AnimationController&) = delete;
  AnimationController& operator=(const AnimationController&) = delete;

  // (animation name or "", position in the animation, frame number in the sprite)
  std::function<void(const std::string&, int, int)> callback;
  std::function<void(const std::string&)> finishCallback;

  Animation* curAnim() const { return curAnim_; }
  std::string name() const { return curAnim_ ? curAnim_->name : std::string(); }

  void add(const std::string& name, const std::vector<int>& frames, double frameRate = 30, bool looped = true,
           bool flipX = false, bool flipY = false);
  void addByPrefix(const std::string& name, const std::string& prefix, double frameRate = 30, bool looped = true,
                   bool flipX = false, bool flipY = false);
  void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int>& indices,
                    const std::string& postfix, double frameRate = 30, bool looped = true, bool flipX = false,
                    bool flipY = false);
  void addByStringIndices(const std::string& name, const std::string& prefix,
                          const std::vector<std::string>& indices, const std::string& postfix,
                          double frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);
  void addByNames(const std::string& name, const std::vector<std::string>& frameNames, double frameRate = 30,
                  bool looped = true, bool flipX = false, bool flipY = false);
  void append(const std::string& name, const std::vector<int>& frames);
  void appendByPrefix(const std::string& name, const std::string& prefix);
  void remove(const std::string& name);
  void rename(const std::string& oldName, const std::string& newName);
  bool exists(const std::string& name) const;
  Animation* getByName(const std::string& name) const;
  std::vector<std::string> getNameList() const;

  void play(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
  void reset();
  void finish();
  void stop();
  void pause();
  void resume();
  void reverse();
  void restart();
  void randomFrame();
  bool paused() const { return curAnim_ ? curAnim_->paused : false; }
  bool finished() const { return curAnim_ ? curAnim_->finished : true; }

  int frameIndex() const { return frameIndex_; }
  void setFrameIndex(int index);   // shows frame index mod total; clears nothing
  std::string frameName() const;
  void setFrameName(const std::string& name);  // stops and clears the current animation
  int frames() const;              // total frame count of the sprite

  void update(double elapsed);
  void destroyAnimations();        // all animations removed (frames changed)
  // Used by Animation when it assigns a frame.
  void onFrameAssigned(Animation& anim);
  void onFinished(Animation& anim);

  // Animations in the order they were added.
  const std::vector<std::shared_ptr<Animation>>& animations() const { return anims_; }
  // The current animation as a shared handle (scripts keep it safely).
  std::shared_ptr<Animation> curAnimShared() const;
  std::shared_ptr<Animation> getShared(const std::string& name) const;

 private:
  void showFrame(int index);
  std::vector<int> framesByPrefix(const std::string& prefix, std::string& postfix) const;
  Sprite* sprite_;
  std::vector<std::shared_ptr<Animation>> anims_;
  Animation* curAnim_ = nullptr;
  int frameIndex_ = 0;
};

// The number a frame name carries after `prefix` (and before `postfix`): optional sign, leading
// zeros fine, trailing junk ignored, no digits → 0.
int frameNumberOf(const std::string& name, size_t prefixLength, size_t postfixLength);

}  // namespace kit
