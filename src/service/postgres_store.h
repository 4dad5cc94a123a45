// The service's store in PostgreSQL, through libpq. Several service processes may share one
// database: everything lives in it, and joins and chat numbering are safe across processes.
#pragma once

#include <memory>
#include <string>

#include "service/store.h"

namespace varneth::service {

// `url` is a libpq connection URI (postgresql://...). `connections` is how many requests may use
// the database at once; more wait for a free connection.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections = 8);

}  // namespace varneth::service
