#pragma once

#include <QString>
#include <QStringView>
#include <functional>

struct ScanWatch;

// What the quick find needs of a list of text lines.
class QuickFindList {
public:
    virtual ~QuickFindList() = default;
    virtual int lineCount() const = 0;
    // A test for one search text (A-Z already lowered, never empty): whether a line, with its
    // own letters A-Z lowered, contains it. The test is made once per search, so a list can
    // prepare the text for its own storage.
    virtual std::function<bool(int row)> containing(const QString& loweredText) const = 0;
};

// The quick find of the list screens: a forward search with wrap-around for the text typed in
// the screen's "Trova" field. The same text searched again goes on to the next match; a new
// text starts again from the first line. "Same" is decided against the last text searched,
// which each kind of screen keeps on its own (`lastText`, owned by the caller).
class QuickFind {
public:
    static inline const QString kEmptyListMessage =
        QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

    struct Result {
        bool emptyList = false;  // nothing done: the caller shows kEmptyListMessage
        bool found = false;
        int selected = -1;       // the line to select afterwards (-1 only for an empty list)
        bool cancelled = false;  // the watch was cancelled: nothing changes, not the last text
    };

    explicit QuickFind(QString& lastText) : m_lastText(lastText) {}

    // One press of "Trova". `selected` is the selected line, or -1 when none is; `typed` is the
    // field's text as typed (not trimmed). With nothing selected the first line is selected
    // whether or not a line matches; when no line matches the selection stays there.
    // With a `watch`, the lines tested are told to it, and the search ends once it is
    // cancelled.
    Result find(const QuickFindList& list, int selected, QStringView typed,
                ScanWatch* watch = nullptr);

    // Where the text last searched first stands in `line`, its letters A-Z lowered as the
    // search lowers them; -1 when it is not there.
    qsizetype matchIn(QStringView line) const;

    // Forgets the last text, so that the next search is a new one.
    void forget() { m_lastText.clear(); }
    const QString& lastText() const { return m_lastText; }

private:
    QString& m_lastText;
};
