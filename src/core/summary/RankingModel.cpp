/*
 * Holds the subjects of a ranking as a flat table and keeps them sorted in place. `setSubjects`
 * and `sort` both end in `sortRows`, which reads the remembered column and order, so new rows
 * arrive in the order last chosen. Display texts and sort values come from separate roles of
 * `data`, so that figures compare as numbers and not as text. `subjectAt` indexes the same sorted
 * list, hence a row number means the same subject there as in `data` only until the next sort or
 * replacement.
 */
#include "core/summary/RankingModel.h"

#include <algorithm>

namespace {

// Below -100: a subject without whole scores has no NPS and sorts as the lowest.
double npsKey(const Summary::Subject& s) {
    // A real NPS never falls below -100, so -1000 cannot tie with one: a subject with only
    // detractors still ranks above one without counted scores.
    return s.nps.empty() ? -1000 : s.nps.score();
}

}  // namespace

RankingModel::RankingModel(QString subjectHeader, QObject* parent)
    : QAbstractTableModel(parent), m_subjectHeader(std::move(subjectHeader)) {}

void RankingModel::setSubjects(QList<Summary::Subject> subjects) {
    beginResetModel();
    m_subjects = std::move(subjects);
    // Sorting inside the reset means that views read the new rows already in order.
    sortRows();
    endResetModel();
}

QString RankingModel::displayName(const QString& name) {
    return name.isEmpty() ? QStringLiteral("(non indicato)") : name;
}

int RankingModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a table; answering with the row
    // count there would make it look like a tree.
    return parent.isValid() ? 0 : int(m_subjects.size());
}

int RankingModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RankingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_subjects.size()) return {};
    const Summary::Subject& s = m_subjects[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case Subject:
                    return displayName(s.name);
                case Count:
                    return QString::number(s.count);
                case Average:
                    return s.averageText;
                case Nps:
                    return s.nps.scoreText();
                case Note:
                    return s.smallSample() ? QStringLiteral("campione ridotto") : QString();
            }
            break;
        case SortRole:
            switch (index.column()) {
                case Subject:
                    // The stored name, empty if it is so, and not the "(non indicato)" shown for
                    // it: an unnamed subject sorts by the empty text, as in `sortRows`.
                    return s.name;
                case Count:
                    return s.count;
                case Average:
                    return s.average;
                case Nps:
                    return npsKey(s);
                case Note:
                    return s.smallSample();
            }
            break;
        case Qt::ToolTipRole:
            // Without counted scores the cell already reads "n.d.", and a margin of 0 would
            // suggest certainty, so no tooltip is given.
            if (index.column() == Nps && !s.nps.empty())
                return QStringLiteral("NPS %1, margine %2")
                    .arg(s.nps.scoreText(), s.nps.marginText());
            if (index.column() == Note && s.smallSample()) {
                return QStringLiteral("Meno di %1 voti: media poco indicativa")
                    .arg(Summary::kSmallSample);
            }
            break;
        case Qt::TextAlignmentRole:
            if (index.column() == Count || index.column() == Average || index.column() == Nps) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant RankingModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case Subject:
            return m_subjectHeader;
        case Count:
            return QStringLiteral("Voti");
        case Average:
            return QStringLiteral("Media");
        case Nps:
            return QStringLiteral("NPS");
        case Note:
            return QStringLiteral("Nota");
    }
    return {};
}

void RankingModel::sort(int column, Qt::SortOrder order) {
    // A column outside the table leaves the rows and the remembered column and order untouched.
    if (column < 0 || column >= ColumnCount) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sortColumn = column;
    m_sortOrder = order;
    sortRows();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RankingModel::sortRows() {
    const int column = m_sortColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    auto byName = [](const Summary::Subject& a, const Summary::Subject& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    };
    // Names never pass through here, as the comparison below handles the Subject column first.
    auto key = [column](const Summary::Subject& s) -> double {
        switch (column) {
            case Count:
                return s.count;
            case Average:
                return s.average;
            case Nps:
                return npsKey(s);
            case Note:
                return s.smallSample() ? 1 : 0;
        }
        return 0;
    };
    std::stable_sort(m_subjects.begin(), m_subjects.end(),
                     [&](const Summary::Subject& a, const Summary::Subject& b) {
                         // Descending swaps the two sides instead of negating the result: equal
                         // names must compare false both ways, or the ordering that
                         // `std::stable_sort` relies on would break.
                         if (column == Subject) return descending ? byName(b, a) : byName(a, b);
                         const double ka = key(a);
                         const double kb = key(b);
                         // Only the figures follow the direction. With averages 8, 9 and 8 for B,
                         // C and A, descending gives C, A, B: the tie stays alphabetical.
                         if (ka != kb) return descending ? kb < ka : ka < kb;
                         return byName(a, b);  // equal figures keep name order
                     });
}
