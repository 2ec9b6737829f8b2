#pragma once

namespace Padeg {

// The six cases in the numbering of the library's callers.
enum class Case {
    Nominative = 1,
    Genitive,
    Dative,
    Accusative,
    Instrumental,
    Prepositional,
};

enum class Gender {
    Unknown,
    Masculine,
    Feminine,
    Neuter,
};

} // namespace Padeg
