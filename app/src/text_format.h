// printf-style formatting of resource texts with integer arguments only.
// Texts can come from a replaceable language library, so a stray "%s" must never read a wild pointer:
// only %d, %u, %x with optional zero padding and width are filled; anything else is copied as it stands.
#pragma once

#include <QString>
#include <initializer_list>

namespace plimo::app {

QString FormatInts(const QString& format, std::initializer_list<long long> args);

}  // namespace plimo::app
