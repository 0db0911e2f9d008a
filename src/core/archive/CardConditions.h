#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "core/record/SchedaSondaggio.h"

// The byte with A-Z lowered; every other byte, accented letters among them, as it is.
inline char lowerAZ(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Whether `text`, with the letters A-Z lowered, contains `loweredNeedle` (A-Z already lowered).
// Other bytes, accented letters among them, compare exactly. An empty needle is contained in
// any text.
bool containsLowerAZ(QByteArrayView text, QByteArrayView loweredNeedle);

// What a card must meet to be handed over by a scan that asks for it: every condition tests
// the significant bytes of one field as stored (the length byte counts, the bytes beyond it do
// not). An archive on a server tests them there and sends only the cards that meet them all.
struct CardCondition {
    enum class Kind {
        Contains,       // the field with A-Z lowered contains `bytes` (A-Z lowered, not empty)
        TrimmedEquals,  // the field without bytes up to 32 at both ends is exactly `bytes`
    };
    Kind kind;
    CampoLayout field;
    QByteArray bytes;
};

// What a long scan tells the window that waits for it, and hears from it: the cards it has
// looked at of those it will look at, and whether the user has cancelled, read between the
// server's blocks (and for each card of a file), so that a cancelled scan ends within a block.
struct ScanWatch {
    std::atomic<qint64> total{0};
    std::atomic<qint64> scanned{0};
    std::atomic<bool> cancelled{false};
};

class CardConditions {
public:
    // A needle that is none (a text Windows-1252 cannot hold) occurs in no field: no card meets
    // the conditions. An empty needle adds nothing.
    void addContains(const CampoLayout& field, const std::optional<QByteArray>& loweredNeedle);
    void addTrimmedEquals(const CampoLayout& field, const QByteArray& bytes);

    // No card can meet them.
    bool never() const { return m_never; }
    // Every card meets them.
    bool none() const { return !m_never && m_all.empty(); }
    const std::vector<CardCondition>& all() const { return m_all; }

    bool accepts(const TSchedaSondaggio& record) const;

    // The scans with these conditions report to `watch` and end early, as if their visitor had
    // said stop, once it is cancelled.
    void setWatch(std::shared_ptr<ScanWatch> watch) { m_watch = std::move(watch); }
    ScanWatch* watch() const { return m_watch.get(); }
    bool cancelled() const { return m_watch && m_watch->cancelled.load(std::memory_order_relaxed); }
    static bool meets(const CardCondition& condition, const TSchedaSondaggio& record);

private:
    std::vector<CardCondition> m_all;
    bool m_never = false;
    std::shared_ptr<ScanWatch> m_watch;
};
