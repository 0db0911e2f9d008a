#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Installs the catalogue found by `load`; a catalogue installed later is searched first.
template <class Load>
bool installCatalogue(Load&& load) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (load(*translator) && QCoreApplication::installTranslator(translator)) return true;
    delete translator;
    return false;
}

}  // namespace

bool installQtTranslations() {
    static bool done = false;
    static bool found = false;
    if (done) return found;
    found = installCatalogue([](QTranslator& t) {
        return t.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    });
    // The program's own Italian for the texts Qt's catalogue lacks, carried in the program and
    // searched before Qt's.
    installCatalogue(
        [](QTranslator& t) { return t.load(QStringLiteral(":/translations/qt_extra_it.qm")); });
    done = true;
    return found;
}
