#pragma once
// The 44-digit access key of an electronic fiscal document and a few other checks and texts that
// the NF-e writer, the document collection and the signing layer need.
//
// Key layout (1-based positions): 1-2 state code, 3-6 YYMM of issue, 7-20 issuer's CNPJ (series
// 920 to 969: a CPF in 10-20), 21-22 model, 23-25 series, 26-34 number, 35 issue form,
// 36-43 numeric code, 44 check digit (modulo 11).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"

namespace nfe {

// The key for these fields. A numeric code of 0 (or -1) is drawn at random; below -1 it is
// written as zeros. Numbers are fitted to their widths (padded with "0", or cut to their
// leftmost digits); the CNPJ or CPF is reduced to its digits.
std::string MontarChaveAcesso(int cUF, TDateTime dataEmissao, std::string_view CNPJCPF, int serie,
                              int numero, int tipoEmissao, int codigoNumerico, int modelo);
int GerarCodigoNumerico(int numero);                                // a code ValidarCodigoNumerico accepts
bool ValidarCodigoNumerico(int codigoNumerico, int numero);
// Check digit of the first 43 digits; false when the text holds other than 43 digits.
bool CalcularDigitoChave(int& digito, std::string_view texto);
bool ValidarChaveAcesso(std::string_view chave);
bool ValidarAnoMes(std::string_view aamm);                          // 4 digits, month 01 to 12
std::string FormatarChaveGrupos(std::string_view chave);            // "3519 0412 ..."

std::string ChaveModelo(std::string_view chave);                    // empty when the key is invalid
// Fields of a key, read from the text as given (0 for a part that is not a number).
int ChaveCodigoUF(std::string_view chave);
std::string ChaveCNPJ(std::string_view chave);
int ChaveSerie(std::string_view chave);                             // model 59: the equipment serial
int ChaveCodigoNumerico(std::string_view chave);
int ChaveTipoEmissao(std::string_view chave);
int ChaveDigito(std::string_view chave);

// Numbers of import, export, drawback and RECOPI documents, and the NVE code. The year checks
// compare with the year of the program clock.
bool ValidarDIAno(std::string_view numero);
bool ValidarDIDigito(std::string_view numero);
bool ValidarRegistroExportacao(std::string_view numero);
bool ValidarAtoDrawback(std::string_view numero);
bool ValidarNumeroRECOPI(std::string_view numero);
bool ValidarCodigoNVE(std::string_view codigo);                     // two letters, four digits

// ---- signature ----------------------------------------------------------------------------------

bool TextoXmlAssinado(std::string_view xml);                        // contains "<signature", any case

enum TAlgoritmoDigest { adSHA1, adSHA256, adSHA512 };
// The XML-DSig enveloped-signature template the signing layer fills. `atributoAssinatura` is
// inserted right after the namespace attribute exactly as given (with its own leading blank).
std::string ModeloAssinatura(std::string_view uriReferencia, bool dadosCertificado,
                             std::string_view atributoAssinatura, TAlgoritmoDigest digest);
// The value of the identifier attribute that follows the element's start; raises EDFeException
// when its quotes are missing.
std::string URIReferencia(std::string_view xml, std::string_view elemento, std::string_view atributo = "Id");

// ---- municipality files ("MunIBGE-UF<state code>.txt": code in columns 1-7, name from 9) ----------

// Empty directory: the folder "MunIBGE" beside the program.
std::string NomeMunicipioArquivo(std::string_view uf, int codigo, std::string_view diretorio = "");
int CodigoMunicipioArquivo(std::string_view nome, std::string_view uf, std::string_view diretorio = "");

// Base64 of the SHA-1 of the CSRT followed by the 44-digit key.
std::string GerarHashCSRT(std::string_view CSRT, std::string_view chave);

}  // namespace nfe
