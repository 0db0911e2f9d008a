// Renders the main screens offscreen into PNG files for the README:
//   QT_QPA_PLATFORM=offscreen valutiva-screenshots OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "app/DesktopEnvironment.h"
#include "app/Screens.h"
#include "app/frmAvvio.h"
#include "app/frmPassword.h"
#include "archive/ArchivioSondaggi.h"
#include "archive/SampleCards.h"

namespace {

// The real seams, but the program's folder is a temporary one holding a sample archive.
class SampleEnvironment : public DesktopEnvironment {
public:
    explicit SampleEnvironment(QString folder) : folder_(std::move(folder)) {}
    QString path() const override { return folder_; }

private:
    QString folder_;
};

void save(QWidget* screen, const QString& folder, const QString& name, QSize size) {
    screen->setWindowState(Qt::WindowNoState);
    screen->resize(size);
    screen->show();
    QApplication::processEvents();
    screen->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    screen->hide();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: valutiva-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    {
        TArchivioSondaggi archive(folder + QLatin1String(TArchivioSondaggi::kFileName));
        archive.OpenOrCreate();
        for (quint64 i = 0; i < 60; ++i) archive.Append(sampleCard(i));
        archive.Close();
    }
    SampleEnvironment environment(folder);
    setEnv(environment.environment());
    createScreens();

    const QSize mainSize(1366, 768);
    save(frmPassword, output, QStringLiteral("password"), frmPassword->size());
    save(frmAvvio, output, QStringLiteral("launcher"), mainSize);

    destroyScreens();
    return 0;
}
