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

struct PreparedPage {
    QList<PreparedItem> items;

    // The texts of one object on this page, top to bottom.
    QStringList texts(const QString& objectName) const {
        QStringList found;
        for (const PreparedItem& item : items) {
            if (item.kind == PreparedItem::Kind::Text && item.objectName == objectName) {
                found << item.text;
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
