# Each target can compile the headers its sources include most once, into a precompiled header that every
# source of the target is compiled with. Off by default: measured with GCC 12 at -O2 -g, loading the
# header cost the interface's sources more than parsing their own includes (about a fifth more CPU time),
# and the tests' sources gained little; most of the time goes to optimising and to debug information.
# A build that needs every include written out (the sanitizer build) leaves it off in any case.
option(CORVEL_PRECOMPILED_HEADERS "Compile the most included headers once per target" OFF)

set(CORVEL_CORE_HEADERS
  <algorithm> <chrono> <cmath> <cstdint> <expected> <functional> <map> <memory> <mutex> <optional> <vector>
  <QByteArray> <QDir> <QFile> <QImage> <QObject> <QString> <QStringList> <QUrl>
  <nlohmann/json.hpp>)
set(CORVEL_UI_HEADERS ${CORVEL_CORE_HEADERS}
  <QColor> <QEvent> <QHBoxLayout> <QLabel> <QPainter> <QPainterPath> <QPointer> <QPushButton>
  <QVBoxLayout> <QVariantAnimation> <QWidget>)
set(CORVEL_TEST_HEADERS ${CORVEL_UI_HEADERS} <QTemporaryDir> <QTest> <gtest/gtest.h>)

function(corvel_precompiled_headers target)
  if(CORVEL_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
