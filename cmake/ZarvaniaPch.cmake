# Precompiled headers: the standard, Qt and GoogleTest headers are parsed
# once per set instead of once per source file.
#
# zarvania_precompile(<target> <set>)
# The first target of a set builds its headers; every later target of the set
# reuses that build (REUSE_FROM), which is sound only while their compile
# flags are the same: the targets of a set are the libraries or test programs
# of one kind, which share their flags. -Winvalid-pch reports a target whose
# flags drifted apart. STD and TEST hold standard headers (and GoogleTest)
# only, so rules/ and computer/ stay free of Qt.
option(ZARVANIA_PCH "Precompile the standard, Qt and GoogleTest headers" ON)

set(ZARVANIA_PCH_STD
  <algorithm> <array> <cmath> <cstddef> <cstdint> <filesystem> <fstream>
  <functional> <memory> <span> <string> <string_view> <vector>)
set(ZARVANIA_PCH_QT ${ZARVANIA_PCH_STD}
  <QApplication> <QCloseEvent> <QEventLoop> <QFrame> <QImage> <QLabel>
  <QLineEdit> <QListWidget> <QMouseEvent> <QPainter> <QPixmap>
  <QPlainTextEdit> <QPointer> <QPushButton> <QScrollBar> <QString> <QTimer>
  <QWidget>)
set(ZARVANIA_PCH_TEST ${ZARVANIA_PCH_STD} <gtest/gtest.h>)
set(ZARVANIA_PCH_QT_TEST ${ZARVANIA_PCH_QT} <gtest/gtest.h> <QTest>)

function(zarvania_precompile target set)
  if(NOT ZARVANIA_PCH)
    return()
  endif()
  if(NOT DEFINED ZARVANIA_PCH_${set})
    message(FATAL_ERROR "zarvania_precompile(${target}): no header set ${set}")
  endif()
  target_compile_options(${target} PRIVATE -Winvalid-pch)
  get_property(owner GLOBAL PROPERTY ZARVANIA_PCH_OWNER_${set})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ZARVANIA_PCH_${set}})
    set_property(GLOBAL PROPERTY ZARVANIA_PCH_OWNER_${set} ${target})
  endif()
endfunction()
