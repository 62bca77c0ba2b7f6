/*
 * Builds a song-list entry and exposes it to scripts; the mod folder is not a parameter but is
 * read from Paths during construction, so the right mod directory has to be current before an
 * entry is made.
 */
#include "core/SongMetadata.h"

#include <memory>

#include "core/Paths.h"
#include "kit/Reflect.h"

namespace brisko {

SongMetadata::SongMetadata(const std::string& song, int w, const std::string& character, std::int32_t c)
    : songName(song), week(w), songCharacter(character), color(c), folder(Paths::currentModDirectory()) {}

KIT_REFLECT_CLASS(SongMetadata, "SongMetadata") {
  cls.field("songName", &SongMetadata::songName);
  cls.field("week", &SongMetadata::week);
  cls.field("songCharacter", &SongMetadata::songCharacter);
  cls.field("color", &SongMetadata::color);
  cls.field("folder", &SongMetadata::folder);
  cls.constructor([](const std::string& song, int week, const std::string& character, std::int32_t color) {
    return std::make_shared<SongMetadata>(song, week, character, color);
  });
}

}  // namespace brisko
