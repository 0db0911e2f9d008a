#pragma once

#include <QByteArrayView>
#include <QString>
#include <array>
#include <functional>

#include "core/archive/CardConditions.h"
#include "core/export/ExportColumns.h"
#include "core/export/SurveyRows.h"
#include "core/record/SchedaSondaggio.h"

// One cell of an exported card: the stored Windows-1252 bytes, trimmed, or the text a user
// typed over them in a card grid (not yet trimmed).
struct ExportCell {
    QByteArrayView stored;
    const QString* edited = nullptr;
};
using ExportCells = std::array<ExportCell, kExportColumnCount>;

// What an export does with a card of the archive: leaves it out, writes it, or stops there.
enum class CardChoice { Skip, Take, Stop };
using CardChooser = std::function<CardChoice(const TSchedaSondaggio&)>;

// Takes the cards that `keep` accepts.
CardChooser chooseWhere(CardFilter keep);

// What a writer does with the cards of a source.
class CardSink {
public:
    virtual ~CardSink() = default;
    // Before the first card: how many cards the source will look at (rows of a grid, cards of
    // the archive), for the progress.
    virtual void expect(qint64 cards) = 0;
    // A card to write; `looked` cards have been looked at so far, this one included. False
    // stops the source.
    virtual bool take(const ExportCells& cells, qint64 looked) = 0;
};

// Where the cards of an export come from.
class CardSource {
public:
    virtual ~CardSource() = default;
    // Hands the cards to `sink` in order. Throws ArchiveError when the archive cannot be read.
    virtual void visit(CardSink& sink) const = 0;
};

// The rows of a card grid as it shows them: an edited cell gives its edited text.
class GridCards : public CardSource {
public:
    explicit GridCards(const SurveyRows& rows) : m_rows(rows) {}
    void visit(CardSink& sink) const override;

private:
    const SurveyRows& m_rows;
};

// The cards of the archive, read in one pass (OpenOrCreate, Count, ScanAll, Close) and never
// held: the cards that `choose` takes, in archive order, up to the first it stops at.
class ArchiveCards : public CardSource {
public:
    ArchiveCards(QString archivePath, CardChooser choose)
        : m_archivePath(std::move(archivePath)), m_choose(std::move(choose)) {}
    // Only the cards that meet `where` reach `choose` (every one of them without it): an
    // archive on a server sends only those.
    ArchiveCards(QString archivePath, CardConditions where, CardChooser choose = {})
        : m_archivePath(std::move(archivePath)),
          m_choose(std::move(choose)),
          m_where(std::move(where)) {}
    void visit(CardSink& sink) const override;

private:
    QString m_archivePath;
    CardChooser m_choose;
    CardConditions m_where;
};
