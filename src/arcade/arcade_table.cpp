// The arcade's keyword table and the list of families that fill it.
#include "arcade/arcade_table.h"

#include <stdexcept>

namespace varneth {

void ArcadeTable::Register(ArcadeFamily family) {
  for (const std::string& k : family.keywords)
    if (table_.count(k))
      throw std::logic_error("arcade keyword \"" + k + "\" registered twice (" + family.name + ")");
  for (const std::string& k : family.keywords) table_.emplace(k, family.handler);
  families_.push_back(std::move(family));
}

void RegisterAllArcadeCommands(ArcadeTable& table) {
  RegisterArcadeFlowCommands(table);
  RegisterArcadeRegisterCommands(table);
  RegisterArcadeScreenCommands(table);
  RegisterArcadeShapeCommands(table);
  RegisterArcadeInputCommands(table);
  RegisterArcadePlotCommands(table);
  RegisterArcadeSpriteCommands(table);
  RegisterArcadeDrawCommands(table);
}

}  // namespace varneth
