#include "BenchEnvironment.h"

#include <QDialog>
#include <QDir>

#include "core/report/PreparedReport.h"

BenchEnvironment::BenchEnvironment(const QString& folder, const QDateTime& clock)
    : m_previous(env()),
      m_folder(QDir::toNativeSeparators(QDir(folder).absolutePath() + QLatin1Char('/'))),
      m_clock(clock) {
    setEnv(Environment{this, this, this, this, this, this, this, this});
}

BenchEnvironment::~BenchEnvironment() {
    setEnv(m_previous);
}

bool BenchEnvironment::typed(QWidget*, MessageKind, const QString&) {
    ++m_messages;
    return true;
}

void BenchEnvironment::plain(QWidget*, const QString&) {
    ++m_messages;
}

// A measurement goes on as the program did before it asked: the changes on the screen are left.
Answer BenchEnvironment::question(QWidget*, const QString&) {
    ++m_messages;
    return Answer::No;
}

bool BenchEnvironment::open(const QUrl&) {
    return true;
}

QDateTime BenchEnvironment::now() const {
    return m_clock;
}

// Ends with a separator, added by the constructor, so a file name can be appended directly.
QString BenchEnvironment::path() const {
    return m_folder;
}

int BenchEnvironment::exec(QDialog* dialog) {
    // Measurements show their screens themselves; a nested one closes at once.
    dialog->show();
    dialog->hide();
    return QDialog::Rejected;
}

void BenchEnvironment::quit() {}

bool BenchEnvironment::print(QWidget*, const PreparedReport& report) {
    // Each report replaces the page count of the one before.
    m_printedPages = report.pages.size();
    return false;
}

namespace {
class SilentProgress : public Progress {
public:
    bool advance(qint64, qint64) override { return true; }
};
}  // namespace

std::unique_ptr<Progress> BenchEnvironment::start(QWidget*, const QString&) {
    return std::make_unique<SilentProgress>();
}
