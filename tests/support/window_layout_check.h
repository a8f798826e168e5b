#pragma once
// Reads a shown window as a player sees it: every label, button, check box
// and option button must show its whole text inside itself and inside what
// holds it, and nothing may lie over a text unless the window means it to.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/picture_box.h"
#include "platform/push_button.h"

// Two controls of a window that may lie over each other: the upper one, or
// what holds it, named Upper, over the one named Lower ("*" any control), in
// face Face ("*" every face).
struct MeantOverlap {
    QString Face;
    QString Upper;
    QString Lower;
};

class WindowLayoutCheck {
public:
    // Checks `window` as it is shown now; each fault is one line naming the
    // window, its face and the controls.
    void Check(QWidget& window, const QString& face, const std::vector<MeantOverlap>& meant = {}) {
        Window = &window;
        Where = window.objectName() + " [" + face + "]";
        Items.clear();
        Collect(window);
        Shown = window.grab().toImage();
        Covered.clear();
        for (const Item& item : Items) CheckFit(item);
        for (std::size_t a = 0; a < Items.size(); ++a) {
            for (std::size_t b = 0; b < Items.size(); ++b) {
                if (a == b) continue;
                CheckCover(Items[a], Items[b], face, meant);
            }
        }
        for (const Item& item : Items)
            if (!Covered.contains(item.Widget)) CheckContrast(item);
    }

    QStringList Faults;

private:
    struct Item {
        QWidget* Widget = nullptr;
        QString Text;  // shown text, "" for a control that only covers
        QRect Need;  // where the text is drawn, window coordinates
        QRect Room;  // where it may be drawn: inside the control
        QRect Whole;  // the control, window coordinates
        QRect Seen;  // the part of the control its holders let show
        bool Opaque = false;  // paints over what lies under it
    };

    static QString Named(const QWidget* w) {
        QString name = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
        return name;
    }

    QRect ToWindow(const QWidget* w, const QRect& r) const {
        return QRect(w->mapTo(Window, r.topLeft()), r.size());
    }

    QRect SeenPart(const QWidget* w) const {
        QRect seen = ToWindow(w, w->rect());
        for (const QWidget* holder = w->parentWidget(); holder && holder != Window; holder = holder->parentWidget())
            seen &= ToWindow(holder, holder->rect());
        return seen & Window->rect();
    }

    static QString Plain(QString text) {
        // "&&" shows one "&"; a single "&" marks the access key and is not shown.
        text.replace("&&", QChar(0xE000));
        text.remove('&');
        text.replace(QChar(0xE000), "&");
        return text;
    }

    void Collect(QWidget& holder) {
        for (QObject* child : holder.children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || !w->isVisibleTo(Window) || w->width() <= 0 || w->height() <= 0) continue;
            AddItem(w);
            // Scroll areas and combo boxes draw their own insides.
            if (!qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QComboBox*>(w)) Collect(*w);
        }
    }

    void AddItem(QWidget* w) {
        Item item;
        item.Widget = w;
        item.Whole = ToWindow(w, w->rect());
        item.Seen = SeenPart(w);
        // Parked outside the window (focus holders and the like): never seen.
        if (item.Seen.isEmpty()) return;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const bool picture = !label->pixmap().isNull();
            if (!label->text().isEmpty() && !picture) {
                const QFontMetrics fm(label->font());
                QRect room = label->contentsRect();
                const int m = label->margin();
                room.adjust(m, m, -m, -m);
                int flags = static_cast<int>(label->alignment());
                if (label->wordWrap()) flags |= Qt::TextWordWrap;
                QString text = label->text();
                if (label->buddy()) text = Plain(text);
                // An empty line still takes a line.
                QRect need = fm.boundingRect(room, flags, text);
                if (label->inherits("MessageLabel")) {
                    // A box's message: a word too long for a line is broken.
                    QTextDocument laidOut;
                    laidOut.setDefaultFont(label->font());
                    laidOut.setDocumentMargin(0);
                    QTextOption option(label->alignment() & Qt::AlignHorizontal_Mask);
                    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    laidOut.setDefaultTextOption(option);
                    laidOut.setPlainText(text);
                    laidOut.setTextWidth(room.width());
                    need = QRect(room.topLeft(), QSize(static_cast<int>(std::ceil(laidOut.idealWidth())),
                                                       static_cast<int>(std::ceil(laidOut.size().height()))));
                }
                item.Text = text;
                item.Need = ToWindow(label, need);
                item.Room = ToWindow(label, room);
            }
            item.Opaque = picture || label->autoFillBackground();
            if (item.Text.isEmpty() && !item.Opaque) return;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const QFontMetrics fm(button->font());
            const QString text = Plain(button->text());
            QRect room;
            int spacing = 0;
            if (qobject_cast<QCheckBox*>(button)) {
                room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
            } else if (qobject_cast<QRadioButton*>(button)) {
                room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
            } else {
                room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                if (!option.icon.isNull() && !text.isEmpty()) spacing = 4;
            }
            QRect textBox = text.isEmpty() ? QRect() : fm.boundingRect(QRect(), Qt::AlignCenter, text);
            const int iconWidth = option.icon.isNull() ? 0 : option.iconSize.width();
            const int iconHeight = option.icon.isNull() ? 0 : option.iconSize.height();
            QSize size(textBox.width() + spacing + iconWidth, std::max(textBox.height(), iconHeight));
            // Our push buttons put a picture above a caption too wide beside
            // it, and wrap a caption alone too wide for one line.
            if (qobject_cast<PushButton*>(button) && !text.isEmpty() && size.width() > room.width()) {
                if (option.icon.isNull()) {
                    textBox = fm.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                                              button->text());
                    size = textBox.size();
                } else {
                    size = QSize(std::max(iconWidth, textBox.width()), iconHeight + spacing + textBox.height());
                }
            }
            if (!text.isEmpty()) {
                item.Text = text;
                // Check boxes and option buttons draw their text from the left of their room.
                const bool left = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
                const QRect need = QStyle::alignedRect(button->layoutDirection(),
                                                       left ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter,
                                                       size, room);
                item.Need = ToWindow(button, need);
                item.Room = ToWindow(button, room);
            }
            if (text.isEmpty() && option.icon.isNull() && qobject_cast<QPushButton*>(button))
                Fault(Named(button) + " shows neither a caption nor a picture");
            item.Opaque = true;
        } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.textAlignment = group->alignment();
            const QRect room = group->rect();
            const QRect label =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            const QFontMetrics fm(group->font());
            item.Text = Plain(group->title());
            item.Need = ToWindow(group, QRect(label.topLeft(), fm.boundingRect(item.Text).size()));
            item.Room = ToWindow(group, room);
            item.Opaque = group->autoFillBackground();
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QComboBox*>(w) ||
                   qobject_cast<QAbstractSlider*>(w) || qobject_cast<PictureBox*>(w) || w->autoFillBackground()) {
            item.Opaque = true;
        } else {
            return;
        }
        Items.push_back(item);
    }

    void Fault(const QString& what) { Faults << Where + ": " + what; }

    void CheckFit(const Item& item) {
        if (item.Text.isEmpty()) return;
        const QString name = Named(item.Widget) + " \"" + QString(item.Text).replace('\n', "\\n") + "\"";
        if (!item.Room.contains(item.Need)) {
            Fault(name + " needs " + QString::number(item.Need.width()) + "x" + QString::number(item.Need.height()) +
                  " px but has " + QString::number(item.Room.width()) + "x" + QString::number(item.Room.height()));
        } else if (!item.Seen.contains(item.Need)) {
            Fault(name + " is cut off by what holds it");
        }
    }

    static double Luminance(const QColor& c) {
        const auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    }

    // A text a player reads on the window's own background: its colour
    // stands out from the colour most of its area shows, at least 3 to 1.
    // Disabled controls are meant to be faint; push buttons draw their own
    // faces.
    void CheckContrast(const Item& item) {
        if (item.Text.isEmpty() || !item.Widget->isEnabled() || qobject_cast<QPushButton*>(item.Widget)) return;
        const QRect area = item.Need & item.Seen & Shown.rect();
        if (area.isEmpty()) return;
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) ++counts[Shown.pixel(x, y) & 0xFFFFFF];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const QColor back(most->first);
        const QColor fore = item.Widget->palette().color(item.Widget->foregroundRole());
        const double light = std::max(Luminance(back), Luminance(fore));
        const double dark = std::min(Luminance(back), Luminance(fore));
        const double ratio = (light + 0.05) / (dark + 0.05);
        if (ratio < 3.0)
            Fault(Named(item.Widget) + " \"" + QString(item.Text).replace('\n', "\\n") + "\" in " + fore.name() + " on " +
                  back.name() + " is hard to read (contrast " + QString::number(ratio, 'f', 1) + ")");
    }

    // True when `upper` is drawn after (over) `lower`: under their nearest
    // common holder, upper's branch comes later in the stacking order.
    static bool Above(const QWidget* upper, const QWidget* lower) {
        std::vector<const QWidget*> upperPath;
        for (const QWidget* w = upper; w; w = w->parentWidget()) upperPath.push_back(w);
        const QWidget* lowerBranch = nullptr;
        for (const QWidget* w = lower; w; lowerBranch = w, w = w->parentWidget()) {
            const auto at = std::find(upperPath.begin(), upperPath.end(), w);
            if (at == upperPath.end()) continue;
            if (at == upperPath.begin() || !lowerBranch) return false;  // one holds the other
            const QObjectList& order = w->children();
            return order.indexOf(const_cast<QWidget*>(*(at - 1))) > order.indexOf(const_cast<QWidget*>(lowerBranch));
        }
        return false;
    }

    static bool Holds(const QWidget* holder, const QWidget* w) { return holder->isAncestorOf(w); }

    bool NamedOrHeld(const QWidget* w, const QString& name) const {
        for (; w && w != Window; w = w->parentWidget())
            if (w->objectName() == name) return true;
        return false;
    }

    void CheckCover(const Item& upper, const Item& lower, const QString& face, const std::vector<MeantOverlap>& meant) {
        if (lower.Text.isEmpty()) return;
        if (Holds(upper.Widget, lower.Widget) || Holds(lower.Widget, upper.Widget)) return;
        // Two texts side by side: each covers the other where their texts
        // or controls meet; anything else covers only from above.
        const QRect upperArea = upper.Text.isEmpty() || qobject_cast<QLabel*>(upper.Widget) == nullptr ? upper.Seen
                                                                                                      : upper.Need & upper.Seen;
        const bool bothTexts = !upper.Text.isEmpty();
        if (!bothTexts && !(upper.Opaque && Above(upper.Widget, lower.Widget))) return;
        if (bothTexts && !Above(upper.Widget, lower.Widget)) return;  // one report a pair
        if (!upperArea.intersects(lower.Need & lower.Seen)) return;
        Covered.insert(lower.Widget);
        for (const MeantOverlap& m : meant) {
            if (m.Face != "*" && m.Face != face) continue;
            if (NamedOrHeld(upper.Widget, m.Upper) && (m.Lower == "*" || lower.Widget->objectName() == m.Lower)) return;
            if (bothTexts && NamedOrHeld(lower.Widget, m.Upper) &&
                (m.Lower == "*" || upper.Widget->objectName() == m.Lower))
                return;
        }
        Fault(Named(upper.Widget) + (upper.Text.isEmpty() ? "" : " \"" + upper.Text + "\"") + " lies over " +
              Named(lower.Widget) + " \"" + QString(lower.Text).replace('\n', "\\n") + "\"");
    }

    QWidget* Window = nullptr;
    QImage Shown;
    QSet<const QWidget*> Covered;  // texts something else lies over
    QString Where;
    std::vector<Item> Items;
};
