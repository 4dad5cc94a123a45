// The map page's widgets: MapJog in the scroll box Sbc1 and the marker Voce on it, showing the
// map state and passing the pointer on both to it.
#pragma once

#include <QObject>
#include <cstdint>

#include "engine/interpreter.h"
#include "present/map/map.h"
#include "present/widgets/main_window.h"

namespace varneth {

class MapView : public QObject, public MapWidgets {
 public:
  MapView(MainWindow& window, Interpreter& in);
  ~MapView() override;

  void MapChanged() override { Refresh(); }
  // The picture, the marker and the scroll positions as the map state holds them.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ScrollBarMoved();

  MainWindow& window_;
  Interpreter& in_;
  MapState& map_;
  Bitmap marker_;  // the marker with its transparent colour see-through
  uint64_t markerGeneration_ = ~uint64_t{0};
  bool applying_ = false;  // the bars are being set from the state, not by the player
};

}  // namespace varneth
