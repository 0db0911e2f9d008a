/*
 * Keeps the stop words as a set of Windows-1252 byte strings, the encoding of the words it is
 * asked about, so that a lookup needs no conversion. The set is built from the UTF-8 list on first
 * use, and both `contains` and `forEach` go through `words()` to reach it. Matching is byte for
 * byte: the caller must lower the word beforehand.
 */
#include "core/summary/StopWords.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <unordered_set>

#include "core/record/Windows1252.h"

namespace StopWords {

namespace {

// The list shipped with the program: words that occur in almost any sentence.
const char* const kWords[] = {
    "a",       "ad",     "agli",    "ai",      "al",      "alla",    "alle",   "allo",   "anche",
    "ancora",  "avere",  "aveva",   "avevano", "avete",   "avuto",   "c",      "che",    "chi",
    "ci",      "coi",    "col",     "come",    "con",     "contro",  "cosa",   "così",   "cui",
    "d",       "da",     "dagli",   "dai",     "dal",     "dalla",   "dalle",  "dallo",  "degli",
    "dei",     "del",    "della",   "delle",   "dello",   "di",      "dopo",   "dove",   "e",
    "è",       "ed",     "era",     "erano",   "essere",  "fa",      "fare",   "fatto",  "fino",
    "fra",     "fu",     "gli",     "già",     "ha",      "hai",     "hanno",  "ho",     "i",
    "il",      "in",     "io",      "l",       "la",      "le",      "lei",    "li",     "lo",
    "loro",    "lui",    "ma",      "me",      "mi",      "mia",     "mie",    "miei",   "mio",
    "ne",      "negli",  "nei",     "nel",     "nella",   "nelle",   "nello",  "noi",    "non",
    "nostra",  "nostro", "o",       "od",      "ogni",    "per",     "perché", "però",   "più",
    "poi",     "prima",  "qua",     "quale",   "quando",  "quanto",  "quella", "quelle", "quelli",
    "quello",  "questa", "queste",  "questi",  "questo",  "qui",     "se",     "sei",    "si",
    "sia",     "siamo",  "siete",   "sono",    "su",      "sua",     "sue",    "sugli",  "sui",
    "sul",     "sulla",  "sulle",   "sullo",   "suo",     "suoi",    "ti",     "tra",    "tu",
    "tua",     "tue",    "tuo",     "tuoi",    "tutti",   "tutto",   "un",     "una",    "uno",
    "vi",      "voi",    "vostra",  "vostro",  "è",       "stato",   "stata",  "stati",  "state",
    "molto",   "poco",   "solo",    "sempre",  "mai",     "proprio", "quasi",  "tanto",  "troppo",
    "abbiamo", "avevo",  "essendo", "sarà",    "sarebbe", "siano",   "stesso", "altro",  "altri",
    "altra",   "altre",  "nostri",  "nostre",  "vostri",  "vostre",  "cioè",   "ecc",    "etc",
    "ok",
};

// Looked up by a view of the card's text, with no string made per word.
struct Hash {
    using is_transparent = void;
    // A stored string and a view of the same characters hash alike, which a lookup by view depends
    // on. It also needs `is_transparent` here and `std::equal_to<>` in the set; without either,
    // `find` would accept only a `std::string`.
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};
using Set = std::unordered_set<std::string, Hash, std::equal_to<>>;

const Set& words() {
    // A local static is initialized once even when several threads arrive together, and is only
    // read afterwards, so lookups need no lock.
    static const Set set = [] {
        Set made;
        for (const char* word : kWords) {
            // Accented letters take two bytes in UTF-8 and one in Windows-1252; stored
            // unconverted, "perché" would never match the same word in a card.
            const QByteArray bytes = toWindows1252(QString::fromUtf8(word));
            // A word listed twice, as "è" is, ends up in the set once.
            made.emplace(bytes.constData(), std::size_t(bytes.size()));
        }
        return made;
    }();
    return set;
}

}  // namespace

bool contains(std::string_view lowered) {
    const Set& set = words();
    return set.find(lowered) != set.end();
}

void forEach(const std::function<void(std::string_view)>& visit) {
    // The order is that of the hash table, not of the list. The views point into the static set,
    // so they outlive the call to `visit`.
    for (const std::string& word : words()) visit(word);
}

}  // namespace StopWords
