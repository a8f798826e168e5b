/*
 * Loads pictures and sound bytes embedded as Qt resources, by number or by name, and answers a
 * null image or empty bytes when none is found.
 */
#include "platform/resource_store.h"

#include <QFile>

namespace {
QByteArray ReadResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}
}  // namespace

QImage ResourcePicture(int number) {
    if (number <= 0) return {};
    return QImage(QString(":/bitmaps/%1.png").arg(number));
}

QByteArray ResourceSound(int number) {
    if (number <= 0) return {};
    QByteArray bytes = ReadResource(QString(":/sounds/%1.wav").arg(number));
    // A number without a WAVE file falls back to the MIDI tune of that number.
    if (bytes.isEmpty()) bytes = ReadResource(QString(":/music/%1.mid").arg(number));
    return bytes;
}

QImage DesignPicture(const QString& name) {
    // A slash would reach beyond the images folder.
    if (name.isEmpty() || name.contains('/')) return {};
    return QImage(QString(":/images/%1.png").arg(name));
}
