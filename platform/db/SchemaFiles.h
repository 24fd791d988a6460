// The schema files of db/schema/ as the build embeds them (see
// cmake/EmbedSchema.cmake): the text of each file, unchanged.
#pragma once

namespace tv::db::schemafiles {

extern const char *const system;    // tarvido_sys.sql
extern const char *const grants;    // tarvido_granty.sql
extern const char *const work;      // workdb.sql
extern const char *const workViews; // workdb_protocols.sql

} // namespace tv::db::schemafiles
