// The save-slot format: a slot folder with what it holds, the state files, the game's set-up and a
// thumbnail, written whole beside its place and swapped in, and read back with every name and size
// checked.
#include "player/slot_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include "platform/files.h"
#include "platform/qt/text_codec.h"
#include "present/screen/scene_setup_file.h"

namespace varneth {
namespace {

constexpr char kManifestName[] = "slot.txt";
constexpr char kThumbnailName[] = "thumbnail.png";
constexpr char kSetUpName[] = "setup";
// ReadSlotFolder needs the first manifest line to equal this exactly; ReadSlotSummary checks only
// that the manifest starts with it.
constexpr char kFirstLine[] = "varneth-slot 1";
// Bounds on what a slot read from disk may hold: far above any game's state, far below what
// would exhaust memory.
constexpr qint64 kMaxManifestBytes = 1 << 20;
// At most 256 MiB for each state file.
constexpr qint64 kMaxFileBytes = qint64{256} << 20;
// At most this many "file" lines are accepted in a manifest.
constexpr int kMaxFiles = 256;

// Percent-encoding keeps names with blanks or line ends as one word on a manifest line. Decoded
// reverses it.
QByteArray Encoded(const std::string& bytes) {
  return QByteArray::fromStdString(bytes).toPercentEncoding();
}
std::string Decoded(const QByteArray& text) {
  return QByteArray::fromPercentEncoding(text).toStdString();
}

// True only when the file opened, every byte was written and the flush succeeded. A short write
// counts as a failure.
bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size() && file.flush();
}

// The whole of a regular file no larger than `limit`; nothing otherwise.
std::optional<QByteArray> ReadBoundedFile(const QString& path, qint64 limit) {
  QFileInfo info(path);
  // Rejects links and anything that is not a regular file. The size is checked here and again
  // after reading.
  if (!info.isFile() || info.isSymLink() || info.size() > limit) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Reads one byte past the limit, so a file that grew after the size check is still caught.
  QByteArray bytes = file.read(limit + 1);
  if (bytes.size() > limit) return std::nullopt;
  return bytes;
}

// A slot cut short between its two renames is found under its old name.
QString ExistingSlotFolder(const QString& folder) {
  // Prefers the folder itself. If only "<folder>.old" exists, left behind when a write stopped
  // between its renames, that copy is used. Otherwise the given name is returned, and reading it
  // then fails as usual.
  if (QFileInfo(folder).isDir()) return folder;
  if (QFileInfo(folder + ".old").isDir()) return folder + ".old";
  return folder;
}

}  // namespace

// Works in this order: build "<folder>.new", move the current folder to ".old", rename ".new" into
// place, then delete ".old". A failure at any step removes the staging folder.
bool WriteSlotFolder(const QString& folder, const SlotContents& contents, const QImage& thumbnail) {
  const QString staging = folder + ".new", old = folder + ".old";
  // Clears a staging folder left over from an earlier failed write.
  QDir(staging).removeRecursively();
  if (!QDir().mkpath(staging + "/files")) return false;
  QByteArray manifest = QByteArray(kFirstLine) + "\n";
  manifest += "game " + Encoded(contents.gameName) + "\n";
  manifest += "date " + contents.date.toUTC().toString(Qt::ISODate).toLatin1() + "\n";
  manifest += "location " + Encoded(contents.snapshot.location) + "\n";
  bool ok = true;
  int index = 0;
  // Only files that have bytes get a numbered copy, and `index` counts only those. For example,
  // files A (bytes), B (none), C (bytes) are stored as "0", "-", "1".
  for (const SnapshotFile& file : contents.snapshot.files) {
    QByteArray stored = "-";
    if (file.bytes) {
      stored = QByteArray::number(index++);
      ok = ok && WriteWholeFile(staging + "/files/" + QString::fromLatin1(stored),
                                QByteArray::fromStdString(*file.bytes));
    }
    manifest += "file " + Encoded(file.name) + " " + stored + "\n";
  }
  // The set-up file is written only when it is non-empty; the reader then leaves setUp empty.
  if (!contents.setUp.empty())
    ok =
        ok && WriteWholeFile(staging + "/" + kSetUpName, QByteArray::fromStdString(contents.setUp));
  if (!thumbnail.isNull()) ok = ok && thumbnail.save(staging + "/" + kThumbnailName, "PNG");
  // The manifest last: a staging folder without one is no slot.
  ok = ok && WriteWholeFile(staging + "/" + kManifestName, manifest);
  if (!ok) {
    QDir(staging).removeRecursively();
    return false;
  }
  // Removes an ".old" folder left by an earlier write, so the rename below has a free name.
  QDir(old).removeRecursively();
  QDir parent = QFileInfo(folder).dir();
  const QString name = QFileInfo(folder).fileName();
  // Skipped when no slot exists yet. If moving the current slot aside fails, the current slot is
  // left untouched.
  if (QFileInfo(folder).isDir() && !parent.rename(name, name + ".old")) {
    QDir(staging).removeRecursively();
    return false;
  }
  // If the new folder cannot take the name, the moved-aside slot is renamed back.
  if (!parent.rename(name + ".new", name)) {
    parent.rename(name + ".old", name);
    QDir(staging).removeRecursively();
    return false;
  }
  QDir(old).removeRecursively();
  return true;
}

// Lines are split on single blanks. Lines of an unknown kind or with the wrong number of words are
// skipped, and a later game, date or location line overrides an earlier one.
std::optional<SlotContents> ReadSlotFolder(const QString& given) {
  const QString folder = ExistingSlotFolder(given);
  std::optional<QByteArray> manifest =
      ReadBoundedFile(folder + "/" + kManifestName, kMaxManifestBytes);
  if (!manifest) return std::nullopt;
  const QList<QByteArray> lines = manifest->split('\n');
  if (lines.isEmpty() || lines.front() != kFirstLine) return std::nullopt;
  SlotContents contents;
  for (const QByteArray& line : lines) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() == 2 && words[0] == "game") {
      contents.gameName = Decoded(words[1]);
    } else if (words.size() == 2 && words[0] == "date") {
      contents.date = QDateTime::fromString(QString::fromLatin1(words[1]), Qt::ISODate);
    } else if (words.size() == 2 && words[0] == "location") {
      contents.snapshot.location = Decoded(words[1]);
    } else if (words.size() == 3 && words[0] == "file") {
      // The count is checked before adding, so a manifest with more than kMaxFiles file lines
      // fails as a whole.
      if (contents.snapshot.files.size() >= static_cast<size_t>(kMaxFiles)) return std::nullopt;
      SnapshotFile file{Decoded(words[1]), nullptr};
      // A file name is checked after decoding: an empty name, or one that StaysInsideFolder
      // rejects, fails the whole slot.
      if (file.name.empty() || !StaysInsideFolder(file.name)) return std::nullopt;
      if (words[2] != "-") {
        bool number = false;
        int index = words[2].toInt(&number);
        // The stored word must parse as a non-negative int. Its bytes come from "files/<index>"
        // under the same size bound used when reading.
        if (!number || index < 0) return std::nullopt;
        std::optional<QByteArray> bytes =
            ReadBoundedFile(folder + "/files/" + QString::number(index), kMaxFileBytes);
        if (!bytes) return std::nullopt;
        file.bytes = std::make_shared<const std::string>(bytes->toStdString());
      }
      contents.snapshot.files.push_back(std::move(file));
    }
  }
  // A slot needs at least one file and a valid date; a game line and a location line are optional.
  if (contents.snapshot.files.empty() || !contents.date.isValid()) return std::nullopt;
  // A set-up that is missing or too large leaves the slot as an older player wrote it.
  if (std::optional<QByteArray> setUp =
          ReadBoundedFile(folder + "/" + kSetUpName, kMaxSceneSetUpBytes))
    contents.setUp = setUp->toStdString();
  return contents;
}

// Never fails: a missing or foreign manifest gives a summary whose `used` is false. Only the date
// and location lines are read.
SlotSummary ReadSlotSummary(const QString& given) {
  const QString folder = ExistingSlotFolder(given);
  SlotSummary summary;
  std::optional<QByteArray> manifest =
      ReadBoundedFile(folder + "/" + kManifestName, kMaxManifestBytes);
  if (!manifest || !manifest->startsWith(kFirstLine)) return summary;
  for (const QByteArray& line : manifest->split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 2) continue;
    if (words[0] == "date")
      summary.date = QDateTime::fromString(QString::fromLatin1(words[1]), Qt::ISODate);
    // The decoded location bytes are converted from code page 1252 for display.
    if (words[0] == "location") summary.location = FromCp1252(Decoded(words[1]));
  }
  summary.used = summary.date.isValid();
  // A missing or unreadable thumbnail leaves a null image while the slot still counts as used.
  if (summary.used) summary.thumbnail.load(folder + "/" + kThumbnailName, "PNG");
  return summary;
}

}  // namespace varneth
