#include "play/PlayState.h"

#include "kit/Reflect.h"

namespace brisko {

std::shared_ptr<SongChart> PlayState::SONG;
std::shared_ptr<PlayState> PlayState::instance;
int PlayState::storyDifficulty = 1;
bool PlayState::isStoryMode = false;
int PlayState::storyWeek = 0;
int PlayState::STRUM_X = 42;
int PlayState::STRUM_X_MIDDLESCROLL = -278;
bool PlayState::isPixelStage = false;
double PlayState::daPixelZoom = 6;

PlayState::PlayState() = default;
PlayState::~PlayState() = default;

void PlayState::create() {
  instance = std::static_pointer_cast<PlayState>(shared_from_this());
  ratingsData = Rating::defaultTable();
}

void PlayState::addTextToDebug(const std::string& text) {
  debugLines_.push_front(text);
  while (debugLines_.size() > kMaxDebugLines) debugLines_.pop_back();
}

KIT_REFLECT_CLASS(PlayState, "PlayState") {
  cls.staticVar("SONG", &PlayState::SONG).nullable();
  cls.staticReadonly("instance", [] { return kit::Value::object(PlayState::instance); });
  cls.staticVar("storyDifficulty", &PlayState::storyDifficulty);
  cls.staticVar("isStoryMode", &PlayState::isStoryMode);
  cls.staticVar("storyWeek", &PlayState::storyWeek);
  cls.staticVar("STRUM_X", &PlayState::STRUM_X);
  cls.staticVar("STRUM_X_MIDDLESCROLL", &PlayState::STRUM_X_MIDDLESCROLL);
  cls.staticVar("isPixelStage", &PlayState::isPixelStage);
  cls.staticVar("daPixelZoom", &PlayState::daPixelZoom);
  cls.field("songSpeed", &PlayState::songSpeed);
  cls.field("ratingsData", &PlayState::ratingsData);
  cls.field("sicks", &PlayState::sicks);
  cls.field("goods", &PlayState::goods);
  cls.field("bads", &PlayState::bads);
  cls.field("shits", &PlayState::shits);
  cls.method("addTextToDebug", [](PlayState& p, const std::string& text) { p.addTextToDebug(text); });
}

}  // namespace brisko
