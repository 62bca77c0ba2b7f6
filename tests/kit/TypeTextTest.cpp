// Typing text: timing of typed and erased characters, completion, skip, auto-erase, the line-break
// pass, prefix and cursor.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/Sound.h"
#include "kit/TypeText.h"

namespace {

// The wrapping test derives its field width from text measured in this font, so every typer sets
// it before measuring or starting.
const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::shared_ptr<kit::TypeText> typer(const std::string& text, int width = 0) {
  auto t = std::make_shared<kit::TypeText>(0, 0, width, text, 16);
  t->setFont(kSans);
  return t;
}

}  // namespace

TEST(TypeText, TypesOneCharacterPerDelayAndSeveralInALongFrame) {
  auto t = typer("Hello");
  EXPECT_EQ(t->text(), "");
  EXPECT_EQ(t->finalText(), "Hello");
  int completed = 0;
  t->start(0.1, false, false, std::nullopt, [&] { ++completed; });
  struct Step {
    double elapsed;
    const char* shown;
  };
  // With a delay of 0.1, unused time carries over: 0.05 + 0.06 = 0.11 types one character and
  // leaves 0.01, then 0.26 types two more and leaves 0.06. Adding 0.01 is too little for another.
  // The first 0.5 covers more than the two characters left, so typing stops at the end of the
  // text.
  const Step steps[] = {{0.05, ""}, {0.06, "H"}, {0.25, "Hel"}, {0.01, "Hel"}, {0.5, "Hello"}, {0.5, "Hello"}};
  for (const auto& s : steps) {
    t->update(s.elapsed);
    EXPECT_EQ(t->text(), s.shown);
  }
  // The final step ran after typing had ended, so a count of one also shows that completion
  // doesn't repeat.
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t->isTyping());
}

TEST(TypeText, StartReplacesTheCallbackAndCompletionNeedsAChange) {
  auto t = typer("Hi");
  int first = 0;
  t->completeCallback = [&] { ++first; };
  t->start(0.1);  // no callback given: the old one is dropped
  t->update(1);
  EXPECT_EQ(t->text(), "Hi");
  EXPECT_EQ(first, 0);
  // An empty text never completes.
  auto empty = typer("");
  int done = 0;
  empty->start(0.1, false, false, std::nullopt, [&] { ++done; });
  for (int i = 0; i < 10; ++i) empty->update(0.1);
  EXPECT_EQ(done, 0);
  // Completion hangs on a character being added, so with none to add the typing state stays on.
  EXPECT_TRUE(empty->isTyping());
}

TEST(TypeText, SkipShowsEverythingAtTheNextUpdate) {
  auto t = typer("A longer line");
  int completed = 0;
  t->start(0.05, false, false, std::nullopt, [&] { ++completed; });
  t->update(0.06);
  EXPECT_EQ(t->text(), "A");
  t->skip();
  EXPECT_EQ(t->text(), "A");
  // 0.001 is far below the 0.05 delay, so the jump to the whole line comes from skip() and not
  // from elapsed time.
  t->update(0.001);
  EXPECT_EQ(t->text(), "A longer line");
  EXPECT_EQ(completed, 1);
}

TEST(TypeText, AutoEraseWaitsThenErasesAndCallsBack) {
  auto t = typer("abcd");
  int completed = 0, erased = 0;
  t->waitTime = 0.5;
  t->eraseDelay = 0.1;
  t->start(0.1, false, true, std::nullopt, [&] { ++completed; });
  t->eraseCallback = [&] { ++erased; };
  // Four characters take 0.4 of this 0.45, so typing ends and the wait starts within one update.
  t->update(0.45);
  EXPECT_EQ(t->text(), "abcd");
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(t->isWaiting());
  t->update(0.3);
  EXPECT_EQ(t->text(), "abcd");  // still waiting
  // About 0.2 of the wait is left, yet two characters go: the whole 0.25 counts towards the 0.1
  // erase delay, not just the part past the wait.
  t->update(0.25);  // the wait ends and erasing runs in the same update
  EXPECT_TRUE(t->isErasing());
  EXPECT_EQ(t->text(), "ab");
  EXPECT_EQ(erased, 0);
  t->update(0.2);
  EXPECT_EQ(t->text(), "");
  EXPECT_EQ(erased, 1);
  EXPECT_FALSE(t->isErasing());
}

TEST(TypeText, ForcedEraseStartsFromTheWholeText) {
  auto t = typer("xyz");
  int erased = 0;
  t->erase(0.1, true, std::nullopt, [&] { ++erased; });
  // Nothing was typed before, so the forced erase must put the whole text up itself, ahead of any
  // update.
  EXPECT_EQ(t->text(), "xyz");
  t->update(0.1);
  EXPECT_EQ(t->text(), "xy");
  t->update(0.25);
  EXPECT_EQ(t->text(), "");
  EXPECT_EQ(erased, 1);
}

TEST(TypeText, WrappingSpacesBecomeLineBreaksSoWordsNeverJump) {
  // The probe has no field width, so both measurements are of a single unbroken line.
  auto probe = typer("");
  probe->setText("aaa bbb");
  double twoWords = probe->textWidth();
  probe->setText("aaa bbb ccc");
  double threeWords = probe->textWidth();
  // Halfway between the two widths, two words fit and three don't, which puts the break at the
  // second space. The break replaces that space, so the text keeps its length.
  auto t = typer("aaa bbb ccc ddd", static_cast<int>(4 + (twoWords + threeWords) / 2));
  t->start(0.01);
  EXPECT_EQ(t->finalText(), "aaa bbb\nccc ddd");
  // No field width: nothing changes.
  auto free = typer("aaa bbb ccc ddd");
  free->start(0.01);
  EXPECT_EQ(free->finalText(), "aaa bbb ccc ddd");
}

TEST(TypeText, PrefixCursorResetAndVariation) {
  auto t = typer("go");
  t->prefix = "> ";
  t->showCursor = true;
  t->cursorBlinkSpeed = 0.5;
  // A delay of 1 keeps characters out of the first 0.3 seconds, leaving just the prefix and the
  // cursor to compare.
  t->start(1);
  t->update(0.1);
  EXPECT_EQ(t->text(), "> ");  // first half of the blink: no cursor
  t->update(0.2);
  EXPECT_EQ(t->text(), "> |");
  t->resetText("new");
  EXPECT_EQ(t->text(), "");
  EXPECT_EQ(t->finalText(), "new");
  EXPECT_FALSE(t->isTyping());
  // Five seconds would be enough to type all of "new" if the reset had left typing on.
  t->update(5);
  EXPECT_EQ(t->typedLength(), 0u);
  // With variation the delay jitters but every character still arrives.
  auto v = typer("abcdef");
  v->setTypingVariation(0.5);
  v->start(0.05);
  // Forty frames give about 0.67 seconds against a nominal 0.3 for six characters, leaving room
  // for delays that come out long.
  for (int i = 0; i < 40; ++i) v->update(1.0 / 60);
  EXPECT_EQ(v->text(), "abcdef");
}

TEST(TypeText, MarkupResetsTheTextToType) {
  auto t = typer("old");
  auto f = std::make_shared<kit::TextFormat>(0xFFFF0000);
  // The asterisks mark the formatted span and are taken out of the text to type.
  t->applyMarkup("say *this*", {{f, "*"}});
  EXPECT_EQ(t->finalText(), "say this");
  EXPECT_EQ(t->text(), "");
  t->start(0.01);
  t->update(1);
  EXPECT_EQ(t->text(), "say this");
}

TEST(TypeText, TypingWithSoundsNeedsNoAudioDevice) {
  auto t = typer("abc");
  t->sounds = {std::make_shared<kit::Sound>()};
  t->useDefaultSound = true;  // the list wins; a missing built-in click is only reported
  int done = 0;
  t->start(0.05, false, false, std::nullopt, [&] { ++done; });
  // Ten updates cover 0.5 seconds where three characters need 0.15; the spare ones would expose a
  // second completion.
  for (int i = 0; i < 10; ++i) t->update(0.05);
  EXPECT_EQ(t->text(), "abc");
  EXPECT_EQ(done, 1);
}
