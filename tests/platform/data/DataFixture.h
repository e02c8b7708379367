// A fresh engine with an asset database over a fixture folder, and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"

inline const char* kGoodAssets = "tests/fixtures/data/good";

struct DataFixture : ::testing::Test {
  explicit DataFixture(const std::string& root = kGoodAssets) {
    RegisterTestDataTypes();
    Layers::ResetToDefaults();
    // Installed before the database is added, so that errors logged while it is set up are
    // captured too.
    _previousSink = Log::SetSink([this](LogLevel level, const std::string& m) {
      if (level == LogLevel::Error) errors.push_back(m);
    });
    db = engine.AddSystem<AssetDatabase>(root);
  }
  // The sink captures this and writes to errors, so it is replaced before the members are
  // destroyed. What the engine logs during its own destruction goes to the previous sink.
  ~DataFixture() override {
    Log::SetSink(std::move(_previousSink));
    Layers::ResetToDefaults();
  }
  std::string AllErrors() const {
    std::string s;
    for (const auto& e : errors) s += e + "\n";
    return s;
  }

  Engine engine;
  AssetDatabase* db = nullptr;
  std::vector<std::string> errors;

 private:
  Log::Sink _previousSink;
};
