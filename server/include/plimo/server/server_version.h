// The version the server reports (--version, the metrics): the project's.
#pragma once

#include <string_view>

namespace plimo::server {

std::string_view ServerVersion();

}  // namespace plimo::server
