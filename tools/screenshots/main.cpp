// Renders the main screens offscreen into PNG files for the README:
//   QT_QPA_PLATFORM=offscreen valutiva-screenshots OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "ScreenGallery.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: valutiva-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output.path());
    for (const ScreenShot& shot : renderMainScreens()) {
        if (!shot.image.save(output.filePath(shot.name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(shot.name));
            return 1;
        }
    }
    return 0;
}
