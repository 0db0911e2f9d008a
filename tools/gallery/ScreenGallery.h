#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <memory>

// One picture of a screen, as the user sees it.
struct ScreenShot {
    QString name;     // file name without extension, e.g. "launcher"
    QString caption;  // what the picture shows, in Italian
    QImage image;
};

// Creates the screens over a temporary folder holding a sample archive, renders the main
// ones and destroys them again. Needs a QApplication (offscreen platform is enough).
QList<ScreenShot> renderMainScreens();
