#pragma once
#include <QWidget>

// The world map window: the program's main window.
class ContMap : public QWidget {
    Q_OBJECT
public:
    explicit ContMap(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};
