/*
 * Gives the play screen's statics their storage and start values, and makes the one PlayScreenPort
 * on first call, so even another file's static initialisers can reach it.
 */
#include "core/PlayStatics.h"

namespace brisko {

int PlayStatics::STRUM_X = 42;
int PlayStatics::STRUM_X_MIDDLESCROLL = -278;
std::shared_ptr<SongChart> PlayStatics::SONG;
std::string PlayStatics::curStage;
bool PlayStatics::isPixelStage = false;
bool PlayStatics::isStoryMode = false;
int PlayStatics::storyWeek = 0;
std::vector<std::string> PlayStatics::storyPlaylist;
int PlayStatics::storyDifficulty = 1;
double PlayStatics::daPixelZoom = 6;

PlayScreenPort& playScreenPort() {
  static PlayScreenPort port;
  return port;
}

}  // namespace brisko
