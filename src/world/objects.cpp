// The object table: lookups by id and by place, property access, and the id index behind them.
#include "world/objects.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace varneth {
namespace {

constexpr size_t kRecordLines = 8;
constexpr size_t kLocLine = 3;

// Records that both lists hold: a short record file leaves the last ids without records.
size_t RecordCount(const GameState& game) {
  return std::min(game.Objs.size(), game.ObjectRecords.size() / kRecordLines);
}

const std::string& IdLine(const GameState& game, size_t index) {
  return game.ObjectRecords[index * kRecordLines];
}

}  // namespace

// Record indexes by id: the first record of each id, and from every record the next one with
// the same id. The index remembers which table it describes (the state it belongs to, where its
// records live and how many there are), so a table replaced without a rebuild is noticed before
// it is trusted; an answer whose id line no longer matches is not trusted either.
class ObjectIndex {
 public:
  bool Describes(const GameState& game) const {
    return owner_ == &game && records_ == game.ObjectRecords.data() &&
           recordLines_ == game.ObjectRecords.size() && count_ == RecordCount(game);
  }

  void Build(const GameState& game) {
    owner_ = &game;
    records_ = game.ObjectRecords.data();
    recordLines_ = game.ObjectRecords.size();
    count_ = RecordCount(game);
    first_.clear();
    first_.reserve(count_);
    next_.assign(count_, -1);
    std::vector<int32_t> last(count_, -1);  // the last record seen so far, kept at the first
    for (size_t i = 0; i < count_; ++i) {
      auto [it, added] = first_.try_emplace(IdLine(game, i), static_cast<int32_t>(i));
      size_t head = static_cast<size_t>(it->second);
      if (!added) next_[static_cast<size_t>(last[head])] = static_cast<int32_t>(i);
      last[head] = static_cast<int32_t>(i);
    }
  }

  int32_t First(std::string_view id) const {
    auto it = first_.find(id);
    return it == first_.end() ? -1 : it->second;
  }
  int32_t Next(int32_t index) const { return next_[static_cast<size_t>(index)]; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  const GameState* owner_ = nullptr;  // a copy of the state shares the index, and rebuilds it
  const std::string* records_ = nullptr;
  size_t recordLines_ = 0;
  size_t count_ = 0;
  std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> first_;
  std::vector<int32_t> next_;
};

namespace {

ObjectIndex& IndexStorage(const GameState& game) {
  if (!game.ObjectIds) game.ObjectIds = std::make_shared<ObjectIndex>();
  return *game.ObjectIds;
}

// The index of `game`, built now when it does not describe the table as it stands.
ObjectIndex& IndexOf(const GameState& game) {
  ObjectIndex& index = IndexStorage(game);
  if (!index.Describes(game)) index.Build(game);
  return index;
}

// The records of `id` as the index lists them; false when one of them no longer bears the id.
bool CollectMatches(const GameState& game, const ObjectIndex& index, std::string_view id,
                    std::vector<size_t>& out) {
  out.clear();
  for (int32_t i = index.First(id); i >= 0; i = index.Next(i)) {
    if (IdLine(game, static_cast<size_t>(i)) != id) return false;
    out.push_back(static_cast<size_t>(i));
  }
  return true;
}

}  // namespace

std::optional<size_t> PropertyLine(std::string_view name) {
  if (name == "nom") return 1;
  if (name == "dsc") return 2;
  if (name == "loc") return kLocLine;
  if (name == "shp") return 4;
  if (name == "tag" || name == "tag1") return 5;
  if (name == "tag2") return 6;
  if (name == "tag3") return 7;
  return std::nullopt;
}

size_t ObjectCount(const GameState& game) { return game.Objs.size(); }

std::optional<size_t> FindObject(const GameState& game, std::string_view id) {
  ObjectIndex& index = IndexOf(game);
  int32_t first = index.First(id);
  if (first >= 0 && IdLine(game, static_cast<size_t>(first)) != id) {
    index.Build(game);
    first = index.First(id);
  }
  if (first < 0) return std::nullopt;
  return static_cast<size_t>(first);
}

std::vector<size_t> ObjectsWithId(const GameState& game, std::string_view id) {
  ObjectIndex& index = IndexOf(game);
  std::vector<size_t> matches;
  if (!CollectMatches(game, index, id, matches)) {
    index.Build(game);
    CollectMatches(game, index, id, matches);
  }
  return matches;
}

const std::string& ObjectId(const GameState& game, size_t index) { return IdLine(game, index); }

const std::string* ObjectProperty(const GameState& game, size_t index, std::string_view name) {
  std::optional<size_t> line = PropertyLine(name);
  if (!line || index >= RecordCount(game)) return nullptr;
  return &game.ObjectRecords[index * kRecordLines + *line];
}

bool SetObjectProperty(GameState& game, size_t index, std::string_view name, std::string value) {
  std::optional<size_t> line = PropertyLine(name);
  if (!line || index >= RecordCount(game)) return false;
  game.ObjectRecords[index * kRecordLines + *line] = std::move(value);
  return true;
}

std::vector<size_t> ObjectsAt(const GameState& game, std::string_view place) {
  std::vector<size_t> found;
  const size_t count = RecordCount(game);
  for (size_t i = 0; i < count; ++i)
    if (game.ObjectRecords[i * kRecordLines + kLocLine] == place) found.push_back(i);
  return found;
}

bool IsLocationPlaceholder(std::string_view place) {
  return place == "loc" || place == "@loc" || place == "@pos";
}

std::string ResolvePlace(const GameState& game, std::string place) {
  return IsLocationPlaceholder(place) ? game.CurrentLocation : place;
}

void RebuildObjectIndex(const GameState& game) { IndexStorage(game).Build(game); }

}  // namespace varneth
