// Choosing the store from the --db value.
#include "service/store.h"

#include "service/postgres_store.h"
#include "service/sqlite_store.h"

namespace varneth::service {

bool IsPostgresUrl(std::string_view where) {
  return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

std::unique_ptr<Store> OpenStore(const std::string& where) {
  if (IsPostgresUrl(where)) return OpenPostgresStore(where);
  return OpenSqliteStore(where);
}

}  // namespace varneth::service
