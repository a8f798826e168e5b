#pragma once
#include <QLabel>

// The message of a box, and the box made to hold it whole. Every box of the
// game shows its message in a MessageLabel: the query box, the plain message
// boxes and the notices.

// Plain text that wraps at word boundaries and breaks a word longer than a
// line (a long path, say) wherever it must, so none of it runs past the
// label's sides. Its height for a width is the height its text takes there.
class MessageLabel : public QLabel {
    Q_OBJECT
public:
    explicit MessageLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The text's own width, up to a comfortable line, and its height there.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Makes `box` tall enough for the whole text of `message`, a label standing
// in the box itself: the label grows by what its text lacks, whatever stands
// below it moves down as much, and the box grows with it, as far as its
// screen allows, moving up where its foot would pass the screen's. Returns
// the pixels it grew.
int FitBoxToMessage(QWidget& box, MessageLabel& message);
