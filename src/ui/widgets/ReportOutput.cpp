/*
 * Draws prepared reports, whose measures are in millimetres, on a paged device, and writes them to
 * PDF files. A report is first prepared for today's date; then prepareAndPrint hands it to the
 * environment's printer, while writePdf paints it through a device that remembers write failures.
 * Painting goes from paint, which turns the pages, to paintPage, which works out the scale, and on
 * to paintItem, which draws one box, line, polyline or text.
 */
#include "ui/widgets/ReportOutput.h"

#include <QColor>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <optional>

#include "core/export/ExportFile.h"
#include "core/export/FileExport.h"
#include "core/report/ReportTemplate.h"
#include "core/report/TextCut.h"
#include "ui/widgets/Environment.h"

namespace ReportOutput {

namespace {

Qt::Alignment alignment(const TextStyle& style) {
    Qt::Alignment a;
    switch (style.hAlign) {
        case HAlign::Left:
            a = Qt::AlignLeft;
            break;
        case HAlign::Center:
            a = Qt::AlignHCenter;
            break;
        case HAlign::Right:
            a = Qt::AlignRight;
            break;
    }
    return a | (style.vAlign == VAlign::Center ? Qt::AlignVCenter : Qt::AlignTop);
}

// The PDF writer's device: the export layer's checked writes, so that a file that cannot be
// written whole stops the report and never takes the target's name.
class CheckedOutput final : public QIODevice {
public:
    explicit CheckedOutput(const QString& path) : m_output(path) {}

    // The data to the disk; throws FileExport::Failed when any write failed.
    void finish() {
        // Closing comes before the check, so that no write can follow it. A remembered failure is
        // thrown here and the output is then left unfinished.
        close();
        if (m_failure) throw FileExport::Failed{m_failure->error};
        m_output.finish();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Called from inside Qt's writing code, which is not made for exceptions to pass through: the
    // failure is stored and reported as -1, and finish() throws it later. After the first failure
    // each further write is refused, so nothing is added after a gap.
    qint64 writeData(const char* data, qint64 size) override {
        if (m_failure) return -1;
        try {
            m_output.write(QByteArrayView(data, size));
        } catch (const FileExport::Failed& failed) {
            m_failure = failed;
            return -1;
        }
        return size;
    }

private:
    ExportFile::Output m_output;
    std::optional<FileExport::Failed> m_failure;
};

}  // namespace

QPageLayout pageLayout(const PageSetup& page) {
    // The paper size is given upright; Landscape turns it, so 210 x 297 mm becomes 297 mm wide.
    return QPageLayout(QPageSize(page.paper, QPageSize::Millimeter),
                       page.orientation == PageOrientation::Portrait ? QPageLayout::Portrait
                                                                     : QPageLayout::Landscape,
                       QMarginsF(page.margin, page.margin, page.margin, page.margin),
                       QPageLayout::Millimeter);
}

QFont font(const TextStyle& style) {
    QFont f(style.family);
    f.setPointSizeF(style.pointSize);
    f.setBold(style.bold);
    // The style hint counts only when the family is not installed: it steers the substitute
    // towards a typewriter or a sans serif face.
    if (style.fixedPitch) {
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    } else {
        f.setStyleHint(QFont::SansSerif);
    }
    return f;
}

namespace {

struct DeviceScale {
    double sx = 1;
    double sy = 1;
    QRectF toDevice(const QRectF& mm) const {
        return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy);
    }
};

void paintItem(QPainter& painter, const DeviceScale& scale, const PreparedItem& item) {
    const QPaintDevice* device = painter.device();
    const double sx = scale.sx;
    const double sy = scale.sy;
    // Thin outlines: one engine unit wide.
    const QPen outline(Qt::black, ReportUnits::kMmPerUnit * sx);
    const QRectF rect = scale.toDevice(item.rect);
    switch (item.kind) {
        case PreparedItem::Kind::Box:
            painter.setPen(item.outline ? outline : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isEmpty() ? QBrush(Qt::NoBrush)
                                                 : QBrush(QColor::fromString(item.fill)));
            painter.drawRect(rect);
            break;
        case PreparedItem::Kind::Line:
            painter.setPen(outline);
            // A line item is the left edge of its rectangle, so it is vertical and the width plays
            // no part.
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            break;
        case PreparedItem::Kind::Polyline: {
            QPolygonF corners;
            for (const QPointF& p : item.points) corners << QPointF(p.x() * sx, p.y() * sy);
            QPen pen = outline;
            pen.setColor(QColor::fromString(item.style.color));
            // A width of zero or less keeps the thin outline's width.
            if (item.lineWidth > 0) pen.setWidthF(item.lineWidth * sx);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(corners);
            break;
        }
        case PreparedItem::Kind::Text: {
            // The font is tied to the device, so that its point size is measured at the device's
            // resolution, in the same units as the scaled rectangle.
            const QFont f(font(item.style), device);
            const QFontMetricsF metrics(f, device);
            QString text = item.text;
            Qt::Alignment flags = alignment(item.style);
            const qsizetype fitting = TextCut::fittingLength(
                text, rect.width(),
                [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); });
            if (fitting < text.size()) {
                // What does not fit is cut at the right edge, so the text starts at the left.
                text.truncate(fitting);
                // Right-aligned or centred text would otherwise keep its place by its end or
                // middle. If 24 of 30 characters fit, the first 24 are drawn from the left edge;
                // the vertical alignment is untouched.
                flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
            }
            painter.setFont(f);
            painter.setPen(QColor::fromString(item.style.color));
            painter.drawText(rect, int(flags | Qt::TextSingleLine), text);
            break;
        }
    }
}

}  // namespace

void paintPage(QPainter& painter, const PreparedPage& page) {
    const QPaintDevice* device = painter.device();
    // Device dots per millimetre, from dots per inch: at 600 dpi the scale is about 23.6, so an
    // item 100 mm wide takes about 2362 dots. The two axes may differ.
    const DeviceScale scale{device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4};
    for (const PreparedItem& item : page.items) paintItem(painter, scale, item);
    for (const PreparedLines& block : page.lineBlocks) {
        for (qsizetype i = 0; i < block.count; ++i) {
            // A block is a run of `count` lines starting at `first` in `lines`, while item() takes
            // the index within the block. Empty lines draw nothing but still count, so the others
            // keep their index.
            if (!block.lines[block.first + i].isEmpty()) paintItem(painter, scale, block.item(i));
        }
    }
}

bool paint(QPagedPaintDevice& device, const PreparedReport& report, int fromPage, int toPage) {
    // Pages count from 1 and the range is clipped to the report: 0 to 9 on three pages becomes 1
    // to 3. An empty report gives 1 to 0 and returns false before the device is touched.
    fromPage = std::max(fromPage, 1);
    toPage = std::min(toPage, int(report.pages.size()));
    if (fromPage > toPage) return false;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int i = fromPage; i <= toPage; ++i) {
        // Beginning to paint already opens the first page, so a new one is asked for only before
        // the later ones.
        if (i > fromPage && !device.newPage()) return false;
        paintPage(painter, report.pages[i - 1]);
    }
    return painter.end();
}

bool writePdf(const PreparedReport& report, const QString& path) {
    const FileExport::Result result =
        FileExport::run(path, [&](const QString& temporary, FileExport::Ticker&) {
            CheckedOutput device(temporary);
            device.open(QIODevice::WriteOnly);
            bool painted = false;
            {
                QPdfWriter writer(&device);
                writer.setPageLayout(pageLayout(report.page));
                writer.setTitle(report.name);
                writer.setCreator(QStringLiteral("Valutiva"));
                painted = paint(writer, report, 1, int(report.pages.size()));
            }  // the writer puts the file's last part on closing
            // Must follow the writer's end, or the last part would reach a closed device. It also
            // precedes the check on `painted`, so that a failed write is thrown with its own error
            // rather than the bare failure below.
            device.finish();
            if (!painted) throw FileExport::Failed{};
        });
    return result.outcome == FileExport::Outcome::Written;
}

bool prepare(QWidget* parent, ReportTemplate& report) {
    const QDate today = now().date();
    ProgressReporter* reporter = env().progress;
    if (!reporter) {
        report.prepare(today);
        return true;
    }
    // Held until the preparation returns, since the report uses it throughout. The result of that
    // preparation decides whether prepareAndPrint goes on to the printer.
    const std::unique_ptr<Progress> progress = reporter->start(parent, kPreparazioneStampa);
    return report.prepare(today, *progress);
}

bool prepareAndPrint(QWidget* parent, ReportTemplate& report) {
    if (!prepare(parent, report)) return false;
    ReportPrinter* printer = env().printer;
    return printer && printer->print(parent, report.prepared());
}

}  // namespace ReportOutput
