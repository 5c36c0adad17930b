#include "model/Locale.hpp"

#include <unicode/locid.h>

Locale Locale::current() { return Locale{icu::Locale::getDefault().getName()}; }

std::string Locale::language() const { return icu::Locale(identifier.c_str()).getLanguage(); }

std::string Locale::region() const { return icu::Locale(identifier.c_str()).getCountry(); }
