#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Reads printed PDF files back with poppler's pdftotext and pdfinfo.
namespace PdfText {

inline QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page (1-based), or of all pages when `page` is 0, laid out as printed.
// Ligatures that the fonts print (as "ff") come back as their letters.
inline QString text(const QString& pdf, int page = 0) {
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"),
                          QStringLiteral("UTF-8")};
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    }
    arguments << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments).normalized(QString::NormalizationForm_KC);
}

// The non-empty lines of a page, with the blanks at both ends removed.
inline QStringList lines(const QString& pdf, int page = 0) {
    QStringList found;
    for (const QString& line : text(pdf, page).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && trimmed != QStringLiteral("\f")) found << trimmed;
    }
    return found;
}

struct Info {
    int pages = 0;
    QSizeF pageSize;  // points
    QString raw;
};

inline Info info(const QString& pdf) {
    Info result;
    result.raw = run(QStringLiteral("pdfinfo"), {pdf});
    const auto pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(result.raw);
    if (pages.hasMatch()) result.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption)
                          .match(result.raw);
    if (size.hasMatch())
        result.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return result;
}

// A4 in points, portrait.
inline const QSizeF kA4Portrait(595.276, 841.89);

inline bool sameSize(QSizeF a, QSizeF b) {
    return qAbs(a.width() - b.width()) < 0.5 && qAbs(a.height() - b.height()) < 0.5;
}

}  // namespace PdfText
