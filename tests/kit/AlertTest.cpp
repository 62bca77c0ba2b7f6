/*
 * Checks that an alert reaches the log as one "title: message" line with or without a hook, and
 * that a hook gets title and message separately. Each test captures the log through a scoped sink
 * that has to exist before the alert is raised.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/Log.h"
#include "kit/System.h"

namespace {

struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    // The sink keeps a raw this, so the capture must not be copied or moved while it is installed.
    kit::setLogSink([this](const std::string& s) { lines.push_back(s); });
  }
  ~LogCapture() { kit::setLogSink(nullptr); }
};

TEST(WindowAlert, GoesToTheHookAndAlwaysToTheLog) {
  LogCapture log;
  std::vector<std::pair<std::string, std::string>> shown;
  kit::setAlertHook([&](const std::string& t, const std::string& m) { shown.emplace_back(t, m); });
  kit::windowAlert("Error on .LUA script!", "probe.lua:1: boom");
  // The hook refers to the local vector, so it is removed before that vector goes out of scope.
  kit::setAlertHook(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "Error on .LUA script!");
  EXPECT_EQ(shown[0].second, "probe.lua:1: boom");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Error on .LUA script!: probe.lua:1: boom");
}

TEST(WindowAlert, HeadlessWithoutAHookOnlyLogsAndReturns) {
  LogCapture log;
  kit::windowAlert("HSCRIPT ERROR!1111", "Unknown variable: x");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "HSCRIPT ERROR!1111: Unknown variable: x");
}

}  // namespace
