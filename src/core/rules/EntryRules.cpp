/*
 * Builds the day, hour and minute lists once, on first use, and matches a field's text against
 * them by hash lookup. After construction the lists and lookups are only read, so threads can
 * share them. Scores take a separate path through an Italian number parse.
 */
#include "core/rules/EntryRules.h"

#include <QLocale>

#include "core/record/SchedaSondaggio.h"
#include "core/record/TextRules.h"

namespace EntryRules {

namespace {

QStringList twoDigitItems(int first, int last) {
    QStringList items;
    for (int n = first; n <= last; ++n)
        items << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return items;
}

}  // namespace

const QStringList& dayItems() {
    static const QStringList items = twoDigitItems(1, 31);
    return items;
}

const QStringList& hourItems() {
    static const QStringList items = twoDigitItems(0, 23);
    return items;
}

const QStringList& minuteItems() {
    static const QStringList items = twoDigitItems(0, 59);
    return items;
}

namespace {

std::u16string_view asView(QStringView text) {
    return std::u16string_view(text.utf16(), std::size_t(text.size()));
}

}  // namespace

// Each value is a QString laid over the item's characters without owning them, so copies handed
// out depend on the list too. A repeated item keeps its first entry, since emplace does not
// replace.
ListedItems::ListedItems(const QStringList& items) {
    for (const QString& item : items)
        m_items.emplace(asView(item), QString::fromRawData(item.constData(), item.size()));
}

const ListedItems& dayList() {
    static const ListedItems list(dayItems());
    return list;
}

const ListedItems& monthList() {
    static const ListedItems list(MonthTable::names());
    return list;
}

const ListedItems& hourList() {
    static const ListedItems list(hourItems());
    return list;
}

const ListedItems& minuteList() {
    static const ListedItems list(minuteItems());
    return list;
}

// Returns the stored item rather than the caller's text, so the result does not depend on the
// buffer behind `text`.
QString ListedItems::onExit(QStringView text) const {
    const QStringView trimmed = TextRules::trimmedView(text);
    const auto found = m_items.find(asView(trimmed));
    return found != m_items.end() ? found->second : QString();
}

QString scoreOnExit(QStringView text) {
    const QString trimmed = TextRules::trim(text);
    if (trimmed.isEmpty()) return QStringLiteral("0");
    // The decimal comma holds whatever the process-wide locale is; a dot is no separator here.
    static const QLocale italian = [] {
        QLocale locale(QLocale::Italian, QLocale::Italy);
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    const double value = italian.toDouble(trimmed, &ok);
    // "10,5" becomes "10", while "9,5" and "10" stay as typed. "10.5" also stays, because the
    // rejected dot makes the parse fail.
    return ok && value > 10 ? QStringLiteral("10") : trimmed;
}

}  // namespace EntryRules
