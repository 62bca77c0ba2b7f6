// content_gen: writes the built-in content set (assets/, mods/, flixel/) into a folder.
//
//   content_gen [--out DIR] [--jobs N] [--only TEXT]   (DIR defaults to the source tree)
//   content_gen --out TMP --compare ROOT     regenerate into TMP (emptied first) and compare
//                                            every file with ROOT's copy, byte for byte
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include "Gen.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

// Committed files that the generator does not make (made once by hand).
const std::set<std::string> kHandMade = {"assets/videos/testClip.mp4"};

// Binary mode keeps line endings untranslated, which a byte for byte comparison needs. A file that
// cannot be opened yields an empty vector, so the comparison checks for existence first.
std::vector<uint8_t> readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Lists the regular files under the three content folders as paths relative to `root` with forward
// slashes, the form matched against Output's written names. A missing top folder is skipped. Files
// directly in `root`, such as the .content-regen marker, are not listed.
std::vector<std::string> listTree(const fs::path& root) {
  std::vector<std::string> out;
  for (const char* top : {"assets", "mods", "flixel"}) {
    fs::path base = root / top;
    if (!fs::exists(base)) continue;
    for (auto& e : fs::recursive_directory_iterator(base))
      if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
  }
  // Directory iteration has no fixed order, so sorting keeps the reports the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

int usage() {
  std::cerr << "usage: content_gen [--out DIR] [--jobs N] [--only TEXT] [--compare ROOT]\n";
  return 2;
}

}  // namespace

// Runs in order: parse options, prepare the folder, run the font tasks, run the others on a thread
// pool, then report or compare. Returns 0 on success, 1 when a task fails or the comparison finds
// a problem, and 2 for bad options or a refused folder.
int main(int argc, char** argv) {
#ifdef CONTENT_DEFAULT_ROOT
  std::string outDir = CONTENT_DEFAULT_ROOT;
#else
  std::string outDir = ".";
#endif
  std::string compareRoot, only;
  // hardware_concurrency may return 0 when the count is unknown, so at least one worker is
  // assured.
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the current option and advances `i`, so the loop does not read that
    // value as an option itself.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value after " + a);
      return argv[++i];
    };
    // Catches both a missing value and the exception std::stoi throws for a non-number. A `--jobs`
    // value below 1 is raised to 1.
    try {
      if (a == "--out") outDir = value();
      else if (a == "--compare") compareRoot = value();
      else if (a == "--only") only = value();
      else if (a == "--jobs") jobs = static_cast<unsigned>(std::max(1, std::stoi(value())));
      else return usage();
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return usage();
    }
  }

  // These checks must come before remove_all, because compare mode deletes everything in the
  // output folder.
  if (!compareRoot.empty()) {
    std::error_code ec;
    // With an error code argument, equivalent returns false for a path that does not exist instead
    // of throwing, so a new output folder gets past this check.
    if (fs::equivalent(outDir, compareRoot, ec)) {
      std::cerr << "content_gen: --out and --compare must be different folders\n";
      return 2;
    }
    // Only a folder that a previous comparison made (or an empty one) is emptied.
    if (fs::exists(outDir) && !fs::is_empty(outDir) && !fs::exists(fs::path(outDir) / ".content-regen")) {
      std::cerr << "content_gen: " << outDir << " is not empty and was not made by content_gen --compare\n";
      return 2;
    }
    fs::remove_all(outDir, ec);
  }
  fs::create_directories(outDir);
  // The marker was deleted along with the old folder. Writing it before any task runs means a run
  // that fails halfway still leaves a folder the next comparison may empty.
  if (!compareRoot.empty()) std::ofstream(fs::path(outDir) / ".content-regen") << "made by content_gen --compare\n";

  auto t0 = std::chrono::steady_clock::now();
  setupPngWriter();
  Output out(fs::absolute(outDir).lexically_normal().string());
  // Both font folders lie inside the output tree, not in the source tree, when `--out` points
  // elsewhere.
  setFontFolder(out.path("assets/fonts"), out.path("flixel/fonts"));

  // Tasks in `first` finish on this thread before any in `rest` starts. Tasks in `rest` run at the
  // same time and in no fixed order, so none of them may rely on another's result.
  Tasks first, rest;
  addFontTasks(first);
  addNoteTasks(rest);
  addHudTasks(rest);
  addCharacterTasks(rest);
  addIconTasks(rest);
  addStageTasks(rest);
  addAlphabetTasks(rest);
  addTitleTasks(rest);
  addMenuTasks(rest);
  addStoryTasks(rest);
  addOptionsTasks(rest);
  addPauseTasks(rest);
  addMiscImageTasks(rest);
  addSoundTasks(rest);
  addMusicTasks(rest);
  addSongTasks(rest);
  addDataTasks(rest);
  addModsTasks(rest);
  addExtraTasks(rest);

  try {
    for (auto& t : first) t.run(out);
  } catch (const std::exception& e) {
    std::cerr << "content_gen: fonts: " << e.what() << "\n";
    return 1;
  }
  // Keeps the tasks whose name contains the text. `first` is not filtered, so the font tasks also
  // run, and count as written, under `--only`.
  if (!only.empty())
    rest.erase(std::remove_if(rest.begin(), rest.end(), [&](const Task& t) { return t.name.find(only) == std::string::npos; }),
               rest.end());

  // Shared by the workers. The atomic increment hands each index to exactly one of them, and
  // `rest` must not change while they run.
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errLock;
  auto worker = [&]() {
    for (;;) {
      size_t i = next++;
      if (i >= rest.size()) return;
      // A failure is caught per task: the worker goes on with the next one, so a single run
      // reports several failures. An exception that left the thread function would end the
      // program.
      try {
        rest[i].run(out);
      } catch (const std::exception& e) {
        // Keeps messages from different workers from mixing within a line.
        std::lock_guard<std::mutex> g(errLock);
        std::cerr << "content_gen: " << rest[i].name << ": " << e.what() << "\n";
        failed = true;
      }
    }
  };
  std::vector<std::thread> pool;
  // Starts no more threads than there are tasks: 16 jobs with 2 tasks left gives 2 threads.
  for (unsigned k = 0; k < std::min<size_t>(jobs, rest.size()); ++k) pool.emplace_back(worker);
  // The joins must come before `failed` and the written list are read, since workers may still be
  // changing them until then.
  for (auto& th : pool) th.join();
  if (failed) return 1;

  auto written = out.written();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  uintmax_t total = 0;
  for (auto& w : written) total += fs::file_size(out.path(w));
  std::printf("content_gen: %zu files, %.1f MB, %.1f s\n", written.size(), total / 1e6, secs);

  if (compareRoot.empty()) {
    // Under `--only`, the files of skipped tasks would all look stale, so the check needs a full
    // run. It only prints, and the exit code stays 0.
    if (only.empty()) {
      std::set<std::string> made(written.begin(), written.end());
      for (auto& f : listTree(outDir))
        if (!made.count(f) && !kHandMade.count(f)) std::printf("content_gen: not generated (stale?): %s\n", f.c_str());
    }
    return 0;
  }

  // Comparison with the committed set.
  int bad = 0;
  std::set<std::string> made(written.begin(), written.end());
  // First direction: each file written now must exist under the compared root with the same bytes.
  for (auto& w : written) {
    fs::path theirs = fs::path(compareRoot) / w;
    if (!fs::exists(theirs)) {
      std::printf("missing in %s: %s\n", compareRoot.c_str(), w.c_str());
      ++bad;
    } else if (readAll(theirs) != readAll(out.path(w))) {
      std::printf("differs: %s\n", w.c_str());
      ++bad;
    }
  }
  // Second direction: files there that this run did not make. It is skipped under `--only` for the
  // same reason as the stale check.
  if (only.empty())
    for (auto& f : listTree(compareRoot))
      if (!made.count(f) && !kHandMade.count(f)) {
        std::printf("not made by the generator: %s\n", f.c_str());
        ++bad;
      }
  std::printf("content_gen: %zu files compared, %d problems\n", written.size(), bad);
  return bad ? 1 : 0;
}
