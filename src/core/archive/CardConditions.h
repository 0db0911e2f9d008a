#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
    static bool meets(const CardCondition& condition, const TSchedaSondaggio& record);

private:
    std::vector<CardCondition> m_all;
    bool m_never = false;
};
