// The least a Qt program does to start: one window painting a 784 × 416
// picture decoded from the PNG file named on the command line. A click on it
// opens a second such window, decoding the picture again. bench_start_up
// times it beside the game.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <memory>

#include "bench/shown_windows.h"

namespace {
class FirstWindow : public MinimalPicture {
public:
    FirstWindow(const QString& file) : MinimalPicture(QImage(file)), File(file) { setObjectName("First"); }

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (Second) return;
        Second = std::make_unique<MinimalPicture>(QImage(File));
        Second->setObjectName("Next");
        Second->show();
    }

private:
    QString File;
    std::unique_ptr<MinimalPicture> Second;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    FirstWindow window(QString::fromLocal8Bit(argv[1]));
    window.show();
    return QApplication::exec();
}
