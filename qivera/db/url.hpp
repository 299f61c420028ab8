#pragma once
#include <string>

#include "qivera/db/dialecto.hpp"

namespace qivera::db {

// Where a database URL points and how QtSql reaches it.
struct Destino {
    std::string driver{};  // the QtSql driver: QSQLITE, QPSQL, QODBC
    Dialecto dialecto = Dialecto::SQLite;
    std::string base{};  // the file, the server's database or the ODBC connection string
    std::string servidor{};
    int puerto = -1;
    std::string usuario{};
    std::string clave{};
    std::string opciones{};  // the driver's connection options, "clave=valor;…"
    std::string nombre{};    // what DefaultDatabase answers
    bool enArchivo = false;  // a SQLite file, as opposed to :memory:
};

// "sqlite:PATH" (PATH may be :memory:), "postgresql://user:pass@host:port/db[?option=value&…]",
// "odbc:CONNECTION STRING". PostgreSQL takes the options sslmode, sslrootcert, connect_timeout and
// application_name. Any other form or option fails with a RuntimeError.
Destino InterpretaUrl(const std::string& url);

// The same server and credentials, another of its databases.
std::string UrlDeOtraBase(const std::string& url, const std::string& base);

// The URL as a message may show it, even a malformed one: a password in it, or in a password= or PWD=
// option, becomes "***".
std::string UrlSinClave(const std::string& url);

}  // namespace qivera::db
