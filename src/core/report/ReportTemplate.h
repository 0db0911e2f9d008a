#pragma once

#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "core/report/PreparedReport.h"

class Progress;

// A report template held as data: a page, objects fixed on the page, and bands laid out one
// under the other. Places are in millimetres; heights set at print time come in the engine's
// unit, 1/96 inch.

namespace ReportUnits {
inline constexpr double kMmPerUnit = 25.4 / 96.0;
inline constexpr double toMm(double units) {
    return units * kMmPerUnit;
}
inline constexpr double toUnits(double mm) {
    return mm / kMmPerUnit;
}
}  // namespace ReportUnits

struct ReportObject {
    enum class Kind { Text, Box, VerticalLine };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;   // mm, from the top left of its band (or of the printable area)
    QString fill;  // colour name; empty: none
    bool outline = false;
    TextStyle style;
    double linePitch = 0;  // mm between the lines of a text of several lines; 0: from the font
    bool evaluatesDate = false;  // "[DATE]" becomes the date of printing; nothing else is evaluated
    QStringList lines;

    void setText(const QString& text);
    QString text() const { return lines.join(QLatin1Char('\n')); }
    void clearLines() { lines.clear(); }
    void addLine(const QString& line) { lines.append(line); }
    // Every line at once: shares the list, so a long one is not copied line by line.
    void setLines(const QStringList& all) { lines = all; }

    // Height in engine units.
    void setHeight(double units) { rect.setHeight(ReportUnits::toMm(units)); }
    double height() const { return ReportUnits::toUnits(rect.height()); }

    // Distance between two lines, and how many whole lines the object's height shows.
    double pitch() const;
    int visibleLineCount() const;
};

struct ReportBand {
    QString name;
    double heightMm = 0;
    bool canBreak = false;
    QList<ReportObject> objects;

    void setHeight(double units) { heightMm = ReportUnits::toMm(units); }
    double height() const { return ReportUnits::toUnits(heightMm); }
};

class ReportTemplate {
public:
    QString name;
    PageSetup page;
    QList<ReportObject> pageObjects;  // fixed places on every page
    QList<ReportBand> bands;          // each printed once, in this order

    // Null when no object or band bears the name.
    ReportObject* findObject(const QString& objectName);
    ReportBand* findBand(const QString& bandName);

    // Lays out the pages anew, discarding those prepared before; `today` fills "[DATE]".
    const PreparedReport& prepare(const QDate& today);
    // The same, telling `progress` of each page made. False when the user cancelled: no pages
    // are left then.
    bool prepare(const QDate& today, Progress& progress);
    const PreparedReport& prepared() const { return m_prepared; }

private:
    bool layOut(const QDate& today, Progress* progress);

    PreparedReport m_prepared;
};
