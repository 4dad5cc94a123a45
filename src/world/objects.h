// The object table: lookups by id and by place, property access, and the id index behind them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"

namespace varneth {

// The line of a record that a property name designates: "nom" 1, "dsc" 2, "loc" 3, "shp" 4,
// "tag" and "tag1" 5, "tag2" 6, "tag3" 7. The id (line 0) has no name; other names give none.
std::optional<size_t> PropertyLine(std::string_view name);

// The number of objects: the entries of Objs.
size_t ObjectCount(const GameState& game);

// The first record whose id line equals `id` exactly, answered by the id index without walking
// the table. A table replaced behind the index's back (another state, other storage, another
// length) is indexed anew before it answers, and so is one whose indexed record no longer bears
// the id; code that rewrites id lines in place otherwise calls RebuildObjectIndex.
std::optional<size_t> FindObject(const GameState& game, std::string_view id);
// Every record whose id line equals `id`, in table order.
std::vector<size_t> ObjectsWithId(const GameState& game, std::string_view id);

// The id line of record `index`, which must be below ObjectCount.
const std::string& ObjectId(const GameState& game, size_t index);
// A property of record `index`; null for a name that is not a property.
const std::string* ObjectProperty(const GameState& game, size_t index, std::string_view name);
// Writes a property of record `index`; false, writing nothing, for a name that is not one.
bool SetObjectProperty(GameState& game, size_t index, std::string_view name, std::string value);

// The records whose "loc" equals `place` exactly, in table order.
std::vector<size_t> ObjectsAt(const GameState& game, std::string_view place);

// The location placeholders: "loc", "@loc" and "@pos" stand for CurrentLocation.
bool IsLocationPlaceholder(std::string_view place);
std::string ResolvePlace(const GameState& game, std::string place);

// Indexes the ids of the table as it is now. Whatever rebuilds the table (loading the game,
// resetting objects from their definition files) calls this once it is done.
void RebuildObjectIndex(const GameState& game);

}  // namespace varneth
