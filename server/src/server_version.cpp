/*
 * Returns the server version, fixed at build time by PLIMO_SERVER_VERSION.
 */
#include "plimo/server/server_version.h"

namespace plimo::server {

std::string_view ServerVersion() { return PLIMO_SERVER_VERSION; }

}  // namespace plimo::server
