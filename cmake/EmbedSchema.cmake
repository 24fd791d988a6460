# Writes OUT, a C++ source holding the schema files of SCHEMA_DIR as string
# constants (tv::db::schemafiles), so that the program knows the columns the
# schema creates. Run by platform/db at build time whenever a file changes.
set(content "// Made from db/schema/ at build time by cmake/EmbedSchema.cmake.\n")
string(APPEND content "#include \"platform/db/SchemaFiles.h\"\n\nnamespace tv::db::schemafiles {\n\n")
foreach(entry IN ITEMS system=tarvido_sys.sql grants=tarvido_granty.sql work=workdb.sql
                       workViews=workdb_protocols.sql)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  file(READ "${SCHEMA_DIR}/${file}" text)
  string(FIND "${text}" ")tvschema\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the text that ends the embedded string")
  endif()
  string(APPEND content "const char *const ${name} = R\"tvschema(${text})tvschema\";\n\n")
endforeach()
string(APPEND content "} // namespace tv::db::schemafiles\n")
file(WRITE "${OUT}" "${content}")
