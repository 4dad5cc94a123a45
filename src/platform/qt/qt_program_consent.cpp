// The player's question before a game runs a program or opens something with one.
#include "platform/qt/qt_program_consent.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/qt_event_loop.h"
#include "platform/terminal_text.h"

namespace varneth {
namespace {

// Names and arguments come from the game: shown as plain text, control bytes escaped.
QString Shown(const std::string& bytes) {
  const std::u32string characters = MessageCharacters(bytes);
  return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
}

}  // namespace

Consent QtConsentAsker::Ask(const ProgramRequest& request) {
  // The box's exec() runs a nested event loop. Without this hold, the game's timers would go on
  // ticking into the game while the question is still open.
  TimerHold hold;
  QMessageBox box(parent_);
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.setTextFormat(Qt::PlainText);
  const bool run = request.kind == ProgramRequest::Kind::kRun;
  box.setText(run ? tr("The game wants to run a program on this computer.")
                  : tr("The game wants to open a file or an address with its program."));
  QString what = Shown(request.program);
  // Arguments follow the program after one space, and only when there are any. For example,
  // "notes.txt" with no parameters shows as "notes.txt", with no trailing space.
  if (!request.parameters.empty()) what += QLatin1Char(' ') + Shown(request.parameters);
  box.setInformativeText(
      (run ? tr("Program and arguments:") : tr("File or address and arguments:")) +
      QStringLiteral("\n\n") + what + QStringLiteral("\n\n") +
      tr("A program can do anything you can do on this computer. Allow it only if you trust "
         "this game and where its files came from."));
  // Both allow buttons have AcceptRole, so the answer is told apart by comparing the clicked
  // button's pointer, not by its role.
  QPushButton* once = box.addButton(tr("Allow once"), QMessageBox::AcceptRole);
  once->setObjectName(QStringLiteral("allowOnce"));
  QPushButton* always = box.addButton(tr("Always for this game"), QMessageBox::AcceptRole);
  always->setObjectName(QStringLiteral("allowAlways"));
  QPushButton* deny = box.addButton(tr("Deny"), QMessageBox::RejectRole);
  deny->setObjectName(QStringLiteral("deny"));
  box.setDefaultButton(deny);
  box.setEscapeButton(deny);
  box.exec();
  // Any outcome other than the two allow buttons ends in kDeny at the last return, including a
  // null clicked button.
  if (box.clickedButton() == once) return Consent::kAllowOnce;
  if (box.clickedButton() == always) return Consent::kAlwaysForGame;
  return Consent::kDeny;
}

}  // namespace varneth
