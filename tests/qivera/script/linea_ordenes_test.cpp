// The qivera program itself, run as a newcomer or an integrator would run it.
#include <gtest/gtest.h>

#include <algorithm>

#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apoyo/base_prueba.hpp"
#include "apoyo/configuracion_equipo.hpp"
#include "apoyo/programa.hpp"
#include "kx204/host/runtime_error.hpp"
#include "qivera/db/archivo_temporal.hpp"
#include "qivera/db/base_datos.hpp"
#include "qivera/db/esquema.hpp"
#include "qivera/db/sql.hpp"

namespace {

using Salida = prueba::Corrida;

// Runs qivera with `argumentos`, without a display and without a runtime folder, as in a root shell.
Salida Qivera(const QStringList& argumentos, const QByteArray& entrada = {}) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        entorno.remove(variable);
    return prueba::Qivera(argumentos, entrada, entorno);
}

bool Contiene(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

}  // namespace

TEST(LineaDeOrdenes, HelpAndBadArgumentsAnswerWithoutDoingAnything) {
    qivera::db::pruebas::ArchivoTemporal archivo;
    const QString url = QString::fromStdString(archivo.Url());

    const Salida ayuda = Qivera({"--help"});
    EXPECT_EQ(ayuda.estado, 0);
    EXPECT_TRUE(Contiene(ayuda.salida, "qivera init --db URL")) << ayuda.salida;
    EXPECT_TRUE(Contiene(ayuda.salida, "qivera script FILE --db URL")) << ayuda.salida;
    const Salida ayudaInit = Qivera({"init", "--help"});
    EXPECT_EQ(ayudaInit.estado, 0);
    EXPECT_EQ(ayudaInit.salida.rfind("usage: qivera init", 0), 0u) << ayudaInit.salida;

    const std::pair<QStringList, std::string> malos[] = {
        {{"init", "--db", url, "--notes", "abc"}, "option --notes takes a whole number"},
        {{"init", "--db", url, "--demo", "--notes", "-5"}, "option --notes takes a whole number"},
        {{"init", "--db", url, "--notes"}, "option --notes needs a value"},
        {{"init", "--db", url, "--bogus"}, "unknown option --bogus"},
        {{"init", "--notes", "5"}, "option --db is required"},
        {{"script", "--db", url}, "missing argument"},
        {{"facturar", "--db", url}, "unknown command facturar"},
        {{"--db", url, "--date", "2026-13-45"}, "option --date takes a date YYYY-MM-DD"},
    };
    for (const auto& [argumentos, mensaje] : malos) {
        const Salida salida = Qivera(argumentos);
        EXPECT_EQ(salida.estado, 2) << argumentos.join(' ').toStdString();
        EXPECT_TRUE(Contiene(salida.errores, "qivera: " + mensaje)) << salida.errores;
    }
    // A mistake shows the usage of the command it was made in.
    const Salida usuario = Qivera({"usuario", "--db", url});
    EXPECT_TRUE(Contiene(usuario.errores, "qivera: option --user is required\nusage: qivera usuario"))
        << usuario.errores;
    EXPECT_FALSE(std::filesystem::exists(archivo.Ruta()));
}

// A script runs only on a database made for this program: not on a missing one (nothing is created),
// nor one without the schema, nor an older one until upgraded, nor a newer one.
TEST(LineaDeOrdenes, AScriptRunsOnlyOnADatabaseMadeForThisProgram) {
    qivera::db::pruebas::ArchivoTemporal guion("guion"), ausente("ausente");
    std::ofstream(guion.Ruta()) << R"({"do":"sql","query":"SELECT count(*) FROM Usuario"})"
                                << "\n";
    const QString script = QString::fromStdString(guion.Ruta());
    const auto Rechazo = [&](const QString& url, const std::string& motivo) {
        const Salida salida = Qivera({"script", script, "--db", url});
        EXPECT_EQ(salida.estado, 2);
        EXPECT_TRUE(Contiene(salida.errores, motivo)) << salida.errores;
    };
    Rechazo(QString::fromStdString(ausente.Url()), "does not exist; create it with: qivera init");
    EXPECT_FALSE(std::filesystem::exists(ausente.Ruta()));

    prueba::BaseDePrueba base(prueba::BaseDePrueba::Alcance::Compartida, prueba::BaseDePrueba::Dueno::Ordinario);
    const QString url = QString::fromStdString(base.Url());
    auto conexion = prueba::Conecta(base.Url());  // SQLite makes the file, a server has it already
    Rechazo(url, "has no schema; create it with: qivera init");
    const std::string carpeta = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(Qivera({"script", QString::fromStdString(carpeta), "--db", url}).estado, 2);  // a folder is no script

    // What was made is told, and nothing from the server reaches the newcomer.
    const Salida inicia = Qivera({"init", "--db", url});
    ASSERT_EQ(inicia.estado, 0) << inicia.errores;
    EXPECT_EQ(inicia.errores, "");
    EXPECT_TRUE(Contiene(inicia.salida,
                         "0 pending sale notes, 0 invoices\n  users: ADMIN (ACCESO, FACTURAR); none has "
                         "a password yet\n  documents: "))
        << inicia.salida;
    const Salida corre = Qivera({"script", script, "--db", url});
    EXPECT_EQ(corre.estado, 0) << corre.errores;
    EXPECT_TRUE(Contiene(corre.salida, "\"event\":\"rows\"")) << corre.salida;
    EXPECT_EQ(corre.errores, "");  // not even Qt's warning about a missing runtime folder

    // As a program made it before schema versions were recorded: no later index, no sign-in columns,
    // and a user who could open the screen and invoice without any permission.
    conexion->Execute("DROP TABLE Version_Esquema");
    conexion->Execute("DROP INDEX Factura_Serie_Numero");
    for (const char* columna : {"Us_Clave", "Us_Activo", "Us_Fallos", "Us_Ultimo_Fallo"})
        conexion->Execute(std::string("ALTER TABLE Usuario DROP COLUMN ") + columna);
    conexion->Execute("DELETE FROM Permiso");
    conexion->Execute("INSERT INTO Usuario (Us_Cve_Usuario) VALUES ('VIEJO')");
    const std::string actual = std::to_string(qivera::db::kVersionEsquema);
    Rechazo(url, "has schema version 1 and this program needs " + actual +
                     "; upgrade it with: qivera init --upgrade --db URL");
    EXPECT_EQ(Qivera({"init", "--upgrade", "--demo", "--db", url}).estado, 2);
    const Salida actualiza = Qivera({"init", "--upgrade", "--db", url});
    EXPECT_TRUE(Contiene(actualiza.salida, "schema version " + actual)) << actualiza.errores;
    EXPECT_EQ(actualiza.errores, "");
    EXPECT_EQ(Qivera({"script", script, "--db", url}).estado, 0);
    EXPECT_THROW(conexion->Execute("INSERT INTO Factura (Fc_Folio, Fc_Serie, Fc_Numero) VALUES ('X1', 'A', 1), "
                                   "('X2', 'A', 1)"),
                 kx204::host::RuntimeError);  // the unique index is back
    EXPECT_EQ(qivera::PrimeraColumna(*conexion, "SELECT Us_Cve_Usuario || Pm_Clave FROM Permiso ORDER BY 1"),
              (std::vector<std::string>{"ADMINACCESO", "ADMINFACTURAR", "VIEJOACCESO", "VIEJOFACTURAR"}));

    conexion->Execute("UPDATE Version_Esquema SET Ve_Version = 99");
    Rechazo(url, "schema version 99, newer than this program's " + actual);
    EXPECT_EQ(Qivera({"init", "--upgrade", "--db", url}).estado, 1);
}

// An integrator adds a clerk with a password read from standard input and the permissions to invoice;
// the clerk signs in with it, and nothing of the password reaches the output.
TEST(LineaDeOrdenes, UsuarioAddsAClerkWhoSignsInWithTheirPassword) {
    prueba::BaseDePrueba base(prueba::BaseDePrueba::Alcance::Compartida);
    const QString url = QString::fromStdString(base.Url());
    ASSERT_EQ(Qivera({"init", "--db", url}).estado, 0);
    const Salida malo = Qivera({"usuario", "--db", url, "--user", "ANA", "--grant", "ACCESO,VENDER"});
    EXPECT_EQ(malo.estado, 2);
    EXPECT_TRUE(Contiene(malo.errores, "not: VENDER")) << malo.errores;

    const Salida alta = Qivera({"usuario", "--db", url, "--user", "ANA", "--name", "Ana Pérez", "--grant",
                                "ACCESO,FACTURAR", "--password-stdin"},
                               "Clave de Ana\n");
    EXPECT_EQ(alta.estado, 0) << alta.errores;
    EXPECT_EQ(alta.salida, "qivera: user ANA (active), with a password, permissions KX204: ACCESO,FACTURAR\n");

    qivera::db::pruebas::ArchivoTemporal guion("guion");
    std::ofstream(guion.Ruta()) << R"({"do":"open","user":"ANA","password":"Clave de Ana"})"
                                << "\n"
                                << R"({"do":"open","user":"ANA","password":"Clave ajena"})"
                                << "\n";
    const Salida corre = Qivera({"script", QString::fromStdString(guion.Ruta()), "--db", url});
    EXPECT_EQ(corre.salida,
              "{\"event\":\"refused\",\"control\":\"open\",\"reason\":\"La contraseña de «ANA» no "
              "es correcta.\"}\n{\"event\":\"done\"}\n");

    // Standard input that ends before a line is no password: refused, and ANA keeps hers.
    const Salida sinLinea = Qivera({"usuario", "--db", url, "--user", "ANA", "--password-stdin"});
    EXPECT_EQ(sinLinea.estado, 2);
    EXPECT_TRUE(Contiene(sinLinea.errores, "qivera: option --password-stdin read no line")) << sinLinea.errores;
    EXPECT_EQ(sinLinea.salida, "");

    const Salida baja = Qivera({"usuario", "--db", url, "--user", "ANA", "--inactive", "--revoke", "FACTURAR"});
    EXPECT_EQ(baja.salida, "qivera: user ANA (inactive), with a password, permissions KX204: ACCESO\n");
    EXPECT_EQ(prueba::Conecta(base.Url())
                  ->Execute("SELECT count(*) FROM Usuario WHERE Us_Cve_Usuario = 'ANA' AND Us_Activo = 0")
                  ->Field(0)
                  .ToLong(),
              1);
}

// A database made before the machine's configuration: its folio counters missing, the old signer's key in
// clear text and a stamping command among its variables, half of what a CFDI takes. The upgrade seeds the
// counters, removes those variables saying why (never the key), lets this machine go on stamping with the
// test provider that command ran, and says what issuing a CFDI still lacks.
TEST(LineaDeOrdenes, AnUpgradeSeedsTheCountersRemovesWhatIsNotTheDatabasesAndSaysWhatACfdiLacks) {
    prueba::BaseDePrueba base(prueba::BaseDePrueba::Alcance::Compartida);
    const QString url = QString::fromStdString(base.Url());
    ASSERT_EQ(Qivera({"init", "--db", url}).estado, 0);
    auto conexion = prueba::Conecta(base.Url());
    conexion->Execute("DELETE FROM Consecutivo");
    conexion->Execute(
        "INSERT INTO Variable (Vr_Nombre, Vr_Valor) VALUES ('FAC_FIRMA_LLAVE', '-----BEGIN PRIVATE KEY-----\nMIIBvA"
        "\n-----END PRIVATE KEY-----'), ('FAC_FIRMA_CERTIFICADO', '-----BEGIN CERTIFICATE-----'), "
        "('CFDI_TIMBRADO_COMANDO', '\"/otra/maquina/qivera\" pac-prueba'), ('CFDI_EMISOR_RFC', 'EKU9003173C9'), "
        "('CFDI_CSD_LLAVE', '/otra/maquina/csd.key')");
    conexion->Execute("INSERT INTO Sucursal (Sc_Cve_Sucursal) VALUES ('01')");
    conexion->Execute("INSERT INTO Serie (Sc_Cve_Sucursal, Sr_Serie, Sr_Digital) VALUES ('01', 'AE', 1)");
    conexion->Execute("DROP INDEX Venta_Cancelada");
    conexion->Execute("DROP INDEX Venta_Factura_Nota");
    conexion->Execute("CREATE INDEX Venta_Factura ON Venta (Fc_Folio)");
    conexion->Execute("DROP INDEX Venta_Pendiente");
    conexion->Execute(
        "CREATE INDEX Venta_Pendiente ON Venta (Sc_Cve_Sucursal, Mn_Cve_Moneda, Fc_Folio, Es_Cve_Estado)");
    conexion->Execute("UPDATE Version_Esquema SET Ve_Version = 7");  // whose Venta indexes those were

    const Salida actualiza = Qivera({"init", "--upgrade", "--db", url});
    ASSERT_EQ(actualiza.estado, 0) << actualiza.errores;
    for (const char* dicho :
         {"removed the variable FAC_FIRMA_LLAVE (", "removed the variable FAC_FIRMA_CERTIFICADO (",
          "removed the variable CFDI_TIMBRADO_COMANDO (", "to issue a CFDI it lacks the variable CFDI_EMISOR_NOMBRE\n",
          "to issue a CFDI it lacks a readable /otra/maquina/csd.key (variable CFDI_CSD_LLAVE)\n",
          "to issue a CFDI it lacks the variable CFDI_CSD_CONTRASENA\n",
          "to issue a CFDI it lacks the postal code of branch 01"})
        EXPECT_TRUE(Contiene(actualiza.salida, dicho)) << dicho << "\n" << actualiza.salida;
    EXPECT_FALSE(Contiene(actualiza.salida, "MIIB")) << actualiza.salida;
    EXPECT_FALSE(Contiene(actualiza.salida, "lacks the variable CFDI_EMISOR_RFC")) << actualiza.salida;
    EXPECT_TRUE(Contiene(actualiza.salida, std::string("stamping: \"") + KX204_QIVERA +
                                               "\" pac-prueba, the test provider, now [timbrado] comando in " +
                                               prueba::ArchivoDeConfiguracion()))
        << actualiza.salida;
    EXPECT_EQ(qivera::PrimeraColumna(*conexion, "SELECT Vr_Nombre FROM Variable ORDER BY Vr_Nombre"),
              (std::vector<std::string>{"CFDI_CSD_LLAVE", "CFDI_EMISOR_RFC"}));
    EXPECT_EQ(qivera::PrimeraColumna(*conexion, "SELECT Cn_Tabla || Cn_Ultimo FROM Consecutivo ORDER BY Cn_Tabla"),
              (std::vector<std::string>{"Cuenta_x_Cobrar0", "Factura0", "Pago_Cxc0"}));
    // Venta's indexes but its key, each marked when it holds only some of the lines.
    const std::string indices =
        prueba::MotorDePrueba() == prueba::Motor::SQLite
            ? "SELECT lower(name) || CASE WHEN sql LIKE '%WHERE%' THEN ' partial' ELSE '' END FROM sqlite_master "
              "WHERE type = 'index' AND tbl_name = 'Venta' AND sql IS NOT NULL"
            : "SELECT indexname || CASE WHEN indexdef COLLATE \"C\" LIKE '%WHERE%' THEN ' partial' ELSE '' END FROM "
              "pg_indexes WHERE schemaname = current_schema() AND tablename = 'venta' AND indexdef COLLATE \"C\" NOT "
              "LIKE '%UNIQUE%'";
    std::vector<std::string> deVenta = qivera::PrimeraColumna(*conexion, indices);
    std::sort(deVenta.begin(), deVenta.end());
    EXPECT_EQ(deVenta,
              (std::vector<std::string>{"venta_cancelada partial", "venta_factura_nota", "venta_pendiente partial"}));

    // Again, it finds nothing to remove and leaves the machine's configuration as it is.
    const Salida otra = Qivera({"init", "--upgrade", "--db", url});
    EXPECT_FALSE(Contiene(otra.salida, "removed")) << otra.salida;
    EXPECT_TRUE(Contiene(otra.salida, "stamping: by [timbrado] comando of this machine's configuration"))
        << otra.salida;
}

// An administrator names the shared database and the documents' folder in the machine's configuration,
// by hand: init makes the demo there without --db and gives this machine the test provider, and the
// demo's invoices are stamped through it, with nothing of it in the shared database.
TEST(LineaDeOrdenes, TheDemoStampsThroughTheMachinesConfiguration) {
    prueba::BaseDePrueba base(prueba::BaseDePrueba::Alcance::Compartida);
    qivera::db::pruebas::ArchivoTemporal documentos("documentos");
    const std::string carpeta = documentos.Ruta() + ".d";
    std::filesystem::create_directories(std::filesystem::path(prueba::ArchivoDeConfiguracion()).parent_path());
    std::ofstream(prueba::ArchivoDeConfiguracion())
        << "; this machine\n[base_datos]\nurl=" << base.Url() << "\n\n[documentos]\ncarpeta = " << carpeta
        << "   ; the clerk's own disk\n";

    const Salida inicia = Qivera({"init", "--demo", "--notes", "300"});
    ASSERT_EQ(inicia.estado, 0) << inicia.errores;
    EXPECT_TRUE(Contiene(inicia.salida, "  documents: " + carpeta + " (")) << inicia.salida;
    EXPECT_TRUE(Contiene(inicia.salida, std::string("stamping: \"") + KX204_QIVERA +
                                            "\" pac-prueba, the test provider, now [timbrado] comando in " +
                                            prueba::ArchivoDeConfiguracion()))
        << inicia.salida;
    auto conexion = prueba::Conecta(base.Url());
    EXPECT_EQ(qivera::PrimeraColumna(*conexion,
                                     "SELECT Vr_Valor FROM Variable WHERE Vr_Nombre = "
                                     "'CFDI_TIMBRADO_COMANDO'"),
              std::vector<std::string>{});

    // The month of the latest sale to the general public still to invoice.
    const auto fecha = qivera::PrimerValor(
        *conexion,
        "SELECT max(e.Vn_Fecha) FROM Venta_Encabezado e JOIN Cliente c ON c.Cl_Cve_Cliente = e.Cl_Cve_Cliente "
        "WHERE c.Cl_R_F_C = 'XAXX010101000' AND e.Sc_Cve_Sucursal = '01' AND e.Fc_Folio = '' AND "
        "e.Es_Cve_Estado NOT IN ('CA', 'FA', 'DE')");
    ASSERT_TRUE(fecha && !fecha->IsNull());
    const Salida global = Qivera({"global", "--sucursal", "01", "--periodo", "mensual", "--fecha",
                                  QString::fromStdString(fecha->ToDate().ToIso())});
    EXPECT_EQ(global.estado, 0) << global.errores;
    std::istringstream lineas(global.salida);
    int timbradas = 0;
    for (std::string linea; std::getline(lineas, linea); ++timbradas) {
        const auto factura = nlohmann::json::parse(linea);
        EXPECT_EQ(factura.value("uuid", "").size(), 36u) << linea;
        EXPECT_EQ(factura.value("xml", "").rfind(carpeta + "/comprobantes/", 0), 0u) << linea;
        EXPECT_EQ(factura.value("pdf", "").rfind(carpeta + "/impresos/", 0), 0u) << linea;
    }
    EXPECT_GT(timbradas, 0) << global.salida;
}
