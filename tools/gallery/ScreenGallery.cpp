#include "ScreenGallery.h"

#include <QApplication>
#include <QTemporaryDir>

#include "app/DesktopEnvironment.h"
#include "app/Screens.h"
#include "app/frmAvvio.h"
#include "app/frmPassword.h"
#include "archive/ArchivioSondaggi.h"
#include "archive/SampleCards.h"
#include "indices/frmMenuGradimento.h"

namespace {

// The real seams, but the program's folder is a temporary one holding a sample archive and
// nothing is shown modally.
class SampleEnvironment : public DesktopEnvironment {
public:
    explicit SampleEnvironment(QString folder) : folder_(std::move(folder)) {}
    QString path() const override { return folder_; }

private:
    QString folder_;
};

const QSize kMainSize(1366, 768);

QImage grabScreen(QWidget* screen, QSize size) {
    screen->setWindowState(Qt::WindowNoState);
    screen->resize(size);
    screen->show();
    QApplication::processEvents();
    QImage image = screen->grab().toImage();
    screen->hide();
    return image;
}

}  // namespace

QList<ScreenShot> renderMainScreens() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    {
        TArchivioSondaggi archive(folder + QLatin1String(TArchivioSondaggi::kFileName));
        archive.OpenOrCreate();
        for (quint64 i = 0; i < 60; ++i) archive.Append(sampleCard(i));
        archive.Close();
    }
    const Environment previous = env();
    SampleEnvironment environment(folder);
    setEnv(environment.environment());
    createScreens();

    QList<ScreenShot> shots;
    shots.append({QStringLiteral("password"), QStringLiteral("La schermata di accesso"),
                  grabScreen(frmPassword, frmPassword->size())});
    shots.append({QStringLiteral("launcher"), QStringLiteral("La schermata iniziale"),
                  grabScreen(frmAvvio, kMainSize)});
    shots.append({QStringLiteral("indices-menu"), QStringLiteral("Il menu degli indici di gradimento"),
                  grabScreen(frmMenuGradimento, kMainSize)});

    destroyScreens();
    setEnv(previous);
    return shots;
}
