// The maintenance screen's way to the import of cards.
#include <QPushButton>

#include "ui/screens/maintenance/frmImporta.h"
#include "ui/screens/maintenance/frmManutenzione.h"
#include "ui/widgets/TextButton.h"

QPushButton* TfrmManutenzione::buildImportButton() {
    btnImportaSchede =
        textButton(QStringLiteral("btnImportaSchede"), QStringLiteral("Importa schede…"), this);
    connect(btnImportaSchede, &QPushButton::clicked, this,
            &TfrmManutenzione::btnImportaSchedeClick);
    return btnImportaSchede;
}

void TfrmManutenzione::btnImportaSchedeClick() {
    openPerUse<TfrmImporta>(this);
    // The import may have made the day's backup.
    listBackups();
}
