#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSize>
#include <QTemporaryDir>
#include <memory>

// Screens of chosen sizes for a test run on the offscreen platform: side by side, the first one
// primary, windows without frames as on a display without a window manager. Call before the
// application object is made; the returned folder holds the configuration and must outlive it.
// On another platform nothing changes.
inline std::unique_ptr<QTemporaryDir> useOffscreenScreens(const QList<QSize>& sizes) {
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return nullptr;
    auto dir = std::make_unique<QTemporaryDir>();
    QByteArray screens;
    int x = 0;
    for (const QSize& size : sizes) {
        if (!screens.isEmpty()) screens += ',';
        screens += "{\"name\":\"" + QByteArray::number(size.width()) + "x" +
                   QByteArray::number(size.height()) + "\",\"x\":" + QByteArray::number(x) +
                   ",\"y\":0,\"width\":" + QByteArray::number(size.width()) +
                   ",\"height\":" + QByteArray::number(size.height()) +
                   ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}";
        x += size.width();
    }
    QFile config(dir->filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("{\"windowFrameMargins\":false,\"screens\":[" + screens + "]}") < 0)
        qFatal("cannot write the offscreen screens' configuration");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    return dir;
}
