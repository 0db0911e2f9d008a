/*
 * Searches a list forward from the selected line, going round once, for the typed text with A-Z
 * lowered. A completed find() stores the text in the caller's string, which decides whether the
 * next call goes on or starts again; matchIn() looks for that same string. An empty list or a
 * cancelled search leaves it as it was.
 */
#include "core/search/QuickFind.h"

#include "core/archive/CardConditions.h"
#include "core/record/TextRules.h"

QuickFind::Result QuickFind::find(const QuickFindList& list, int selected, QStringView typed,
                                  ScanWatch* watch) {
    Result result;
    const int count = list.lineCount();
    if (count <= 0) {
        result.emptyList = true;
        return result;
    }
    if (selected < 0 || selected >= count) selected = 0;
    result.selected = selected;

    const QString text = TextRules::lowerAZ(typed);
    if (!text.isEmpty()) {
        const auto matches = list.containing(text);
        // A new search tests the first line first; the next match starts after the selected
        // line and tests it last.
        const int first = text == m_lastText ? selected + 1 : 0;
        if (watch) watch->total += count;
        for (int step = 0; step < count; ++step) {
            if (watch) {
                if (watch->cancelled.load(std::memory_order_relaxed)) {
                    result.cancelled = true;
                    return result;
                }
                watch->scanned.store(step, std::memory_order_relaxed);
            }
            const int row = (first + step) % count;
            if (matches(row)) {
                result.found = true;
                result.selected = row;
                break;
            }
        }
    }
    m_lastText = text;
    return result;
}

qsizetype QuickFind::matchIn(QStringView line) const {
    if (m_lastText.isEmpty()) return -1;
    return TextRules::lowerAZ(line).indexOf(m_lastText);
}
