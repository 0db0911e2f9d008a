#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <string_view>
#include <unordered_map>

// The rules of the register's entry fields that need no screen.
namespace EntryRules {

// The drop-down lists of the survey date and time; the months are MonthTable::names().
const QStringList& dayItems();     // "01" .. "31"
const QStringList& hourItems();    // "00" .. "23"
const QStringList& minuteItems();  // "00" .. "59"

// The items of a drop-down list and the rule for leaving its field, applied by the register and
// to every card a save or an import makes, on many threads at once. The list must outlive it.
class ListedItems {
public:
    explicit ListedItems(const QStringList& items);
    // Leaving the field: the trimmed text when it is exactly one of the items (letter case
    // counts), otherwise empty. Nothing is completed: "7" is not "07".
    QString onExit(QStringView text) const;

private:
    // The items by their text, and each over the list's own characters: handed out without a
    // count of its users that every thread would change.
    std::unordered_map<std::u16string_view, QString> m_items;
};

// The lists above, and the months', with their rule.
const ListedItems& dayList();
const ListedItems& monthList();
const ListedItems& hourList();
const ListedItems& minuteList();

// Leaving a score field: the trimmed text, "0" when nothing is left, "10" when the text read as
// a decimal number (comma separator) is above 10. "05" stays "05"; a text that is no number
// stays as it is.
QString scoreOnExit(QStringView text);

}  // namespace EntryRules
