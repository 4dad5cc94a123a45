// A tiny game with the online commands on a scripted transport, for transcript tests.
#pragma once

#include <memory>
#include <string>

#include "engine/interpreter.h"
#include "fake_transport.h"
#include "online/client.h"
#include "online/online_commands.h"
#include "support/game_fixture.h"

namespace varneth::online::testing {

class OnlineFixture : public varneth::testing::GameFixture {
 protected:
  OnlineFixture() {
    RegisterOnlineCommands(in.Commands());
    SetServiceRoot(in, "http://svc.test/");
    SetTransport(in, fake);
    ClientOf(in).isOnline = [this] { return online; };
  }

  // Runs `text` as the script "r" and returns its trace without the lines that announce it.
  varneth::testing::Strings RunText(const std::string& text) {
    WriteScript("r", text);
    varneth::testing::Strings lines = Run("r");
    if (lines.size() >= 4) lines.erase(lines.begin(), lines.begin() + 4);
    return lines;
  }

  std::string& R(size_t i) { return game.Registers[i]; }

  std::shared_ptr<FakeTransport> fake = std::make_shared<FakeTransport>();
  bool online = true;
};

}  // namespace varneth::online::testing
