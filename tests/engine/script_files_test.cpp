#include <gtest/gtest.h>

#include "engine/script_files.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

using Smoke = GameFixture;

TEST_F(Smoke, RunsAScriptAndTracesIt) {
  WriteScript("start", "; hi\nfim\n");
  EXPECT_EQ(Run("start"), (std::vector<std::string>{
                              "Executando script: start.scp", "Labels neste script...",
                              "Este script n\xE3o tem labels!", "", "   0: ; hi",
                              "   1: fim <-Encerrou a execu\xE7\xE3o", std::string(48, '='), ""}));
}

}  // namespace
}  // namespace varneth::testing
