#pragma once

#include <QString>
#include <QStringView>

// Text rules shared by every screen and file of the program.
namespace TextRules {

// Removes from both ends every character whose code is 32 or less.
QString trim(QStringView text);

// Same as trim, without copying: a view into the given text.
QStringView trimmedView(QStringView text);

// Lowers only the letters A to Z; every other character, accented letters included, stays.
QString lowerAZ(QStringView text);

// Raises only the letters a to z.
QString upperAZ(QStringView text);

}  // namespace TextRules
