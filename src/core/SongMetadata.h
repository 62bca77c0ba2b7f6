#pragma once
// One entry of the free-play song list.
#include <cstdint>
#include <string>

namespace brisko {

class SongMetadata {
 public:
  std::string songName;       // as written in the week file
  int week = 0;               // index of the week it comes from
  std::string songCharacter;  // whose health icon is shown beside it
  std::int32_t color = static_cast<std::int32_t>(0xFF9271FD);  // background colour while selected
  std::string folder;         // the mod folder current when the entry was made; "" for built-in songs

  SongMetadata(const std::string& song, int week, const std::string& songCharacter, std::int32_t color);
};

}  // namespace brisko
