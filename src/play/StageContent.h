#pragma once
// Names of the stage builds that belong to the game's content: the stage keys formed from
// character names, the asset libraries of the stages that ship without pictures, image names and
// animation prefixes, the songs a stage scripts, the lyric pieces and the beat-30 nicknames. No
// built-in chart plays on these stages or songs, so on the built-in set none of the scripted beats
// ever fire; a mod that names them gets them.
#include <array>
#include <string_view>

namespace brisko::stage_content {

// Stage keys, in the order the builds are matched.
inline constexpr std::string_view kAlley = "alley";
inline constexpr std::string_view kInitials = "bdStage";  // the boyfriend's and the dad's initials
inline constexpr std::string_view kDumpyard = "dumpyard";
inline constexpr std::string_view kWeekCharacter = "robotPark";
inline constexpr std::string_view kLaFonda = "laFonda";
// The fast-food stage's key is play_content::kFastFoodStage (the set-up needs it too).
inline constexpr std::string_view kForest = "forest";
inline constexpr std::string_view kForestDark = "forestDark";
inline constexpr std::string_view kPhilly = "philly";
inline constexpr std::string_view kPlaza = "plaza";
inline constexpr std::string_view kStage = "stage";
inline constexpr std::string_view kWoods = "woods";
inline constexpr std::string_view kWoodsNegative = "woodsNegative";
inline constexpr std::string_view kWoodsNoon = "woodsNoon";

// Asset libraries ("" = the normal lookup: the current stage library, then "shared", then assets/).
inline constexpr std::string_view kAlleyLibrary = "alley";
inline constexpr std::string_view kInitialsLibrary = "bdStage";
inline constexpr std::string_view kDumpyardLibrary = "shared";
inline constexpr std::string_view kWeekCharacterLibrary = "robotPark";
inline constexpr std::string_view kLaFondaLibrary = "week2";
inline constexpr std::string_view kFastFoodLibrary = "fastFood";
inline constexpr std::string_view kForestLibrary = "forest";
inline constexpr std::string_view kPhillyLibrary = "philly";
inline constexpr std::string_view kPlazaLibrary = "plaza";
inline constexpr std::string_view kStageLibrary = "";
inline constexpr std::string_view kWoodsLibrary = "woods";

// Pictures whose names are ours.
inline constexpr std::string_view kAlleyVariantStreetSuffix = "Backstreet";  // "street" + suffix
inline constexpr std::string_view kHeatParticle = "heatParticle";
inline constexpr std::string_view kDumpyardFolder = "dumpyard";
inline constexpr std::string_view kWeekCharacterSky = "robotSky";
inline constexpr std::string_view kPlazaFirstDancer = "carrito";
inline constexpr std::string_view kPlazaFirstDancerAnim = "Carrito instance ";
inline constexpr std::string_view kPlazaSecondDancer = "arcadeDancer";
inline constexpr std::string_view kPlazaSecondDancerAnim = "arcade dancer idle";

// Songs (path names: lower case, blanks as "-") whose beats a stage scripts.
inline constexpr std::string_view kPlazaScriptedSong = "token-rush";
inline constexpr std::string_view kFastFoodScriptedSong = "drive-thru";

// The four word pieces of each lyric line.
inline constexpr std::array<std::string_view, 4> kFastFoodLyrics = {"Or", "der ", "up", "!"};
inline constexpr std::array<std::string_view, 4> kPlazaLyricsFirst = {"Game ", "o", "ver", "?"};
inline constexpr std::array<std::string_view, 4> kPlazaLyricsSecond = {"In", "sert ", "coin", "!"};

// What the score line says for the length of beat 30.
inline constexpr std::string_view kAlleyNickname = "Alley Cat";
inline constexpr std::string_view kPlazaNickname = "Token Keeper";

}  // namespace brisko::stage_content
