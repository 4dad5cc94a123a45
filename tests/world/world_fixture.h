// A game folder with objects, played with the world's commands and saved after every run.
#pragma once

#include <string>
#include <vector>

#include "shell/shell_commands.h"
#include "shell/state_files.h"
#include "support/game_fixture.h"
#include "world/world_commands.h"

namespace varneth::testing {

using Strings = std::vector<std::string>;

// One object's record, in the order of the record lines; lines left out are empty.
struct Obj {
  std::string id = {}, nom = {}, dsc = {}, loc = {}, shp = {}, tag = {}, tag2 = {}, tag3 = {};
};

// Record lines as they are written to the ".obx" and ".obj" files: CR LF after each.
inline std::string RecordFile(const std::vector<Obj>& objects) {
  std::string out;
  for (const Obj& o : objects)
    for (const std::string* line :
         {&o.id, &o.nom, &o.dsc, &o.loc, &o.shp, &o.tag, &o.tag2, &o.tag3})
      out += *line + "\r\n";
  return out;
}

// Scripts run on `player`, whose run steps are the shell's: every run ends by writing ".rgs" and
// ".obx" as in the player.
class WorldFixture : public GameFixture {
 protected:
  WorldFixture() {
    RegisterShellRunSteps(player.steps);
    RegisterShellCommands(player.Commands());
    RegisterWorldCommands(player.Commands());
    player.SetTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    game.CurrentLocation = "sala";
  }

  // Writes the state files of a game whose objects are `objects` (ids listed in `idOrder`, or in
  // the objects' order) and whose registers are the present ones, and loads them as the game load
  // does.
  void LoadObjects(const std::vector<Obj>& objects, const Strings& idOrder = {}) {
    std::string ids;
    if (idOrder.empty())
      for (const Obj& o : objects) ids += o.id + "\r\n";
    for (const std::string& id : idOrder) ids += id + "\r\n";
    std::string registers;
    for (const std::string& r : game.Registers) registers += r + "\r\n";
    WriteFile("jogo.rgs", registers);
    WriteFile("jogo.obz", ids);
    WriteFile("jogo.obx", RecordFile(objects));
    LoadGameState(game);
  }

  // A fresh run of `name` that ends as the player's runs do; returns its trace without the four
  // lines that announce the script.
  Strings Play(const std::string& name) {
    trace.clear();
    player.RunScript(name, -1);
    Strings lines = TakeTrace();
    if (lines.size() >= 4 && lines[0] == "Executando script: " + name + ".scp")
      lines.erase(lines.begin(), lines.begin() + 4);
    return lines;
  }
  // Writes a one-script game and plays it.
  Strings PlayLines(const std::string& lines) {
    WriteScript("teste", lines);
    return Play("teste");
  }
  // The same without the trace lines of labels, which list where the label is used.
  Strings PlayWithoutLabels(const std::string& lines) {
    Strings out;
    for (std::string& line : PlayLines(lines))
      if (line.size() < 7 || line[6] != ':') out.push_back(std::move(line));
    return out;
  }

  // The record lines of the object at `index`.
  Strings Record(size_t index) const {
    return Strings(game.ObjectRecords.begin() + static_cast<ptrdiff_t>(index * 8),
                   game.ObjectRecords.begin() + static_cast<ptrdiff_t>(index * 8 + 8));
  }

  Interpreter player{game, platform};
};

// The objects most tests use, in the order of their sorted ids.
inline std::vector<Obj> StandardObjects() {
  return {{"bau", "Ba\xFA", "um ba\xFA", "sala", "bau.png", "", "", ""},
          {"faca", "Faca", "uma faca", "jog", "faca.png", "t1", "t2", "t3"},
          {"lanterna", "Lanterna", "uma lanterna", "jog", "", "", "", ""},
          {"mapa", "Mapa", "um mapa", "jog", "", "", "", ""},
          {"moeda", "Moeda", "uma moeda", "bau", "", "", "", ""}};
}

}  // namespace varneth::testing
