#pragma once

#include <QString>
#include <QStringView>
#include <functional>

namespace TextCut {

// Length of the longest start of `text`, ending between two characters as the reader sees
// them, whose advance (as `advance` measures it) is within `width`. Texts are cut there,
// never wrapped.
qsizetype fittingLength(const QString& text, double width,
                        const std::function<double(QStringView)>& advance);

}  // namespace TextCut
