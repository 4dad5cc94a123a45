// The service's store in one SQLite file: WAL journal with synchronous=NORMAL, so that a write
// acknowledged to a client survives the process being killed.
#pragma once

#include <memory>
#include <string>

#include "service/store.h"

namespace varneth::service {

std::unique_ptr<Store> OpenSqliteStore(const std::string& path);

}  // namespace varneth::service
