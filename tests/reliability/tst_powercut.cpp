// The disks a power cut may leave at every point of each operation that writes files, rebuilt
// from the calls the operation made (support/CrashStates.h), each opened as the next access
// opens it and checked: the archive, the password file, an export old or new, a backup whole or
// absent, the log naming no change the archive does not hold, and what the operation said was
// done still there once it returned.
//
// VALUTIVA_POWERCUT_SAMPLES (default 1000) random states per operation and file system, on top
// of the two states of each point; VALUTIVA_POWERCUT_SEED picks the random states (printed).
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "PowerCutOperations.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/SchedaSondaggio.h"
#include "core/safety/ErasureFingerprints.h"
#include "support/CrashStates.h"

using namespace PowerCut;

namespace {

const QString kArchive = QLatin1String(ArchiveSettings::kFileName);
const QString kLog = QStringLiteral("Registro_Operazioni.log");

QString scratchRoot() {
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                     : QDir::tempPath();
}

// An operation's run as recorded, with the folder before and after it.
struct Recorded {
    Operation operation;
    Disk before;
    Disk after;
    QMap<QString, int> inodes;
    int inodeCount = 0;
    std::unique_ptr<Model> model;
};

std::unique_ptr<Recorded> record(const Operation& operation) {
    auto out = std::make_unique<Recorded>();
    out->operation = operation;
    QTemporaryDir dir(scratchRoot() + QStringLiteral("/powercut-XXXXXX"));
    if (!dir.isValid()) return nullptr;
    operation.prepare(dir.path());
    if (QTest::currentTestFailed()) return nullptr;
    out->before = readDisk(dir.path());
    {
        Recorder recorder(dir.path(), out->before);
        operation.run(dir.path());
        recorder.returned();
        out->inodes = recorder.initialInodes();
        out->inodeCount = recorder.inodeCount();
        out->model =
            std::make_unique<Model>(out->before, out->inodes, out->inodeCount, recorder.steps());
    }
    if (QTest::currentTestFailed()) return nullptr;
    out->after = readDisk(dir.path());
    return out;
}

QByteArray wholeCards(const QByteArray& bytes) {
    return bytes.left(bytes.size() / kRecordSize * kRecordSize);
}

bool isBackup(const QString& name) {
    return name.startsWith(QStringLiteral("Backup/")) && !name.endsWith(QStringLiteral(".tmp"));
}

// What is wrong with the disk a cut left, once the next access has opened the archive; empty
// when nothing is.
QString problems(const Recorded& run, const Model& model, const Cut& cut, const Disk& cutDisk) {
    QTemporaryDir dir(scratchRoot() + QStringLiteral("/powercut-state-XXXXXX"));
    if (!dir.isValid() || !writeDisk(dir.path(), cutDisk)) return QStringLiteral("no scratch");
    const QString archivePath = QDir(dir.path()).filePath(kArchive);
    if (QFileInfo::exists(archivePath)) {
        try {
            const auto archive = SurveyArchive::forLocation(archivePath);
            archive->OpenForReading();
            archive->Count();
        } catch (const std::exception& e) {
            return QStringLiteral("the next access cannot open the archive: ") +
                   QString::fromLocal8Bit(e.what());
        }
    }
    const Disk disk = readDisk(dir.path());
    const bool returned = cut.point > model.returnedAt();
    const Operation& op = run.operation;
    QStringList out;

    const QByteArray oldArchive = run.before.files.value(kArchive);
    const QByteArray newArchive = run.after.files.value(kArchive);
    const QByteArray archive = disk.files.value(kArchive);
    const auto same = [&](const QByteArray& a, const QByteArray& b) {
        return op.wholeCards ? wholeCards(a) == wholeCards(b) : a == b;
    };
    const bool archiveNew = same(archive, newArchive);
    if (!same(archive, oldArchive) && !archiveNew)
        out << QStringLiteral(
                   "the archive (%1 bytes) is neither the old one (%2) nor the new "
                   "one (%3)")
                   .arg(archive.size())
                   .arg(oldArchive.size())
                   .arg(newArchive.size());
    else if (returned && !archiveNew)
        out << QStringLiteral("the operation returned, but the archive is the old one");
    if (disk.files.contains(kArchive + QStringLiteral("-journal")))
        out << QStringLiteral("the journal is still there after the next access");

    if (!op.password.isEmpty()) {
        const QString name = PasswordStore::fileName();
        const QByteArray bytes = disk.files.value(name);
        const bool isNew = bytes == run.after.files.value(name);
        QString secret = isNew ? op.newPassword : QString();
        if (!isNew && bytes == run.before.files.value(name)) secret = op.password;
        if (secret.isEmpty()) {
            out << QStringLiteral("the password file (%1 bytes) is neither the old nor the new one")
                       .arg(bytes.size());
        } else {
            try {
                const QString stored = PasswordStore::decodeStored(
                    PasswordStore::readStoredValue(QDir(dir.path()).filePath(name)));
                if (!PasswordStore::matches(stored, PasswordStore::normalize(secret)))
                    out << QStringLiteral("the password file does not open");
            } catch (const std::exception& e) {
                out << QStringLiteral("the password file cannot be read: ") + e.what();
            }
            if (returned && !isNew)
                out << QStringLiteral("the password change returned, but the file is the old one");
        }
    }

    if (!op.exportFile.isEmpty()) {
        const bool there = disk.files.contains(op.exportFile);
        const QByteArray bytes = disk.files.value(op.exportFile);
        const bool isNew = there && bytes == run.after.files.value(op.exportFile);
        const bool isOld = there && run.before.files.contains(op.exportFile) &&
                           bytes == run.before.files.value(op.exportFile);
        if (there && !isNew && !isOld)
            out << QStringLiteral("the export file %1 is partial (%2 bytes of %3)")
                       .arg(op.exportFile)
                       .arg(bytes.size())
                       .arg(run.after.files.value(op.exportFile).size());
        else if (returned && !isNew)
            out << QStringLiteral("the export returned, but %1 is %2")
                       .arg(op.exportFile,
                            there ? QStringLiteral("the old file") : QStringLiteral("missing"));
    }

    // Every backup is whole: as the run left it, or as it was before.
    QStringList made;
    for (auto it = run.after.files.cbegin(); it != run.after.files.cend(); ++it) {
        if (isBackup(it.key()) && run.before.files.value(it.key()) != it.value()) made << it.key();
    }
    for (auto it = disk.files.cbegin(); it != disk.files.cend(); ++it) {
        if (!isBackup(it.key())) continue;
        if (it.value() != run.after.files.value(it.key()) &&
            it.value() != run.before.files.value(it.key()))
            out << QStringLiteral("the backup %1 is not whole (%2 bytes)")
                       .arg(it.key())
                       .arg(it.value().size());
    }
    QStringList missing;
    for (const QString& name : std::as_const(made)) {
        if (disk.files.value(name) != run.after.files.value(name)) missing << name;
    }
    if (returned && !missing.isEmpty())
        out << QStringLiteral("the operation returned, but its backup is missing: ") +
                   missing.join(u", ");

    // The log: the older lines, then at most the new one; with the new line, its change made.
    const QByteArray oldLog = run.before.files.value(kLog);
    const QByteArray line = run.after.files.value(kLog).mid(oldLog.size());
    const QByteArray log = disk.files.value(kLog);
    if (!log.startsWith(oldLog)) out << QStringLiteral("the log lost its older lines");
    if (!line.isEmpty() && log.mid(oldLog.size()).contains(line)) {
        if (!archiveNew)
            out << QStringLiteral("the log names the change, but the archive does not hold it");
        if (!missing.isEmpty())
            out << QStringLiteral("the log names the change, but its backup is missing: ") +
                       missing.join(u", ");
    }
    // Fingerprints in the log are checked with their key: it must be there, whole.
    const QString key = ErasureFingerprints::keyFileName();
    if (log.contains("\tImpronte\t") && disk.files.value(key) != run.after.files.value(key))
        out << QStringLiteral("the log holds fingerprints, but their key is %1")
                   .arg(disk.files.contains(key) ? QStringLiteral("not whole")
                                                 : QStringLiteral("missing"));
    return out.join(QStringLiteral("; "));
}

quint32 seed() {
    bool ok = false;
    const quint32 s = qEnvironmentVariable("VALUTIVA_POWERCUT_SEED").toUInt(&ok);
    static const quint32 chosen = ok ? s : QRandomGenerator::system()->generate();
    return chosen;
}

int samples() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VALUTIVA_POWERCUT_SAMPLES", &ok);
    return ok && n >= 0 ? n : 1000;
}

const char* fsName(FileSystem fs) {
    return fs == FileSystem::Ordered ? "ordered" : "writeback";
}

struct Search {
    int generated = 0;
    int checked = 0;
    QString problem;  // the first state found wrong, named, and what is wrong with it
};

// Every state at each point (all that may be lost lost, or all kept), then a seeded random
// sample, each distinct one checked once, up to the first that is wrong.
Search search(const Recorded& run, const Model& model, FileSystem fs, quint32 stream) {
    Search out;
    const int points = int(model.steps().size()) + 1;
    QSet<QByteArray> seen;
    const auto check = [&](const Cut& cut) {
        ++out.generated;
        const Disk disk = model.disk(cut);
        // The same disk is checked again once the operation has returned: more is due then.
        const QByteArray key =
            fingerprint(disk) + (cut.point > model.returnedAt() ? "returned" : "");
        if (seen.contains(key)) return false;
        seen.insert(key);
        ++out.checked;
        const QString problem = problems(run, model, cut, disk);
        if (problem.isEmpty()) return false;
        out.problem = problem + u'\n' + model.describe(cut);
        return true;
    };
    for (int point = 0; point < points; ++point) {
        for (bool kept : {false, true}) {
            if (check(model.whole(point, kept,
                                  kept ? QStringLiteral("every pending step kept")
                                       : QStringLiteral("every pending step lost"))))
                return out;
        }
    }
    QRandomGenerator random(seed() + stream);
    for (int i = 0; i < samples(); ++i) {
        const int point = 1 + int(random.bounded(quint32(points - 1)));
        if (check(model.random(point, fs, random,
                               QStringLiteral("random state %1 of seed %2").arg(i).arg(seed()))))
            return out;
    }
    return out;
}

}  // namespace

class tst_powercut : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qInfo(
            "power-cut states: seed %u (VALUTIVA_POWERCUT_SEED=%u repeats it), %d random "
            "states per operation and file system",
            seed(), seed(), samples());
    }

    void states_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("fs");
        const QList<Operation> ops = PowerCut::operations();
        for (int i = 0; i < ops.size(); ++i) {
            for (FileSystem fs : {FileSystem::Ordered, FileSystem::Writeback})
                QTest::addRow("%s, %s", qPrintable(ops[i].name), fsName(fs)) << i << int(fs);
        }
    }

    void states() {
        QFETCH(int, index);
        QFETCH(int, fs);
        const auto run = record(PowerCut::operations().at(index));
        QVERIFY(run);
        const Model& model = *run->model;
        if (qEnvironmentVariableIsSet("VALUTIVA_POWERCUT_STEPS"))
            qInfo("%s", qPrintable(model.describe(model.whole(int(model.steps().size()), false,
                                                              QStringLiteral("the whole run")))));
        const Search found = search(*run, model, FileSystem(fs), quint32(index * 2 + fs));
        qInfo("%s, %s: %lld steps, %d states built, %d distinct checked",
              qPrintable(run->operation.name), fsName(FileSystem(fs)), qint64(model.steps().size()),
              found.generated, found.checked);
        QVERIFY2(found.problem.isEmpty(), qPrintable(found.problem));
    }

    // The smallest states that were found wrong, kept: the cut after `point` steps (-1: once
    // the operation returned), every step not yet on the disk lost or every one kept.
    void foundBefore_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("point");
        QTest::addColumn<bool>("kept");
        // The backup folder made, its own entry never flushed: gone with every backup in it.
        QTest::newRow("backup into a new folder") << QStringLiteral("backup") << -1 << false;
        // The older .xls emptied in place before the new one was written.
        QTest::newRow("xls export over an older file") << QStringLiteral("export xls") << 1 << true;
        // The new password file renamed into place, the folder never flushed: the old one back.
        QTest::newRow("password change") << QStringLiteral("password change") << -1 << false;
    }

    void foundBefore() {
        QFETCH(QString, operation);
        QFETCH(int, point);
        QFETCH(bool, kept);
        const QList<Operation> ops = PowerCut::operations();
        const auto it = std::find_if(ops.begin(), ops.end(),
                                     [&](const Operation& op) { return op.name == operation; });
        QVERIFY(it != ops.end());
        const auto run = record(*it);
        QVERIFY(run);
        const Model& model = *run->model;
        const Cut cut = model.whole(point < 0 ? int(model.steps().size()) : point, kept,
                                    QStringLiteral("the state found wrong"));
        const QString problem = problems(*run, model, cut, model.disk(cut));
        QVERIFY2(problem.isEmpty(), qPrintable(problem + u'\n' + model.describe(cut)));
    }

    // Each flush the operation makes is needed: the run recorded without it leaves a state
    // that is wrong, and the failure names it.
    void everyFlush_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("covered");
        const QList<Operation> ops = PowerCut::operations();
        for (int i = 0; i < ops.size(); ++i) {
            const auto run = record(ops[i]);
            QVERIFY(run);
            const QList<Step>& steps = run->model->steps();
            for (int s = 0; s < steps.size(); ++s) {
                const Step& flush = steps[s];
                if (flush.call != Call::Flush && flush.call != Call::FolderFlush) continue;
                // A flush that the run makes again later, of the same file or folder, is shown
                // needed where it is the last (another row); one after the journal's removal
                // only keeps a whole journal from coming back, to be made again to the same bytes.
                QString covered;
                for (int t = s + 1; t < steps.size() && covered.isEmpty(); ++t) {
                    if (steps[t].call == flush.call && steps[t].inode == flush.inode &&
                        steps[t].path == flush.path)
                        covered = QStringLiteral("flushed again at step %1").arg(t + 1);
                }
                if (s > 0 && steps[s - 1].call == Call::Remove &&
                    steps[s - 1].path.endsWith(QStringLiteral("-journal")))
                    covered = QStringLiteral("a journal that comes back is made again");
                QTest::addRow("%s, step %d", qPrintable(ops[i].name), s + 1) << i << s << covered;
            }
        }
    }

    void everyFlush() {
        QFETCH(int, index);
        QFETCH(int, step);
        QFETCH(QString, covered);
        const auto run = record(PowerCut::operations().at(index));
        QVERIFY(run);
        QList<Step> steps = run->model->steps();
        QVERIFY(step < steps.size());
        const Step removed = steps.takeAt(step);
        QVERIFY(removed.call == Call::Flush || removed.call == Call::FolderFlush);
        const Model without(run->before, run->inodes, run->inodeCount, steps);
        Search found = search(*run, without, FileSystem::Ordered, quint32(1000 + step));
        if (found.problem.isEmpty())
            found = search(*run, without, FileSystem::Writeback, quint32(2000 + step));
        if (found.problem.isEmpty() && !covered.isEmpty()) QSKIP(qPrintable(covered));
        QVERIFY2(!found.problem.isEmpty(), "no state is wrong without this flush");
        qInfo("without step %d: %s", step + 1, qPrintable(found.problem.section(u'\n', 0, 1)));
    }
};

QTEST_GUILESS_MAIN(tst_powercut)
#include "tst_powercut.moc"
