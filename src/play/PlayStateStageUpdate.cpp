// The frame update's stage work: the passing train's clock and the fading window light, the mall
// crowd's cheer, the evil school's ghouls, the vehicle stage's henchmen sequence, and the nickname
// that two stages show on the score line during beat 30. A branch runs only when every stage piece
// it touches exists (no build of the game makes the vehicle, mall or school pieces; scripts can).
#include <algorithm>
#include <cmath>
#include <string>

#include "core/Conductor.h"
#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Sound.h"
#include "play/PlayState.h"
#include "play/StageContent.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace sc = stage_content;

namespace {

// One piece of a henchman thrown off the vehicle.
std::shared_ptr<BGSprite> gorePiece(const std::string& image, const std::string& anim, double x, double y) {
  // The animation does not loop, so it comes to an end, and updateStage then takes the piece out
  // of the group.
  auto s = std::make_shared<BGSprite>(image, "", x, y, 0.4, 0.4, std::vector<std::string>{anim}, false);
  return s->frame() ? s : nullptr;
}

// The text s is set into the animation names: " " gives "hench leg spin PINK" and " 2 " gives
// "hench leg spin 2 PINK". The caller must have checked that grpLimoParticles exists.
void throwHenchman(PlayState& p, const kit::Sprite& dancer, const std::string& s) {
  const double x = dancer.x, y = dancer.y;
  auto add = [&p](std::shared_ptr<BGSprite> piece) {
    if (piece) p.grpLimoParticles->add(std::move(piece));
  };
  add(gorePiece("gore/noooooo", "hench leg spin" + s + "PINK", x + 200, y));
  add(gorePiece("gore/noooooo", "hench arm spin" + s + "PINK", x + 160, y + 200));
  add(gorePiece("gore/noooooo", "hench head spin" + s + "PINK", x, y + 50));
  if (auto blood = gorePiece("gore/stupidBlood", "blood", x - 110, y + 20)) {
    blood->flipX = true;
    blood->angle = -57.5;
    add(blood);
  }
}

// A sprite with no current animation counts as not done, so it is neither hidden nor removed.
bool animationDone(const kit::Sprite& s) {
  const kit::Animation* a = s.animation.curAnim();
  return a && a->finished;
}

}  // namespace

void PlayState::updateStage(double elapsed) {
  const std::string& stage = curStage;
  const double W = kit::G::width;

  if (stage == sc::kPhilly) {
    if (trainMoving) {
      trainFrameTiming += elapsed;
      // The clock goes back to 0 and the excess is dropped. At 60 frames a second the limit of
      // about 0.042 is passed on every third frame, which gives 20 steps a second.
      if (trainFrameTiming >= 1.0 / 24.0) {
        updateTrainPos();
        trainFrameTiming = 0;
      }
    }
    if (phillyCityLights && curLight >= 0 && curLight < phillyCityLights->length()) {
      if (const auto& lit = phillyCityLights->members[static_cast<size_t>(curLight)])
        lit->setAlpha(lit->alpha() - (Conductor::crochet / 1000) * elapsed * 1.5);
    }
  } else if (stage == "mall") {
    if (heyTimer > 0 && bottomBoppers) {
      heyTimer -= elapsed;
      if (heyTimer <= 0) {
        bottomBoppers->dance(true);
        heyTimer = 0;
      }
    }
  } else if (stage == "schoolEvil") {
    if (!ClientPrefs::lowQuality && bgGhouls && animationDone(*bgGhouls)) bgGhouls->visible = false;
  } else if (stage == "limo") {
    if (ClientPrefs::lowQuality) return;
    // Checked once here, so the states below can use these pieces without testing them again.
    if (!grpLimoParticles || !grpLimoDancers || !bgLimo || !limoMetalPole || !limoLight || !limoCorpse ||
        !limoCorpseTwo)
      return;

    auto& particles = grpLimoParticles->members;
    // Going backwards keeps the remaining indexes right when a piece is removed. The pointer is
    // copied so that the sprite survives its removal until destroy has run.
    for (size_t i = particles.size(); i-- > 0;) {
      auto spr = particles[i];
      if (!spr || !animationDone(*spr)) continue;
      spr->kill();
      grpLimoParticles->remove(spr, true);
      spr->destroy();
    }

    switch (limoKillingState) {
      case 1: {
        // The pole leads and the rest hang from it: the light 180 behind, the corpses 230 and 145
        // behind.
        limoMetalPole->x += 5000 * elapsed;
        limoLight->x = limoMetalPole->x - 180;
        limoCorpse->x = limoLight->x - 50;
        limoCorpseTwo->x = limoLight->x + 35;
        auto& dancers = grpLimoDancers->members;
        for (size_t i = 0; i < dancers.size(); ++i) {
          const auto& dancer = dancers[i];
          // Dancers are hit as the light passes 130, 500, 870 and 1240. A dancer already hit has
          // been moved two screen widths right, so the first test keeps it from being hit twice.
          if (!dancer || dancer->x >= W * 1.5 || limoLight->x <= 130 + 370.0 * static_cast<double>(i)) continue;
          switch (i) {
            case 0:
            case 3:
              if (i == 0) {
                if (auto death = Paths::sound("dancerdeath")) kit::G::sound().play(death, 0.5);
              }
              throwHenchman(*this, *dancer, i == 0 ? " " : " 2 ");
              break;
            case 1:
              limoCorpse->visible = true;
              break;
            case 2:
              limoCorpseTwo->visible = true;
              break;
            default:
              break;
          }
          dancer->x += W * 2;
        }
        if (limoMetalPole->x > W * 2) {
          resetLimoKill();
          limoSpeed = 800;
          limoKillingState = 2;
        }
        break;
      }
      case 2:
        // Starting at 800, the speed drops below zero after 0.2 seconds, so the vehicle slips left
        // briefly and then runs off to the right.
        limoSpeed -= 4000 * elapsed;
        bgLimo->x -= limoSpeed * elapsed;
        if (bgLimo->x > W * 1.5) {
          limoSpeed = 3000;
          limoKillingState = 3;
        }
        break;
      case 3:
        // Now the vehicle comes back leftwards, slowing from 3000 but not below 1000, until it is
        // past -275.
        limoSpeed = std::max(1000.0, limoSpeed - 2000 * elapsed);
        bgLimo->x -= limoSpeed * elapsed;
        if (bgLimo->x < -275) {
          limoKillingState = 4;
          limoSpeed = 800;
        }
        break;
      case 4:
        // Covers a share of the remaining distance, 0.15 of it at 60 frames a second. The clamp
        // keeps a long frame from overshooting.
        bgLimo->x += (-150 - bgLimo->x) * std::clamp(elapsed * 9, 0.0, 1.0);
        // Easing alone only creeps towards -150, so a position that rounds to it is snapped there.
        // State 0 then lets killHenchmen start again.
        if (std::floor(bgLimo->x + 0.5) == -150) {
          bgLimo->x = -150;
          limoKillingState = 0;
        }
        break;
      default:
        break;
    }

    // From state 3 on the dancers ride with the vehicle again. At its rest position of -150 they
    // stand at 130, 500, 870 and 1240, the same points the light is tested against.
    if (limoKillingState > 2) {
      auto& dancers = grpLimoDancers->members;
      for (size_t i = 0; i < dancers.size(); ++i)
        if (dancers[i]) dancers[i]->x = 370.0 * static_cast<double>(i) + bgLimo->x + 280;
    }
  }
}

void PlayState::updateStageEasterEgg() {
  // No flag records that the nickname was shown, so every call during beat 30 writes it again.
  if (curBeat != 30) return;
  if (curStage == sc::kAlley)
    easterEgg(std::string(sc::kAlleyNickname));
  else if (curStage == sc::kPlaza)
    easterEgg(std::string(sc::kPlazaNickname));
}

}  // namespace brisko
