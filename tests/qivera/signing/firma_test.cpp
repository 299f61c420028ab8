// Signing stored invoices through the host window: the stored seal verifies with the stored
// certificate over the stored XML, and every refusal leaves neither a row nor a file behind.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "qivera/db/archivo_temporal.hpp"
#include "qivera/db/base_datos.hpp"
#include "qivera/demo/inicializa.hpp"
#include "qivera/printing/factura_guardada.hpp"
#include "qivera/printing/factura_prueba.hpp"
#include "qivera/signing/comprobante_xml.hpp"
#include "qivera/signing/firma_documentos.hpp"
#include "qivera/signing/openssl.hpp"

namespace {

using prueba::ConFactura;

QByteArray DeBase64(const std::string& texto) {
    return QByteArray::fromBase64(QByteArray::fromStdString(texto), QByteArray::AbortOnBase64DecodingErrors);
}

// Whether `selloBase64` is an RSA-SHA256 signature of `datos` by the key of the DER certificate `certificadoBase64`.
bool Verifica(const std::string& certificadoBase64, const std::string& datos, const std::string& selloBase64) {
    const QByteArray der = DeBase64(certificadoBase64), sello = DeBase64(selloBase64);
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    const qivera::Certificado certificado(d2i_X509(nullptr, &p, der.size()));
    if (!certificado) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return EVP_DigestVerifyInit(contexto.get(), nullptr, EVP_sha256(), nullptr, X509_get0_pubkey(certificado.get())) ==
               1 &&
           EVP_DigestVerify(contexto.get(), reinterpret_cast<const unsigned char*>(sello.constData()),
                            static_cast<std::size_t>(sello.size()),
                            reinterpret_cast<const unsigned char*>(datos.data()), datos.size()) == 1;
}

// The base64 body of a PEM text: the DER encoding, independently of the code under test.
std::string CuerpoPem(const std::string& pem) {
    QString texto = QString::fromStdString(pem);
    texto.remove(QRegularExpression("-----[A-Z ]+-----")).remove('\n');
    return texto.toStdString();
}

using Hoja = std::pair<std::string, std::string>;

// Every leaf element's name and text, in document order; fails the test on malformed XML.
std::vector<Hoja> Hojas(const std::string& xml) {
    std::vector<Hoja> hojas;
    QXmlStreamReader lector(QByteArray::fromStdString(xml));
    std::string texto;
    bool hoja = false;
    while (!lector.atEnd()) {
        switch (lector.readNext()) {
            case QXmlStreamReader::StartElement:
                hoja = true;
                texto.clear();
                break;
            case QXmlStreamReader::Characters:
                texto += lector.text().toString().toStdString();
                break;
            case QXmlStreamReader::EndElement:
                if (hoja) hojas.emplace_back(lector.name().toString().toStdString(), texto);
                hoja = false;
                break;
            default:
                break;
        }
    }
    EXPECT_FALSE(lector.hasError()) << lector.errorString().toStdString();
    return hojas;
}

bool Tiene(const std::vector<Hoja>& hojas, const std::string& nombre, const std::string& texto) {
    return std::find(hojas.begin(), hojas.end(), Hoja{nombre, texto}) != hojas.end();
}

class Firma : public ::testing::Test {
protected:
    std::string Firmar() { return Firmar(Documento("1|F000001")); }
    std::string Firmar(const std::string& documento) { return ventana.FirmaDocumento(documento); }
    // The key of a document of this test's database.
    std::string Documento(const std::string& tipoYFolio) const { return base + "|" + tipoYFolio; }
    std::string Comprobante(const std::string& columna) {
        return entorno.Valor("SELECT " + columna +
                             " FROM Comprobante_Digital WHERE Cd_Tabla = 'Factura' AND Cd_Documento = 'F000001'");
    }
    void Variable(const std::string& nombre, const std::string& valor) {
        entorno.Sql("UPDATE Variable SET Vr_Valor = '" + kx204::host::SqlText(valor) + "' WHERE Vr_Nombre = '" +
                    nombre + "'");
    }
    std::string RutaXml() const { return entorno.Carpeta() + "/comprobantes/F000001.xml"; }

    ConFactura entorno;
    const std::string base = entorno.conexion->DefaultDatabase();
    qivera::PadreQivera ventana{entorno.sesion};
};

TEST_F(Firma, StoredSealVerifiesOverTheStoredXmlAndNotOverATamperedOneAndIsMadeOnce) {
    ASSERT_EQ(Firmar(), "");
    const std::string xml = Comprobante("Cd_Cadena_Original"), sello = Comprobante("Cd_Sello");
    const std::string certificado = Comprobante("Cd_Certificado");
    EXPECT_EQ(certificado, CuerpoPem(prueba::CredencialesDe(1).certificado));
    EXPECT_TRUE(Verifica(certificado, xml, sello));
    std::string alterado = xml;
    const std::size_t total = alterado.find("1234.5678");
    ASSERT_NE(total, std::string::npos);
    alterado[total + 5] = '6';
    EXPECT_FALSE(Verifica(certificado, alterado, sello));
    EXPECT_FALSE(Verifica(CuerpoPem(prueba::CredencialesDe(2).certificado), xml, sello));

    // The file holds the stored XML; the row has the server's date and a random UUID.
    EXPECT_EQ(Comprobante("Cd_Archivo"), RutaXml());
    EXPECT_EQ(prueba::LeeArchivo(RutaXml()), xml);
    EXPECT_EQ(Comprobante("Cd_Fecha").substr(0, 11), "2026-03-15 ");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(QString::fromStdString(Comprobante("Cd_Uuid")))
                    .hasMatch());

    // Signing again is refused and changes nothing; the session was told once.
    EXPECT_EQ(Firmar(), "La factura F000001 ya está firmada");
    EXPECT_EQ(Comprobante("Cd_Sello"), sello);
    EXPECT_EQ(entorno.registros, (std::vector<prueba::Registro>{{"sign", "F000001", RutaXml()}}));
}

TEST_F(Firma, XmlCarriesTheInvoiceEscapedWithFourDecimalsAndRepeatsByteForByte) {
    ASSERT_EQ(Firmar(), "");
    const std::string xml = Comprobante("Cd_Cadena_Original");
    EXPECT_EQ(xml.rfind(R"(<?xml version="1.0" encoding="UTF-8"?><Comprobante>)", 0), 0u);
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    const std::vector<Hoja> hojas = Hojas(xml);
    EXPECT_TRUE(Tiene(hojas, "Nombre", ConFactura::kCliente));
    EXPECT_TRUE(Tiene(hojas, "Descripcion", "Taladro percutor 1/2\""));
    EXPECT_TRUE(Tiene(hojas, "Cantidad", "3.0000"));
    EXPECT_TRUE(Tiene(hojas, "ImporteImpuesto", "161.6250"));
    EXPECT_TRUE(Tiene(hojas, "Total", "1234.5678"));
    const auto factura = qivera::LeeFactura(*entorno.conexion, "F000001");
    ASSERT_TRUE(factura);
    EXPECT_EQ(qivera::ComprobanteXml(*factura, base), xml);
}

TEST_F(Firma, RefusalsSayWhyAndLeaveNothingBehind) {
    const auto rechaza = [this](const std::string& documento, const std::string& motivo) {
        const std::string respuesta = Firmar(documento);
        EXPECT_NE(respuesta.find(motivo), std::string::npos) << documento << ": " << respuesta;
        EXPECT_EQ(entorno.Valor("SELECT count(*) FROM Comprobante_Digital"), "0") << motivo;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(RutaXml()))) << motivo;
    };
    rechaza("otra|1|F000001", "El documento es de la base de datos otra, no de " + base);
    rechaza(Documento("2|F000001"), "Tipo de documento no admitido");
    rechaza("F000001", "Clave de documento no válida");
    rechaza(Documento("1|F999999"), "No existe la factura F999999");

    const qivera::CredencialesPem& propias = prueba::CredencialesDe(1);
    Variable("FAC_FIRMA_LLAVE", "");
    rechaza(Documento("1|F000001"), "No hay llave privada para firmar (variable FAC_FIRMA_LLAVE)");
    Variable("FAC_FIRMA_LLAVE", "-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n");
    rechaza(Documento("1|F000001"), "La llave privada no es válida");
    Variable("FAC_FIRMA_LLAVE", prueba::CredencialesDe(2).llave);
    rechaza(Documento("1|F000001"), "La llave privada no corresponde al certificado");
    Variable("FAC_FIRMA_LLAVE", propias.llave);
    Variable("FAC_FIRMA_CERTIFICADO", prueba::CredencialesDe(1, kx204::host::Date::FromYmd(2026, 3, 15)).certificado);
    rechaza(Documento("1|F000001"), "El certificado no está vigente el 2026-03-15");
    Variable("FAC_FIRMA_CERTIFICADO", "");
    rechaza(Documento("1|F000001"), "No hay certificado para firmar (variable FAC_FIRMA_CERTIFICADO)");
    EXPECT_TRUE(entorno.registros.empty());

    Variable("FAC_FIRMA_CERTIFICADO", propias.certificado);
    EXPECT_EQ(Firmar(), "");
}

TEST_F(Firma, AFileThatCannotBeWrittenTakesBackTheRow) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(RutaXml())));  // a folder where the file should go
    EXPECT_NE(Firmar().find("No se pudo guardar el archivo " + RutaXml()), std::string::npos);
    EXPECT_EQ(entorno.Valor("SELECT count(*) FROM Comprobante_Digital"), "0");
    EXPECT_FALSE(entorno.conexion->InTransaction());
}

TEST(FirmaDemo, TheDemoSignsItsInvoicesWithItsOwnKeyBesideTheDatabase) {
    qivera::db::pruebas::ArchivoTemporal archivo("demo");
    qivera::db::InicializaBaseDatos(archivo.Url(), true, 20);
    auto conexion = qivera::db::AbreBaseDatos(archivo.Url());
    qivera::PersonaGuionada persona([](const nlohmann::ordered_json&) {});
    qivera::Sesion sesion{*conexion, persona, "ADMIN", kx204::host::Date::FromYmd(2026, 6, 1), nullptr, {}};
    ASSERT_EQ(qivera::FirmaDocumentos(sesion).Firma("demo|1|F000001"), "");
    const std::string carpeta = QFileInfo(QString::fromStdString(archivo.Ruta())).absolutePath().toStdString();
    const std::string xml = prueba::LeeArchivo(carpeta + "/comprobantes/F000001.xml");
    const auto campo = [&](const char* columna) {
        return conexion->Execute(std::string("SELECT ") + columna + " FROM Comprobante_Digital")->Field(0).ToText();
    };
    EXPECT_EQ(campo("Cd_Cadena_Original"), xml);
    EXPECT_TRUE(Verifica(campo("Cd_Certificado"), xml, campo("Cd_Sello")));
}

}  // namespace
