#include "qivera/db/conexion_qt.hpp"

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "apoyo/base_prueba.hpp"
#include "apoyo/error_de.hpp"
#include "archivo_temporal.hpp"
#include "kx204/host/runtime_error.hpp"

namespace qivera::db {
namespace {

using kx204::host::Variant;

using prueba::NumeroDeError;
using prueba::TextoDeError;

TEST(ConexionUrlTest, ReadsEveryKindOfUrl) {
    const Destino postgres = InterpretaUrl("postgresql://ventas:p%40ss@db.example:5433/erp");
    EXPECT_EQ(postgres.clave, "p@ss");  // every other part is what each server test connects with

    EXPECT_TRUE(InterpretaUrl("sqlite:/datos/demo.db").enArchivo);
    EXPECT_FALSE(InterpretaUrl("sqlite::memory:").enArchivo);

    for (const std::string url : {"mysql://a@b/c", "sqlite:", "postgresql://servidor", "demo.db"})
        EXPECT_EQ(NumeroDeError([&] { InterpretaUrl(url); }), kx204::host::errores::Database) << url;

    // Connection options reach the driver, or are refused by name; a password never reaches a message.
    EXPECT_EQ(InterpretaUrl("postgresql://v:x@h/erp?sslmode=require&connect_timeout=5").opciones,
              "sslmode=require;connect_timeout=5");
    const std::string desconocida = TextoDeError([] { InterpretaUrl("postgresql://v:secreta@h/erp?sslmod=require"); });
    EXPECT_NE(desconocida.find("Unknown connection option sslmod"), std::string::npos) << desconocida;
    EXPECT_EQ(desconocida.find("secreta"), std::string::npos) << desconocida;
    EXPECT_EQ(UrlSinClave("postgresql://v:secreta@h:5432/erp"), "postgresql://v:***@h:5432/erp");
    // A malformed URL keeps its password out of a message too, as does a password given as an option.
    for (const auto& [url, visible] : std::initializer_list<std::pair<std::string, std::string>>{
             {"postgresql://u:s3cret@…", "postgresql://u:***@…"},
             {"postgresql://u:s3cret@servidor:54x/erp", "postgresql://u:***@servidor:54x/erp"},
             {"postgresql://u:p@ss/w@servidor/erp", "postgresql://u:***@servidor/erp"},
             {"postgresql://u@servidor/erp?sslmode=require&password=s3cret",
              "postgresql://u@servidor/erp?sslmode=require&password=***"},
             {"odbc:DSN=erp;UID=u;PWD=s3cret", "odbc:DSN=erp;UID=u;PWD=***"},
             {"postgresql://u@servidor:5432/erp", "postgresql://u@servidor:5432/erp"}}) {
        EXPECT_EQ(UrlSinClave(url), visible);
        const std::string mensaje = TextoDeError([&] { InterpretaUrl(url); });
        EXPECT_EQ(mensaje.find("s3cret"), std::string::npos) << mensaje;
    }
}

TEST(ConexionQtTest, MapsValuesAndFindsFieldsWithoutRegardToCase) {
    const auto base = prueba::Conecta("sqlite::memory:");
    ConexionQt& conexion = *base;
    auto renglon = conexion.Execute(
        "SELECT NULL AS Nada, 42 AS Entero, 9007199254740993 AS Grande, 2.5 AS Doble, 'Ñandú ''x''' AS Texto, "
        "x'414243' AS Binario");
    ASSERT_FALSE(renglon->Eof());
    EXPECT_TRUE(renglon->Field("nada").IsNull());
    EXPECT_EQ(renglon->Field("ENTERO"), Variant(42));
    EXPECT_EQ(renglon->Field("Grande"), Variant(9007199254740993LL));
    EXPECT_EQ(renglon->Field("doble"), Variant(2.5));
    EXPECT_EQ(renglon->Field("texto"), Variant("Ñandú 'x'"));
    EXPECT_EQ(renglon->Field(5), Variant("ABC"));
    EXPECT_EQ(NumeroDeError([&] { renglon->Field("Falta"); }), 3265);
    EXPECT_EQ(NumeroDeError([&] { renglon->Field(6); }), 3265);
    renglon->MoveNext();
    EXPECT_TRUE(renglon->Eof());
    EXPECT_EQ(NumeroDeError([&] { renglon->Field("Entero"); }), 3021);
    EXPECT_EQ(NumeroDeError([&] { renglon->MoveNext(); }), 3021);
    renglon->Close();
    EXPECT_EQ(NumeroDeError([&] { renglon->Eof(); }), 3704);

    // Statements without rows answer an exhausted recordset.
    auto sinRenglones = conexion.Execute("CREATE TABLE t (a TEXT)");
    EXPECT_TRUE(sinRenglones->Eof());
    EXPECT_EQ(sinRenglones->FieldCount(), 0);
}

// A second writer waits for the first (eight clerks on one file show it), but not past its timeout.
TEST(ConexionQtTest, ASecondWriterGivesUpAtItsTimeout) {
    pruebas::ArchivoTemporal archivo;
    const auto base = prueba::Conecta(archivo.Url());
    ConexionQt& primera = *base;
    primera.BeginTrans();
    std::string falla;
    std::thread impaciente([&] {
        falla = TextoDeError([&] {
            ConexionQt segunda(archivo.Url());
            segunda.SetCommandTimeout(1);
            segunda.BeginTrans();
        });
    });
    impaciente.join();
    primera.RollbackTrans();
    EXPECT_EQ(falla, "database is locked");
}

}  // namespace
}  // namespace qivera::db
