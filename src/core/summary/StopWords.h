#pragma once

#include <functional>
#include <string_view>

// The Italian words too common to say what a feedback is about (articles, prepositions,
// pronouns, forms of "essere" and "avere", ...), which the themes of a summary leave out.
namespace StopWords {

// `lowered`: a word in Windows-1252 with its letters lowered, accented ones included.
bool contains(std::string_view lowered);

// Hands every stop word, in Windows-1252, to `visit`.
void forEach(const std::function<void(std::string_view)>& visit);

}  // namespace StopWords
