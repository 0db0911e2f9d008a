#include "ui/screens/maintenance/ImportProblemsModel.h"

#include "core/import/ImportRun.h"

void ImportProblemsModel::setProblems(std::vector<CardImport::RowProblem> problems) {
    beginResetModel();
    m_problems = std::move(problems);
    endResetModel();
}

int ImportProblemsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_problems.size());
}

int ImportProblemsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant ImportProblemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const CardImport::RowProblem& problem = m_problems[std::size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case 0:
                return QString::number(problem.row);
            case 1:
                return problem.column;
            default:
                // The reason follows "Riga N, colonna X:" elsewhere; alone in its cell it
                // starts a sentence.
                return problem.reason.isEmpty()
                           ? problem.reason
                           : problem.reason.front().toUpper() + problem.reason.mid(1);
        }
    }
    // A screen reader reads the whole line at once.
    if (role == Qt::AccessibleTextRole) return CardImport::problemLine(problem);
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ImportProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0:
            return QStringLiteral("Riga");
        case 1:
            return QStringLiteral("Colonna");
        default:
            return QStringLiteral("Motivo");
    }
}
