#include "app/SaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

namespace {

// Qt's file model writes sizes and dates in the system's language (English under a C locale):
// these two columns are written again in the program's own locale.
class ProgramLocaleColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files ||
            (index.column() != kSize && index.column() != kDate))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDate)
            return QLocale().toString(files->lastModified(source),
                                      QStringLiteral("dd/MM/yyyy HH:mm"));
        if (files->isDir(source)) return QString();
        return QLocale().formattedDataSize(files->size(source));
    }

private:
    // The columns of QFileSystemModel.
    static constexpr int kSize = 1;
    static constexpr int kDate = 3;
};

// Wide enough for the name, the size, a type such as "Foglio di calcolo di Excel 2007" and the
// date side by side; never larger than the screen.
constexpr QSize kSize(900, 540);

}  // namespace

namespace SaveDialog {

std::unique_ptr<QFileDialog> make(QWidget* parent, const QString& caption,
                                  const QString& proposedPath, const QString& filter) {
    auto dialog = std::make_unique<QFileDialog>(parent, caption);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(filter);
    dialog->setProxyModel(new ProgramLocaleColumns(dialog.get()));
    const QFileInfo proposed(proposedPath);
    dialog->setDirectory(proposed.absolutePath());
    dialog->selectFile(proposed.fileName());
    dialog->setViewMode(QFileDialog::Detail);

    // The name takes the room the other columns leave; they take what their texts need.
    if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    dialog->resize(screen ? kSize.boundedTo(screen->availableGeometry().size()) : kSize);
    return dialog;
}

QString run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

}  // namespace SaveDialog
