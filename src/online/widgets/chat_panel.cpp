// The chat panel Chat inside floating window 1: the player list Parts, the history Texto and the
// typing field Frase.
#include "online/widgets/chat_panel.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "graphics/contrast.h"
#include "platform/qt/text_codec.h"
#include "present/widgets/game_view.h"

namespace varneth {
namespace {

// Frase's font until the first layout: Courier New at 16 pixels.
const FontSpec kTypingDesignFont{"Courier New", 12, kOpaqueBlack};

QColor WidgetColor(uint32_t argb) { return QColor(static_cast<QRgb>(argb)); }

int Side(int32_t side) { return std::clamp(side, 0, kMaxGameSide); }

}  // namespace

ChatPanel::ChatPanel(Interpreter& in, QWidget* parent) : QWidget(parent), in_(in) {
  setObjectName("Chat");
  setAutoFillBackground(true);
  parts_ = new QListWidget(this);
  parts_->setObjectName("Parts");
  parts_->setUniformItemSizes(true);
  parts_->setFrameShape(QFrame::NoFrame);
  texto_ = new QTextEdit(this);
  texto_->setObjectName("Texto");
  texto_->setReadOnly(true);
  texto_->setAcceptRichText(false);
  texto_->setFrameShape(QFrame::NoFrame);
  texto_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  frase_ = new QPlainTextEdit(this);
  frase_->setObjectName("Frase");
  frase_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  frase_->setFont(WidgetFont(kTypingDesignFont));
  frase_->installEventFilter(this);
  texto_->installEventFilter(this);
  texto_->viewport()->installEventFilter(this);
  hide();
  SetChatView(in_, this);
  ChatLaidOut();
  PlayersChanged();
  HistoryChanged();
}

ChatPanel::~ChatPanel() {
  if (ChatOf(in_).view == this) SetChatView(in_, nullptr);
}

void ChatPanel::ChatLaidOut() {
  const ChatWindow& c = ChatOf(in_);
  const online::ChatLayout& l = c.layout;
  const ChatLooks& looks = c.looks;
  setGeometry(l.left, l.top, Side(l.width), Side(l.height));
  SetBackground(this, looks.backColor);
  parts_->setGeometry(0, 0, Side(l.partsWidth), Side(l.partsHeight));
  texto_->setGeometry(l.textoLeft, 0, Side(l.textoWidth), Side(l.textoHeight));
  frase_->setGeometry(0, l.fraseTop, Side(l.fraseWidth), Side(l.fraseHeight));
  for (QWidget* part : {static_cast<QWidget*>(parts_), static_cast<QWidget*>(texto_)}) {
    part->setFont(WidgetFont(looks.font));
    SetTextColor(part, ReadableOn(looks.font.color, looks.backColor));
    SetBackground(part, looks.backColor);
  }
  // Every item of Parts is as high as the text size + 8.
  for (int i = 0; i < parts_->count(); ++i)
    parts_->item(i)->setSizeHint(QSize(0, Side(looks.itemHeight)));
  if (c.laidOut) {
    frase_->setFont(WidgetFont(looks.typingFont));
    SetTextColor(frase_, looks.typingFont.color);
    SetBackground(frase_, looks.typingBack);
    frase_->setFrameShape(looks.typingBorder ? QFrame::Box : QFrame::NoFrame);
  }
  raise();
}

void ChatPanel::ChatShownChanged() {
  setVisible(ChatOf(in_).shown);
  if (isVisible()) raise();
}

void ChatPanel::FocusPlayers() { parts_->setFocus(); }

void ChatPanel::PlayersChanged() {
  const ChatWindow& c = ChatOf(in_);
  parts_->clear();
  if (!c.chat) return;
  for (const std::string& player : c.chat->Players()) {
    auto* item = new QListWidgetItem(FromCp1252(player), parts_);
    item->setSizeHint(QSize(0, Side(c.looks.itemHeight)));
  }
}

void ChatPanel::HistoryChanged() {
  const ChatWindow& c = ChatOf(in_);
  if (!c.chat || c.chat->History().empty()) {
    texto_->clear();
    shown_ = 0;
    return;
  }
  const std::deque<online::ChatLine>& history = c.chat->History();
  QTextCursor cursor(texto_->document());
  // Nothing shown is still in the history (it was cleared, or more lines came than it keeps):
  // the history is shown afresh.
  if (shown_ == 0 || history.front().serial > lastShown_) {
    texto_->clear();
    shown_ = 0;
  } else {
    // The oldest lines that the history dropped leave the top of Texto.
    size_t dropped = static_cast<size_t>(history.front().serial - firstShown_);
    if (dropped > 0) {
      cursor.movePosition(QTextCursor::Start);
      cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor,
                          static_cast<int>(dropped));
      cursor.removeSelectedText();
      shown_ -= dropped;
    }
  }
  cursor.movePosition(QTextCursor::End);
  // The game's colours, made readable on the chat's ground where they are too faint on it.
  const uint32_t ground = c.looks.backColor;
  const QColor plain = WidgetColor(ReadableOn(c.looks.font.color, ground));
  for (const online::ChatLine& line : history) {
    if (shown_ > 0 && line.serial <= lastShown_) continue;
    if (shown_ > 0) cursor.insertBlock();
    QTextCharFormat format;
    format.setFontWeight(line.bold ? QFont::Bold : QFont::Normal);
    format.setForeground(line.color ? WidgetColor(ReadableOn(*line.color, ground)) : plain);
    // Lines from the service are text, never markup: another player's tags show as typed.
    cursor.insertText(FromCp1252(line.text), format);
    ++shown_;
  }
  firstShown_ = history.front().serial;
  lastShown_ = history.back().serial;
}

void ChatPanel::ScrollHistoryToEnd() {
  texto_->verticalScrollBar()->setValue(texto_->verticalScrollBar()->maximum());
}

void ChatPanel::SendTyped() {
  if (SendChatText(in_, ToCp1252(frase_->toPlainText()))) frase_->clear();
}

bool ChatPanel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == frase_ && type == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    SendTyped();
    return true;  // the Enter never becomes a line break
  }
  // A press or a key in the history goes on to the typing field.
  if ((watched == texto_ && type == QEvent::KeyPress) ||
      (watched == texto_->viewport() && type == QEvent::MouseButtonPress)) {
    frase_->setFocus();
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace varneth
