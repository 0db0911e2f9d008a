#pragma once

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "RecordedRun.h"

// The disks a power cut may leave after a recorded run, as the crash-consistency research
// builds them (ALICE, CrashMonkey): at a cut after the first `point` steps, everything before
// the last flush of a file (for its data and length) or of its folder (for its names) is
// there; of the later writes and truncations of a file any subset may be missing and each write
// may be torn at a 512-byte boundary of the file; of the later entries of a folder (creations,
// renames, removals, folders made) any subset may be missing. In writeback mode a write that
// lengthens the file may also leave the new length with zeros where its bytes are missing.
namespace PowerCut {

enum class FileSystem { Ordered, Writeback };

inline QString folderOf(const QString& name) {
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral("") : name.left(slash);
}

constexpr qint64 kSector = 512;

// What became of one write or truncation after the last flush of its file.
struct Fate {
    enum Kind : quint8 { Missing, Kept, Torn, LengthOnly, TornLengthKept } kind = Kept;
    qint64 cut = 0;  // for Torn, TornLengthKept: the file offset the kept bytes end at
};

// One crash state: the point of the cut, and what became of each step not yet on the disk.
struct Cut {
    int point = 0;
    std::vector<Fate> fates;  // by step index; only the steps pending at the cut are read
    std::vector<bool> names;  // by step index: a folder's entry that reached the disk
    QString label;            // how the state was chosen, for the failure message
};

class Model {
public:
    Model(const Disk& before, const QMap<QString, int>& inodes, int inodeCount, QList<Step> steps)
        : m_before(before), m_inodes(inodes), m_inodeCount(inodeCount), m_steps(std::move(steps)) {}

    const QList<Step>& steps() const { return m_steps; }
    int returnedAt() const {
        for (int i = 0; i < m_steps.size(); ++i) {
            if (m_steps[i].call == Call::Returned) return i;
        }
        return int(m_steps.size());
    }

    // The steps made before the cut that may not have reached the disk.
    std::vector<int> pending(int point) const {
        std::vector<int> out;
        for (int i = 0; i < point; ++i) {
            const Step& s = m_steps[i];
            if (s.call == Call::Write || s.call == Call::Truncate) {
                if (!flushedLater(i, point, [&](const Step& t) {
                        return t.call == Call::Flush && t.inode == s.inode;
                    }))
                    out.push_back(i);
            } else if (isEntry(s)) {
                const QString folder = entryFolder(s);
                if (!flushedLater(i, point, [&](const Step& t) {
                        return t.call == Call::FolderFlush && t.path == folder;
                    }))
                    out.push_back(i);
            }
        }
        return out;
    }

    // A cut in which every pending step is kept (`kept`) or every one is missing.
    Cut whole(int point, bool kept, const QString& label) const {
        Cut cut{point, std::vector<Fate>(std::size_t(m_steps.size())),
                std::vector<bool>(std::size_t(m_steps.size()), kept), label};
        for (Fate& f : cut.fates) f.kind = kept ? Fate::Kept : Fate::Missing;
        return cut;
    }

    // A cut with a random fate for each pending step.
    Cut random(int point, FileSystem fs, QRandomGenerator& random, const QString& label) const {
        Cut cut = whole(point, true, label);
        for (int i : pending(point)) {
            const Step& s = m_steps[i];
            if (isEntry(s)) {
                cut.names[std::size_t(i)] = random.bounded(2) == 0;
                continue;
            }
            Fate& f = cut.fates[std::size_t(i)];
            const std::vector<qint64> cuts = tearPoints(s);
            const bool lengthens = s.call == Call::Write && fs == FileSystem::Writeback;
            const int kinds = lengthens ? 5 : 3;
            f.kind = Fate::Kind(random.bounded(kinds));
            if (f.kind == Fate::Torn || f.kind == Fate::TornLengthKept) {
                if (cuts.empty() || s.call != Call::Write) {
                    f.kind = f.kind == Fate::Torn ? Fate::Missing : Fate::LengthOnly;
                } else {
                    f.cut = cuts[std::size_t(random.bounded(int(cuts.size())))];
                }
            }
            if (s.call == Call::Truncate && f.kind != Fate::Missing) f.kind = Fate::Kept;
        }
        return cut;
    }

    // The disk the cut leaves.
    Disk disk(const Cut& cut) const {
        std::vector<QByteArray> data(static_cast<std::size_t>(m_inodeCount));
        for (auto it = m_inodes.cbegin(); it != m_inodes.cend(); ++it)
            data[std::size_t(it.value())] = m_before.files.value(it.key());
        const std::vector<int> open = pending(cut.point);
        std::vector<bool> isPending(std::size_t(cut.point), false);
        for (int i : open) isPending[std::size_t(i)] = true;

        QMap<QString, int> names = m_inodes;
        QSet<QString> folders = m_before.folders;
        for (int i = 0; i < cut.point; ++i) {
            const Step& s = m_steps[i];
            const bool maybe = isPending[std::size_t(i)];
            if (s.call == Call::Write || s.call == Call::Truncate) {
                apply(data[std::size_t(s.inode)], s,
                      maybe ? cut.fates[std::size_t(i)] : Fate{Fate::Kept, 0});
            } else if (isEntry(s) && (!maybe || cut.names[std::size_t(i)])) {
                switch (s.call) {
                    case Call::Create:
                        names.insert(s.path, s.inode);
                        break;
                    case Call::Rename:
                        if (names.contains(s.path)) names.insert(s.to, names.take(s.path));
                        break;
                    case Call::Remove:
                        names.remove(s.path);
                        break;
                    case Call::MakeFolder:
                        folders.insert(s.path);
                        break;
                    default:
                        break;
                }
            }
        }
        Disk disk;
        const auto reachable = [&](const QString& name) {
            for (QString f = folderOf(name); !f.isEmpty(); f = folderOf(f)) {
                if (!folders.contains(f)) return false;
            }
            return true;
        };
        for (const QString& f : std::as_const(folders)) {
            if (reachable(f)) disk.folders.insert(f);
        }
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (reachable(it.key())) disk.files.insert(it.key(), data[std::size_t(it.value())]);
        }
        return disk;
    }

    // A short account of the steps up to the cut, for the failure message.
    QString describe(const Cut& cut) const {
        QStringList lines;
        const std::vector<int> open = pending(cut.point);
        const auto name = [&](int inode) {
            for (auto it = m_inodes.cbegin(); it != m_inodes.cend(); ++it) {
                if (it.value() == inode) return it.key();
            }
            for (const Step& s : m_steps) {
                if (s.call == Call::Create && s.inode == inode) return s.path;
            }
            return QStringLiteral("?");
        };
        for (int i = 0; i < cut.point; ++i) {
            const Step& s = m_steps[i];
            const bool maybe = std::find(open.begin(), open.end(), i) != open.end();
            QString fate;
            if (maybe && isEntry(s))
                fate =
                    cut.names[std::size_t(i)] ? QStringLiteral(" kept") : QStringLiteral(" LOST");
            if (maybe && !isEntry(s)) {
                const Fate& f = cut.fates[std::size_t(i)];
                static const char* kinds[] = {" LOST", " kept", " TORN at ", " LOST, length kept",
                                              " TORN, length kept, at "};
                fate = QString::fromLatin1(kinds[f.kind]);
                if (f.kind == Fate::Torn || f.kind == Fate::TornLengthKept)
                    fate += QString::number(f.cut);
            }
            QString text;
            switch (s.call) {
                case Call::Create:
                    text = QStringLiteral("create ") + s.path;
                    break;
                case Call::Write:
                    text = QStringLiteral("write %1 bytes at %2 of %3")
                               .arg(s.length)
                               .arg(s.offset)
                               .arg(name(s.inode));
                    break;
                case Call::Truncate:
                    text = QStringLiteral("truncate %1 to %2").arg(name(s.inode)).arg(s.length);
                    break;
                case Call::Flush:
                    text = QStringLiteral("flush ") + name(s.inode);
                    break;
                case Call::Rename:
                    text = QStringLiteral("rename ") + s.path + QStringLiteral(" -> ") + s.to;
                    break;
                case Call::Remove:
                    text = QStringLiteral("remove ") + s.path;
                    break;
                case Call::MakeFolder:
                    text = QStringLiteral("make folder ") + s.path;
                    break;
                case Call::FolderFlush:
                    text = QStringLiteral("flush folder '") + s.path + QStringLiteral("'");
                    break;
                case Call::Returned:
                    text = QStringLiteral("-- the operation returned --");
                    break;
            }
            lines.append(QStringLiteral("  %1. ").arg(i + 1) + text + fate);
        }
        return QStringLiteral("power cut after step %1 of %2 (%3):\n")
                   .arg(cut.point)
                   .arg(m_steps.size())
                   .arg(cut.label) +
               lines.join(u'\n');
    }

private:
    static bool isEntry(const Step& s) {
        return s.call == Call::Create || s.call == Call::Rename || s.call == Call::Remove ||
               s.call == Call::MakeFolder;
    }
    static QString entryFolder(const Step& s) {
        return folderOf(s.call == Call::Rename ? s.to : s.path);
    }
    template <typename IsFlush>
    bool flushedLater(int i, int point, IsFlush&& isFlush) const {
        for (int j = i + 1; j < point; ++j) {
            if (isFlush(m_steps[j])) return true;
        }
        return false;
    }
    // The 512-byte boundaries of the file strictly inside the write.
    static std::vector<qint64> tearPoints(const Step& s) {
        std::vector<qint64> out;
        if (s.call != Call::Write) return out;
        for (qint64 c = (s.offset / kSector + 1) * kSector; c < s.offset + s.length; c += kSector)
            out.push_back(c);
        return out;
    }
    static void apply(QByteArray& file, const Step& s, const Fate& fate) {
        if (s.call == Call::Truncate) {
            if (fate.kind != Fate::Missing) file.resize(s.length, '\0');
            return;
        }
        const qint64 end = s.offset + s.length;
        qint64 keptEnd = s.offset;
        if (fate.kind == Fate::Kept) keptEnd = end;
        if (fate.kind == Fate::Torn || fate.kind == Fate::TornLengthKept) keptEnd = fate.cut;
        const bool lengthKept = fate.kind == Fate::Kept || fate.kind == Fate::LengthOnly ||
                                fate.kind == Fate::TornLengthKept;
        if (keptEnd > file.size()) file.resize(keptEnd, '\0');
        if (keptEnd > s.offset)
            std::copy_n(s.bytes.constData(), keptEnd - s.offset, file.data() + s.offset);
        if (lengthKept && end > file.size()) file.resize(end, '\0');
    }

    Disk m_before;
    QMap<QString, int> m_inodes;
    int m_inodeCount;
    QList<Step> m_steps;
};

inline QByteArray fingerprint(const Disk& disk) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (auto it = disk.files.cbegin(); it != disk.files.cend(); ++it) {
        hash.addData(it.key().toUtf8());
        hash.addData(QByteArray::number(it.value().size()));
        hash.addData(it.value());
    }
    QStringList folders(disk.folders.cbegin(), disk.folders.cend());
    folders.sort();
    hash.addData(folders.join(u'\n').toUtf8());
    return hash.result();
}

}  // namespace PowerCut
