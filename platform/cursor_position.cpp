/*
 * Reads the pointer from an installed source when one is set, else from QCursor::pos.
 */
#include "platform/cursor_position.h"

#include <QCursor>
#include <utility>

namespace {
std::function<QPoint()>& Source() {
    // Empty until something is installed.
    static std::function<QPoint()> source;
    return source;
}
}  // namespace

QPoint CursorPosition() {
    if (Source()) return Source()();
    return QCursor::pos();
}

void InstallCursorPosition(std::function<QPoint()> source) { Source() = std::move(source); }
