#include "qivera/db/url.hpp"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <regex>

#include "kx204/host/runtime_error.hpp"

namespace qivera::db {

namespace {

bool Empieza(const std::string& texto, const std::string& prefijo) { return texto.rfind(prefijo, 0) == 0; }

kx204::host::RuntimeError UrlInvalida(const std::string& url) {
    return {kx204::host::errores::Database,
            "Invalid database URL: " + UrlSinClave(url) +
                " (expected sqlite:PATH, postgresql://user:pass@host:port/db or odbc:...)"};
}

Destino DeSqlite(const std::string& ruta) {
    Destino destino{.driver = "QSQLITE", .dialecto = Dialecto::SQLite, .base = ruta};
    destino.enArchivo = ruta != ":memory:";
    destino.nombre =
        destino.enArchivo ? QFileInfo(QString::fromStdString(ruta)).completeBaseName().toStdString() : "memory";
    return destino;
}

// What libpq is told besides the server and the credentials; anything else would be ignored silently.
std::string OpcionesPostgresql(const QUrl& partes, const std::string& url) {
    static const QStringList kAceptadas = {"sslmode", "sslrootcert", "connect_timeout", "application_name"};
    std::string opciones;
    for (const auto& [clave, valor] : QUrlQuery(partes).queryItems(QUrl::FullyDecoded)) {
        if (!kAceptadas.contains(clave))
            throw kx204::host::RuntimeError(kx204::host::errores::Database,
                                            "Unknown connection option " + clave.toStdString() + " in " +
                                                UrlSinClave(url) +
                                                " (accepted: " + kAceptadas.join(", ").toStdString() + ")");
        if (valor.contains(';') || valor.contains(' '))
            throw kx204::host::RuntimeError(kx204::host::errores::Database,
                                            "Invalid value for the connection option " + clave.toStdString());
        opciones += (opciones.empty() ? "" : ";") + (clave + "=" + valor).toStdString();
    }
    return opciones;
}

Destino DePostgresql(const std::string& url) {
    const QUrl partes(QString::fromStdString(url), QUrl::StrictMode);
    const std::string base = partes.path().mid(1).toStdString();
    if (!partes.isValid() || partes.host().isEmpty() || base.empty()) throw UrlInvalida(url);
    return {.driver = "QPSQL",
            .dialecto = Dialecto::PostgreSQL,
            .base = base,
            .servidor = partes.host().toStdString(),
            .puerto = partes.port(-1),
            .usuario = partes.userName().toStdString(),
            .clave = partes.password().toStdString(),
            .opciones = OpcionesPostgresql(partes, url),
            .nombre = base};
}

Destino DeOdbc(const std::string& conexion) {
    return {.driver = "QODBC", .dialecto = Dialecto::SqlServer, .base = conexion};
}

}  // namespace

std::string UrlDeOtraBase(const std::string& url, const std::string& base) {
    QUrl partes(QString::fromStdString(url));
    partes.setPath(QStringLiteral("/") + QString::fromStdString(base));
    return partes.toString().toStdString();
}

std::string UrlSinClave(const std::string& url) {
    // Read as text, not as a URL: a malformed one must be shown without its password too. Everything
    // between the user's ':' and the last '@' goes, so a password holding '@' or '/' goes whole.
    std::string visible = url;
    const std::size_t autoridad = visible.find("://");
    const std::size_t arroba = visible.rfind('@');
    if (autoridad != std::string::npos && arroba != std::string::npos && arroba > autoridad) {
        const std::size_t dosPuntos = visible.find(':', autoridad + 3);
        if (dosPuntos != std::string::npos && dosPuntos + 1 < arroba)
            visible.replace(dosPuntos + 1, arroba - dosPuntos - 1, "***");
    }
    // libpq's password option and an ODBC connection string's PWD.
    static const std::regex kOpcionClave("((?:^|[?&;:])(?:password|pwd)=)[^&;#]*", std::regex::icase);
    return std::regex_replace(visible, kOpcionClave, "$1***");
}

Destino InterpretaUrl(const std::string& url) {
    if (Empieza(url, "sqlite:") && url.size() > 7) return DeSqlite(url.substr(7));
    if (Empieza(url, "postgresql://") || Empieza(url, "postgres://")) return DePostgresql(url);
    if (Empieza(url, "odbc:") && url.size() > 5) return DeOdbc(url.substr(5));
    throw UrlInvalida(url);
}

}  // namespace qivera::db
