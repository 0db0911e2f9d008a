#include "ui/screens/maintenance/ImportProblemsModel.h"

#include "core/import/ImportRun.h"

using CardImport::RowProblem;

ImportProblemsModel* importProblemsModel(QObject* parent) {
    auto* model = new ImportProblemsModel(
        {{QStringLiteral("Riga"), [](const RowProblem& p) { return QString::number(p.row); },
          Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("Colonna"), [](const RowProblem& p) { return p.column; }},
         // The reason follows "Riga N, colonna X:" elsewhere; alone in its cell it starts a
         // sentence.
         {QStringLiteral("Motivo"),
          [](const RowProblem& p) {
              return p.reason.isEmpty() ? p.reason : p.reason.front().toUpper() + p.reason.mid(1);
          }}},
        parent);
    model->setSpoken([](const RowProblem& p) { return CardImport::problemLine(p); });
    return model;
}
