// The entry of the Qt platform tests: one QApplication for the event loop and the message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  // Nothing here needs a screen. Without a chosen platform the tests take the one that needs no
  // display, so they also run, and are listed at build time, on machines without one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // The player's own configuration goes to a folder of the test run, never the user's.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  return RUN_ALL_TESTS();
}
