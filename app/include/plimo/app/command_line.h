// The informational switches of the program: they print and exit before any window exists.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace plimo::app {

// For "--help" / "-h" the usage text, for "--version" the program name and the version line in
// the user's language (taken from the language library in programDir when there is one);
// nothing for any other command line, including the clean-up switch.
std::optional<QString> InformationRequested(const QStringList& arguments, const std::string& programDir);

}  // namespace plimo::app
