// The chat panel Chat inside floating window 1: the player list Parts, the history Texto and the
// typing field Frase.
#pragma once

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <cstdint>

#include "engine/interpreter.h"
#include "online/chat_window.h"

namespace varneth {

class ChatPanel : public QWidget, public ChatWindowView {
 public:
  ChatPanel(Interpreter& in, QWidget* parent);
  ~ChatPanel() override;

  QListWidget* Parts() { return parts_; }
  QTextEdit* Texto() { return texto_; }
  QPlainTextEdit* Frase() { return frase_; }

  void ChatLaidOut() override;
  void ChatShownChanged() override;
  void FocusPlayers() override;
  void PlayersChanged() override;
  void HistoryChanged() override;
  void ScrollHistoryToEnd() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Enter in Frase: its whole text goes to the chat, and the field is emptied once it is sent.
  void SendTyped();

  Interpreter& in_;
  QListWidget* parts_;
  QTextEdit* texto_;
  QPlainTextEdit* frase_;
  // The history lines that Texto shows: serials firstShown_ to lastShown_, none while shown_ is 0.
  uint64_t firstShown_ = 0, lastShown_ = 0;
  size_t shown_ = 0;
};

}  // namespace varneth
