// The freeplay preview voice track, ended by the one shared function.
#include <gtest/gtest.h>

#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "menus/FreeplayState.h"
#include "support/TestGame.h"

using brisko::FreeplayState;
using testing_support::TestGame;

TEST(FreeplayVocals, DestroyStopsAndClearsThePreviewAndIsSafeWithout) {
  TestGame t(nullptr, false);
  FreeplayState::destroyFreeplayVocals();  // nothing to end
  EXPECT_EQ(FreeplayState::vocals, nullptr);

  auto tone = kit::SoundAsset::fromSamples(1, 44100, std::vector<int16_t>(44100, 1000), "tone");
  auto v = kit::G::sound().load(tone, 0.7, true);
  v->persist = true;
  v->play();
  kit::G::sound().list.add(v);
  FreeplayState::vocals = v;
  ASSERT_TRUE(v->playing());

  // By name, as the editors and scripts reach it.
  std::string error;
  kit::Reflect::callStatic("FreeplayState", "destroyFreeplayVocals", {}, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(FreeplayState::vocals, nullptr);
  EXPECT_FALSE(v->playing());
  EXPECT_FALSE(v->exists);
  for (auto& s : kit::G::sound().list.members) EXPECT_NE(s, v);
}
