#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// What the report layer hands to a printer: pages of boxes, lines and one-line texts, every
// place in millimetres from the top left corner of the printable area.

enum class PageOrientation { Portrait, Landscape };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center };

struct PageSetup {
    QSizeF paper{210, 297};  // portrait width and height, mm
    PageOrientation orientation = PageOrientation::Portrait;
    double margin = 10;  // mm, on every side

    QSizeF oriented() const {
        return orientation == PageOrientation::Portrait ? paper : paper.transposed();
    }
    QSizeF printable() const { return oriented() - QSizeF(2 * margin, 2 * margin); }
};

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool fixedPitch = false;  // falls back on any fixed-pitch font where the family is missing
    QString color = QStringLiteral("black");  // a colour name, e.g. "white"
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
};

struct PreparedItem {
    enum class Kind { Box, Line, Text, Polyline };
    Kind kind = Kind::Box;
    QString objectName;  // the template object it comes from
    QRectF rect;         // a line runs down the left edge of its rect
    QString fill;        // colour name; empty: none
    bool outline = false;
    TextStyle style;
    QString text;           // one line, never wrapped; cut at the rect's right edge when painted
    QList<QPointF> points;  // a polyline's corners, in the colour of its style
    double lineWidth = 0;   // mm; 0 for a polyline as thin as an outline
};

// The lines of one text object that fall on a page, one under the other. They stay one entry
// holding the object's list of lines (shared, not copied) instead of an item per line, so that
// a list of a million lines costs its lines and no more. Empty lines take their place and are
// not painted.
struct PreparedLines {
    QString objectName;
    TextStyle style;
    QStringList lines;  // every line of the object
    qsizetype first = 0;
    qsizetype count = 0;  // lines[first, first + count) are on this page
    QRectF objectRect;    // the object's place in its band: lines[k] stands k pitches down
    double pitch = 0;
    double shift = 0;  // from the band's place to the page's

    // The text item of lines[first + i], as painted.
    PreparedItem item(qsizetype i) const {
        PreparedItem text;
        text.kind = PreparedItem::Kind::Text;
        text.objectName = objectName;
        const qsizetype k = first + i;
        text.rect = QRectF(objectRect.left(), objectRect.top() + static_cast<double>(k) * pitch,
                           objectRect.width(), pitch)
                        .translated(0, shift);
        text.style = style;
        text.text = lines[first + i];
        return text;
    }
};

struct PreparedPage {
    QList<PreparedItem> items;        // painted first, in order
    QList<PreparedLines> lineBlocks;  // painted over them, in order

    // Every item of the page in the order of painting, the line blocks taken line by line.
    QList<PreparedItem> allItems() const {
        QList<PreparedItem> all = items;
        for (const PreparedLines& block : lineBlocks) {
            for (qsizetype i = 0; i < block.count; ++i) {
                if (!block.lines[block.first + i].isEmpty()) all.append(block.item(i));
            }
        }
        return all;
    }

    // The texts of one object on this page, top to bottom.
    QStringList texts(const QString& objectName) const {
        QStringList found;
        for (const PreparedItem& item : items) {
            if (item.kind == PreparedItem::Kind::Text && item.objectName == objectName) {
                found << item.text;
            }
        }
        for (const PreparedLines& block : lineBlocks) {
            if (block.objectName != objectName) continue;
            for (qsizetype i = block.first; i < block.first + block.count; ++i) {
                if (!block.lines[i].isEmpty()) found << block.lines[i];
            }
        }
        return found;
    }
};

struct PreparedReport {
    QString name;
    PageSetup page;
    QList<PreparedPage> pages;
};
