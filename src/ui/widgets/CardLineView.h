#pragma once

#include <QListView>
#include <QStringList>
#include <optional>

#include "core/search/CardLineModel.h"

// The list of card lines of the list screens: black Courier New 12 so that the pieces of the
// lines stand in columns, lines 1600 wide with both scroll bars, one line selected at a time.
// A double-click anywhere in the list is reported, also off the lines, and so is Enter on the
// list, so that a line can be opened from the keyboard alone.
class CardLineView : public QListView {
    Q_OBJECT
public:
    CardLineView(const QString& objectName, QWidget* parent);

    CardLineModel* lines() const { return m_model; }

    // The selected line, or -1.
    int selectedRow() const;
    void selectRow(int row);

    // One press of the screen's "Trova": runs the quick find over the lines with the screen's
    // remembered text, selects what it found and answers an empty list with the plain message.
    void quickFind(QStringView typed, QString& lastText);

    // Every line as text, for "Stampa"; none, once the user has been told, when the archive
    // cannot be read.
    std::optional<QStringList> linesToPrint();

signals:
    void listDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Whether the lines are read from an archive on a server, over a network.
    bool onServer() const;
    // Scrolls the list sideways so that the text `search` found in `row` (whose text is
    // `line`) is in view.
    void showMatch(int row, const QString& line, const QuickFind& search);

    CardLineModel* m_model;
    // A quick find or a reading for the printer over a server under way: another waits for it.
    bool m_busy = false;
};
