// The translations of the program's own texts: every text marked in the sources has a finished
// translation, none is left for a text that is gone, and each keeps its placeholders and its
// mnemonic.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

struct Message {
  QString context;
  QString source;
  QString translation;
  QString type;  // "unfinished", "vanished", "obsolete" or "" for a finished one
};

std::vector<Message> ReadTs(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<Message> messages;
  QXmlStreamReader xml(&file);
  QString context;
  Message message;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (xml.name() == QLatin1String("message")) {
      message = Message{context, {}, {}, {}};
    } else if (xml.name() == QLatin1String("source")) {
      message.source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation")) {
      message.type = xml.attributes().value(QLatin1String("type")).toString();
      message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      messages.push_back(message);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return messages;
}

std::string Describe(const Message& m) {
  return (m.context + QLatin1String(": \"") + m.source.left(60) + QLatin1String("\" ") + m.type)
      .toStdString();
}

// A copy of the translations brought up to date with the marked texts of the sources now:
// lupdate marks a new text "unfinished" and a text no longer marked "vanished".
TEST(Translations, EveryMarkedTextHasAFinishedTranslationAndNoneIsLeftOver) {
  QTemporaryDir work;
  const QString ts = work.filePath(QStringLiteral("varneth_pt_BR.ts"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VARNETH_TS_FILE), ts));
  QProcess lupdate;
  lupdate.setWorkingDirectory(QStringLiteral(VARNETH_SOURCE_DIR));
  lupdate.start(QStringLiteral(VARNETH_LUPDATE),
                {QStringLiteral("-locations"), QStringLiteral("none"),
                 QStringLiteral("-extensions"), QStringLiteral("cpp,h"), QStringLiteral("apps"),
                 QStringLiteral("src"), QStringLiteral("-ts"), ts});
  ASSERT_TRUE(lupdate.waitForFinished(120'000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

  const std::vector<Message> messages = ReadTs(ts);
  EXPECT_FALSE(messages.empty());
  std::vector<std::string> wrong;
  for (const Message& m : messages)
    if (!m.type.isEmpty() || m.translation.isEmpty()) wrong.push_back(Describe(m));
  EXPECT_EQ(wrong, std::vector<std::string>{})
      << "refresh the translations (cmake --build build --target update_translations) and "
         "translate what is new";
}

// %1, %2... and the mnemonic's "&" of each source are in its translation: a message that lost a
// file name, or a button that lost its key.
TEST(Translations, KeepThePlaceholdersAndTheMnemonicOfTheirSource) {
  static const QRegularExpression placeholder(QStringLiteral("%[0-9n]"));
  static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
  auto all = [](const QString& text, const QRegularExpression& pattern) {
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) found << it.next().captured();
    found.sort();
    return found;
  };
  std::vector<std::string> wrong;
  for (const Message& m : ReadTs(QStringLiteral(VARNETH_TS_FILE))) {
    if (all(m.source, placeholder) != all(m.translation, placeholder) ||
        all(m.source, mnemonic).size() != all(m.translation, mnemonic).size())
      wrong.push_back(Describe(m) + " -> " + m.translation.left(60).toStdString());
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

}  // namespace
