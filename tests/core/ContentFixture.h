#pragma once
// A test whose content root is the small tree in tests/fixtures/paths/: its three asset libraries
// (preload, "shared", "week1") are described by manifests written into a temporary folder, and
// Paths, the asset system and the graphic cache start empty and are emptied again afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "support/Scratch.h"

namespace core_tests {

inline std::string sourceDir() {
  const char* s = std::getenv("BRISKO_SOURCE_DIR");
  return s && *s ? std::string(s) : std::filesystem::current_path().string();
}

inline std::string fixtureRoot() { return sourceDir() + "/tests/fixtures/paths/"; }

// Collects kit messages while alive.
struct Messages {
  std::vector<std::string> list;
  Messages() {
    kit::setLogSink([this](const std::string& m) { list.push_back(m); });
  }
  ~Messages() { kit::setLogSink({}); }
};

// A test whose content root is a fresh scratch folder (removed afterwards), with Paths reset
// around it and the kit's messages collected in `messages_`.
class ScratchRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::makeScratchFolder("brisko-scratch-root");
    ASSERT_FALSE(root_.empty());
    brisko::Paths::resetForTests();
    brisko::Paths::setContentRoot(root_.string());
    kit::setLogSink([this](const std::string& m) { messages_.push_back(m); });
  }
  void TearDown() override {
    kit::setLogSink({});
    brisko::Paths::resetForTests();
    brisko::Paths::setContentRoot("");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Writes `text` to `path` under the root, making its folders.
  void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary) << text;
  }

  std::filesystem::path root_;
  std::vector<std::string> messages_;
};

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brisko::Paths::resetForTests();
    kit::G::bitmap().reset();
    kit::Assets::unloadAll();
    root_ = fixtureRoot();
    brisko::Paths::setContentRoot(root_);
    manifests_ = testing_support::makeScratchFolder("brisko-paths-manifests");
    ASSERT_FALSE(manifests_.empty());
    addLibrary("default", "assets", {"shared", "week1", "songs"});
    addLibrary("shared", "assets/shared", {});
    addLibrary("week1", "assets/week1", {});
  }

  void TearDown() override {
    brisko::Paths::resetForTests();
    brisko::Paths::setContentRoot("");
    kit::G::bitmap().reset();
    kit::Assets::unloadAll();
    std::error_code ec;
    std::filesystem::remove_all(manifests_, ec);
  }

  void addLibrary(const std::string& name, const std::string& folder, const std::vector<std::string>& exclude) {
    std::string out = (manifests_ / (name + ".json")).string();
    std::string error;
    ASSERT_TRUE(kit::Assets::writeManifest(name, root_ + folder, exclude, out, &error)) << error;
    kit::Assets::setManifestPath(name, out);
    ASSERT_TRUE(kit::Assets::loadLibrary(name, &error)) << error;
  }

  std::string root_;
  std::filesystem::path manifests_;
};

}  // namespace core_tests
