#include "core/export/CardSource.h"

#include "core/archive/ArchivioSondaggi.h"
#include "core/record/StoredBytes.h"

namespace {

std::array<CampoLayout, kExportColumnCount> fieldLayouts() {
    std::array<CampoLayout, kExportColumnCount> layouts{};
    for (int i = 0; i < kExportColumnCount; ++i)
        layouts[std::size_t(i)] = campoLayout(campoOfColumn(kExportColumns[std::size_t(i)].column));
    return layouts;
}
const std::array<CampoLayout, kExportColumnCount> kFieldLayouts = fieldLayouts();

}  // namespace

CardChooser chooseWhere(CardFilter keep) {
    return [keep = std::move(keep)](const TSchedaSondaggio& card) {
        return keep(card) ? CardChoice::Take : CardChoice::Skip;
    };
}

void GridCards::visit(CardSink& sink) const {
    sink.expect(m_rows.count());
    ExportCells cells;
    m_rows.forEachRow([&](qsizetype row, const SurveyRows::StoredRow& stored) {
        for (int i = 0; i < kExportColumnCount; ++i) {
            cells[std::size_t(i)] =
                ExportCell{stored[std::size_t(i)],
                           m_rows.editedText(row, kExportColumns[std::size_t(i)].column)};
        }
        return sink.take(cells, row + 1);
    });
}

void ArchiveCards::visit(CardSink& sink) const {
    const auto archive = SurveyArchive::forLocation(m_archivePath);
    archive->OpenOrCreate();
    sink.expect(archive->Count());
    ExportCells cells;
    archive->ScanAllWhere(m_where, [&](const TSchedaSondaggio& card, qint32 cardNumber) {
        switch (m_choose ? m_choose(card) : CardChoice::Take) {
            case CardChoice::Skip:
                return true;
            case CardChoice::Stop:
                return false;
            case CardChoice::Take:
                break;
        }
        for (int i = 0; i < kExportColumnCount; ++i) {
            cells[std::size_t(i)] = ExportCell{
                StoredBytes::trimmed(StoredBytes::field(card, kFieldLayouts[std::size_t(i)])),
                nullptr};
        }
        return sink.take(cells, cardNumber);
    });
    archive->Close();
}
