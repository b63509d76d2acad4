// The document collection over the writer's documents: splitting texts into documents, names
// and folders of the saved files, the messages of missing components, signing and checking
// with a certificate made at run time, schema validation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <openssl/sha.h>

#include "nfe/componente.h"
#include "nfe/escrita/suporte_escrita.h"
#include "nfe/excecoes.h"
#include "nfe/notasfiscais.h"
#include "platform/net/base64.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "support/certificados.h"
#include "support/temp_folder.h"

using namespace nfe;
using quirel::test::AutoridadeTeste;
using quirel::test::OpcoesCertificado;

namespace {

// Drives the document collection from end to end: text or a file goes in, is split into documents,
// and these are named, saved, signed, verified and validated. Golden reference documents supply
// the input, and small helpers wrap them in an nfeProc with a chosen status. The fixture gives
// each test a fresh component with an empty collection, a certificate in memory and saving turned
// off. Loading appends to the collection, so tests clear it between cases. Signing comes before
// verifying and validating, and the signed text must keep the bytes the writer produced.
AutoridadeTeste& AC() { return quirel::test::AcCompartilhada(); }

// The PFX of a certificate for the golden documents' issuer (root 11222333).
const std::string& PfxEmitente() {
  // Built once, on the first call, and reused afterwards, because a local static is initialized a
  // single time. The CNPJ goes both after the colon of the common name and into a field of its
  // own.
  static std::string pfx = [] {
    OpcoesCertificado o;
    o.cn = "EMPRESA EMITENTE LTDA:11222333000181";
    o.cnpjOtherName = "11222333000181";
    return AC().PFX(o);
  }();
  return pfx;
}

std::string Referencia(const char* nome) { return LoadFile(escrita::CaminhoReferencia(nome)); }

// The element names no namespace: inside nfeProc it inherits the wrapper's default one. The
// arguments go in unescaped, so motivo must not hold an ampersand or a less-than sign.
std::string Protocolo(const std::string& chave, int cStat, const char* motivo) {
  return "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
         "</chNFe><dhRecbto>2024-03-15T10:31:05-03:00</dhRecbto><nProt>135240000000001</nProt><digVal>abc=</digVal>"
         "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo></infProt></protNFe>";
}

// nfe is inserted as it stands, so it must not begin with an XML declaration, which may appear
// only at the very start of a document. The defaults describe an authorized document.
std::string NfeProc(const std::string& nfe, const std::string& chave, int cStat = 100,
                    const char* motivo = "Autorizado o uso da NF-e") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
         nfe + Protocolo(chave, cStat, motivo) + "</nfeProc>";
}

// Key of the golden model 55 document: year and month 2403, number 000001234, code 10203040, digit
// 8. The expected file names and the 202403 folder below rest on it.
const char* kChave55 = "35240311222333000181550010000012341102030408";

// Members are built in the order written and destroyed in reverse, so the environment and the
// temporary drives are there before the component and outlive it. nfs must stay below comp, whose
// collection it refers to.
class Colecao : public ::testing::Test {
protected:
  escrita::AmbienteFixo ambiente;
  quirel::test::TempDrives drives;
  TNFeComponente comp;
  TNotasFiscais& nfs = comp.NotasFiscais();
  // The certificate is handed over as bytes with its password, so no PFX file is needed. With
  // Salvar off, signing writes no file; the tests that need saving turn it on themselves.
  void SetUp() override {
    comp.Configuracoes.Certificados.PFXDados = PfxEmitente();
    comp.Configuracoes.Certificados.Senha = "1234";
    comp.Configuracoes.Arquivos.Salvar = false;
  }
};

TEST_F(Colecao, SplitsTextsIntoDocuments) {
  const std::string nfe = Referencia("nfe55_v400_completa.xml");
  const std::string proc = NfeProc(nfe, kChave55);
  struct Caso {
    const char* nome;
    std::string texto;
    int documentos;
    // One entry per expected document; 0 marks a bare NFe, which has no protocol to take a status
    // from.
    std::vector<int> cStat;
  } casos[] = {
      {"um nfeProc", proc, 1, {100}},
      {"duas NFe", nfe + "\r\n" + nfe, 2, {0, 0}},
      // The NFe before the nfeProc is a document of its own, not the start of the wrapper's.
      {"NFe e depois nfeProc", nfe + proc, 2, {0, 100}},
      {"nfeProc e depois NFe", proc + nfe, 2, {100, 0}},
      {"sem </NFe>", "<NFe><infNFe/>", 0, {}},
      {"vazio", "", 0, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // LoadFromString adds to what is already there, so without this the counts of the rows would
    // pile up.
    nfs.Clear();
    EXPECT_EQ(nfs.LoadFromString(c.texto), c.documentos > 0);
    // ASSERT and not EXPECT: the loop below indexes up to documentos, which a shorter collection
    // could not answer.
    ASSERT_EQ(nfs.Count(), c.documentos);
    for (int i = 0; i < c.documentos; ++i) {
      EXPECT_EQ(nfs[i].NumID(), kChave55);
      EXPECT_EQ(nfs[i].cStat(), c.cStat[i]);
      // rfind from position 0 can match only at the start, so this asks whether the text begins
      // with the declaration.
      EXPECT_EQ(nfs[i].XMLOriginal().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
      EXPECT_EQ(nfs[i].XMLAssinado(), nfs[i].XMLOriginal()) << "o texto é assinado";
    }
  }
  // The nfeProc document keeps the whole wrapper and reads its protocol.
  nfs.Clear();
  nfs.LoadFromString(proc);
  EXPECT_NE(nfs[0].XMLOriginal().find("</nfeProc>"), std::string::npos);
  EXPECT_EQ(nfs[0].Msg(), "Autorizado o uso da NF-e");
  EXPECT_TRUE(nfs[0].Confirmada());
  // Nothing found, yet the collection already held a document: true.
  EXPECT_TRUE(nfs.LoadFromString("nada"));
}

// Six codes count as confirmed, 110 and 301 to 303 beside 100 and 150; four count as cancelled;
// 204 and 0 are neither. Processada agrees with Confirmada in each row, so a cancelled document is
// not processed by this measure.
TEST_F(Colecao, StatusTestsFollowTheProtocol) {
  struct Caso {
    int cStat;
    bool confirmada, cancelada;
  } casos[] = {{100, true, false}, {150, true, false}, {110, true, false}, {301, true, false},
               {302, true, false}, {303, true, false}, {101, false, true}, {135, false, true},
               {151, false, true}, {155, false, true}, {204, false, false}, {0, false, false}};
  const std::string nfe = Referencia("nfe55_v400_completa.xml");
  for (const auto& c : casos) {
    nfs.Clear();
    // The reason text is a bare x, so the number alone can decide the outcome.
    nfs.LoadFromString(NfeProc(nfe, kChave55, c.cStat, "x"));
    EXPECT_EQ(nfs[0].Confirmada(), c.confirmada) << c.cStat;
    EXPECT_EQ(nfs[0].Processada(), c.confirmada) << c.cStat;
    EXPECT_EQ(nfs[0].Cancelada(), c.cancelada) << c.cStat;
  }
}

TEST_F(Colecao, KeepsUtf8AndDecodesEachEntityOnce) {
  std::string nfe = Referencia("nfe55_v400_completa.xml");
  TNFe modelo;
  // Parsed first to learn the recipient's name; looking for the tag together with that name tells
  // it apart from the other xNome elements.
  modelo.SetXMLString(nfe);
  std::string nome = modelo.Dest.xNome;
  ASSERT_FALSE(nome.empty());
  std::string alterado = nfe;
  // 7 is the length of the opening xNome tag, so tag and old name are replaced together. The new
  // name holds a doubly escaped less-than sign: one decoding must leave the entity's text, and a
  // second would turn it into the bare sign. The snowman is not in the Windows-1252 code page, so
  // a detour through it would lose the character.
  alterado.replace(alterado.find("<xNome>" + nome), 7 + nome.size(), "<xNome>Ação &amp;lt; Ünico ☃");
  nfs.LoadFromString(alterado);
  ASSERT_EQ(nfs.Count(), 1);
  EXPECT_EQ(nfs[0].NFe().Dest.xNome, "Ação &lt; Ünico ☃");
  EXPECT_NE(nfs[0].XMLOriginal().find("Ação &amp;lt; Ünico ☃"), std::string::npos);
}

TEST_F(Colecao, LoadFromFileNamesOnlyTheDocumentsItAdded) {
  const std::string nfe = Referencia("nfe55_v400_completa.xml");
  // Two documents without a file go in first, so naming has to start at index 2 and leave 0 and 1
  // empty.
  nfs.LoadFromString(nfe + nfe);
  quirel::test::TempFolder tmp;
  std::ofstream(tmp / "nota.xml", std::ios::binary) << NfeProc(nfe, kChave55);
  EXPECT_TRUE(nfs.LoadFromFile(tmp / "nota.xml"));
  ASSERT_EQ(nfs.Count(), 3);
  EXPECT_EQ(nfs[0].NomeArq, "");
  EXPECT_EQ(nfs[1].NomeArq, "");
  EXPECT_EQ(nfs[2].NomeArq, tmp / "nota.xml");
  EXPECT_THROW(nfs.LoadFromFile(tmp / "nenhum.xml"), Exception);
}

TEST_F(Colecao, FileNamesAndFolders) {
  nfs.LoadFromString(Referencia("nfe55_v400_completa.xml"));
  NotaFiscal& n = nfs[0];
  // The default folder lies on the c: drive of the temporary drives, which MapPath turns into a
  // real path, with a subfolder for the current month.
  std::string mes = MapPath("c:\\pelmo\\QUIREL\\NFE\\") + FormatDateTime("yyyymm", Now()) + "/";
  quirel::test::TempFolder tmp;
  struct Caso {
    // nome and path are the two arguments. Blanks around a path are trimmed and a slash at its end
    // is not doubled; a full Windows name is mapped by itself.
    std::string nome, path, esperado;
  } casos[] = {
      {"", "", mes + kChave55 + "-nfe.xml"},
      {"", tmp.Path(), tmp / (std::string(kChave55) + "-nfe.xml")},
      {"", "  " + tmp.Path() + "/", tmp / (std::string(kChave55) + "-nfe.xml")},
      {"x.xml", tmp.Path(), tmp / "x.xml"},
      {tmp / "sub/y.xml", "/ignorado", tmp / "sub/y.xml"},     // a name with a folder ignores the path
      {"c:\\pelmo\\Z.xml", "", MapPath("c:\\pelmo\\Z.xml")},
  };
  for (const auto& c : casos) {
    // The name is computed first, then GravarXML with the same arguments must write exactly there
    // and remember the path in NomeArq.
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(c.nome, c.path), c.esperado) << c.nome << " | " << c.path;
    ASSERT_TRUE(n.GravarXML(c.nome, c.path));
    EXPECT_EQ(n.NomeArq, c.esperado);
    EXPECT_EQ(LoadFile(c.esperado), n.XMLOriginal());
  }
  // The folder of the month of issue when so configured.
  comp.Configuracoes.Arquivos.EmissaoPathNFe = true;
  EXPECT_EQ(n.CalcularNomeArquivoCompleto(), MapPath("c:\\pelmo\\QUIREL\\NFE\\") + "202403/" + kChave55 + "-nfe.xml");
  // A renumbered document moves to its new key's name in the same folder.
  n.NomeArq = tmp / "antigo.xml";
  // The number is part of the key, so going from 1234 to 999 gives GerarXML a new key and, from
  // it, a new file name.
  n.NFe().Ide.nNF = 999;
  n.GerarXML();
  EXPECT_EQ(ExtractFilePath(n.NomeArq), tmp.Path() + "/");
  EXPECT_EQ(ExtractFileName(n.NomeArq), n.NumID() + "-nfe.xml");
  EXPECT_NE(n.NumID(), kChave55);
}

// Another user of the machine plants a link where the document's temporary file used to be
// named: the document is written whole at its name, and what the link points at stays as it was.
TEST_F(Colecao, APlantedLinkBesideTheDocumentLeavesItsTargetAlone) {
  nfs.LoadFromString(Referencia("nfe55_v400_completa.xml"));
  quirel::test::TempFolder tmp, alheia;
  const std::string alvo = alheia / "particular.txt", destino = tmp / "x.xml";
  SaveFile(alvo, "segredo");
  // Writing through this link would replace the text in alvo, and renaming it into place would
  // leave x.xml a link; the checks below rule out both.
  std::filesystem::create_symlink(alvo, destino + ".tmp");
  ASSERT_TRUE(nfs[0].GravarXML("x.xml", tmp.Path()));
  EXPECT_EQ(LoadFile(alvo), "segredo");
  EXPECT_FALSE(std::filesystem::is_symlink(destino));
  EXPECT_EQ(LoadFile(destino), nfs[0].XMLOriginal());
}

TEST_F(Colecao, MessagesOfMissingPiecesAndInvalidDocuments) {
  // Gives the exception's message, or a marker when none is raised, so a call that stays silent
  // shows up as a plain mismatch. Another exception type is not caught and fails the test.
  auto mensagem = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const ENFeException& e) {
      return e.Message();
    }
    return std::string("<nada>");
  };
  nfs.Add();
  // These references are held while more documents are added, so the collection must keep a
  // document at the same address as it grows.
  NotaFiscal& sem = nfs[0];
  nfs.LoadFromString(Referencia("nfe65_v400_completa.xml"));
  NotaFiscal& n65 = nfs[1];
  n65.NFe().Ide.modelo = 65;
  // A newly added document is treated as an NF-e and gets the DANFe message, model 65 gets the
  // DANFCe one, and the collection has its own spelling, DANFE.
  NotaFiscal& n55 = nfs.Add();
  struct Caso {
    const char* nome;
    std::function<void()> f;
    std::string msg;
  } casos[] = {
      {"sem dono", [] { TNotasFiscais x(nullptr); }, "AOwner deve ser do tipo TNFeComponente"},
      {"coleção sem DANFE", [&] { nfs.Imprimir(); }, "Componente DANFE não associado."},
      {"PDF sem DANFE", [&] { nfs.ImprimirPDF(); }, "Componente DANFE não associado."},
      {"NF-e sem DANFE", [&] { n55.Imprimir(); }, "Componente DANFe não associado."},
      {"NFC-e sem DANFE", [&] { n65.ImprimirPDF(); }, "Componente DANFCe não associado."},
      {"sem e-mail", [&] { n65.EnviarEmail("a@b.c", "x", {}, false); }, "Componente de e-mail não associado"},
      {"sem chave", [&] { sem.CalcularNomeArquivoCompleto(); }, "ID Inválido. Impossível Salvar XML"},
      {"sem nome", [&] { comp.GravarArquivo("/tmp/", "x"); }, "Nome de arquivo não informado"},
  };
  for (const auto& c : casos) EXPECT_EQ(mensagem(c.f), c.msg) << c.nome;
  std::string erros;
  // A component of its own, since nfs already holds documents and would not give the
  // empty-collection message.
  TNFeComponente vazio;
  EXPECT_FALSE(vazio.NotasFiscais().VerificarAssinatura(erros));
  EXPECT_EQ(erros, "Nenhuma NFe carregada");
  // Folders cannot be created below /proc. What follows the first line of the message may vary
  // with the system, so only its beginning is compared.
  EXPECT_EQ(mensagem([&] { comp.GravarArquivo("/proc/nao/pode/x.xml", "x"); }).rfind("Erro ao salvar.\r\n", 0), 0u);
}

TEST_F(Colecao, SignsTheGoldenDocumentWhichVerifiesAndValidates) {
  NotaFiscal& n = nfs.Add();
  n.NFe() = escrita::DocumentoCompleto55();
  // Drops any signature the sample brings, so the one checked later is the one made here.
  n.NFe().signature.Clear();
  comp.Configuracoes.RespTec.IdCSRT = escrita::kIdCSRT;
  comp.Configuracoes.RespTec.CSRT = escrita::kCSRT;
  std::string gerado = n.GerarXML();
  ASSERT_EQ(n.Alertas(), "");
  n.Assinar();
  const std::string& assinado = n.XMLAssinado();
  // The signature goes in just before the closing NFe tag, so the signed text up to Signature must
  // equal the generated text up to that tag. A byte rewritten inside infNFe could change the
  // digest.
  EXPECT_EQ(assinado.substr(0, assinado.find("<Signature")), gerado.substr(0, gerado.find("</NFe>")))
      << "os bytes do escritor ficam como estavam";
  // The test support computes the digest of infNFe again, a second opinion beside the component's
  // own verification.
  EXPECT_EQ(n.NFe().signature.DigestValue, quirel::test::DigestC14N(assinado, "infNFe"));
  EXPECT_EQ(n.NFe().signature.URI, std::string("#NFe") + n.NumID());
  EXPECT_TRUE(n.NFe().infNFeSupl.qrCode.empty());
  EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao();
  EXPECT_NO_THROW(n.Validar());
  EXPECT_TRUE(std::filesystem::is_empty(drives.Path())) << "assinar não grava arquivo";

  // Loaded back inside an nfeProc, it still verifies: only the NFe element is checked.
  nfs.LoadFromString(NfeProc(assinado.substr(assinado.find("<NFe")), n.NumID()));
  EXPECT_TRUE(nfs[1].VerificarAssinatura()) << nfs[1].ErroValidacao();
  EXPECT_NO_THROW(nfs[1].Validar());

  // One character changed inside infNFe fails; so does another signer's certificate.
  std::string alterado = assinado;
  // Six characters are the opening nNF tag and the first digit, so 1234 would become 9234: still
  // well-formed and readable, but with another digest.
  alterado.replace(alterado.find("<nNF>"), 6, "<nNF>9");
  nfs.Clear();
  nfs.LoadFromString(alterado);
  EXPECT_FALSE(nfs[0].VerificarAssinatura());
  EXPECT_EQ(nfs[0].ErroValidacao().rfind("Falha na validação da assinatura da nota: " +
                                             std::to_string(nfs[0].NFe().Ide.nNF) + "\r\nAssinatura inválida", 0), 0u)
      << nfs[0].ErroValidacao();
  std::string erros;
  // The collection's text joins the messages of its documents, each closed by a line break.
  EXPECT_FALSE(nfs.VerificarAssinatura(erros));
  EXPECT_EQ(erros, nfs[0].ErroValidacao() + "\r\n");
}

TEST_F(Colecao, SavesTheSignedTextWhenConfiguredTo) {
  comp.Configuracoes.Arquivos.Salvar = true;
  NotaFiscal& n = nfs.Add();
  n.NFe() = escrita::DocumentoBase();
  n.Assinar();
  // Assinar itself has written the file, at the default name the document computes.
  EXPECT_EQ(LoadFile(n.CalcularNomeArquivoCompleto()), n.XMLAssinado());
  comp.Configuracoes.Arquivos.SalvarApenasNFeProcessadas = true;
  // Removes the first file so that it cannot pass for a new one. The document has no protocol and
  // so is not processed, which is why the second signing leaves no file.
  std::filesystem::remove_all(drives.Path() + "/c");
  n.Assinar();
  EXPECT_FALSE(FileExists(n.CalcularNomeArquivoCompleto()));
}

// The first eight digits decide: 11222333 covers both 0001-81 and 0002-62, while 99888777 does not
// match. An issuer with a CPF or a certificate without a CNPJ passes, but an issuer CNPJ with
// wrong check digits is an error even when the root agrees.
TEST_F(Colecao, CertificateCnpjAgainstTheIssuer) {
  struct Caso {
    const char* nome;
    std::string cnCertificado, otherName, cnpjEmitente, erro;
  } casos[] = {
      {"mesma raiz, outra filial", "LOJA:11222333000262", "11222333000262", "11222333000181", ""},
      {"outra raiz", "LOJA:99888777000166", "99888777000166", "11222333000181",
       "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
      {"CNPJ do emitente inválido", "LOJA:11222333000181", "11222333000181", "11222333000182",
       "Erro CNPJ Documento: "},
      {"certificado sem CNPJ", "PESSOA FISICA", "", "99888777000166", ""},
      {"emitente com CPF", "LOJA:11222333000181", "11222333000181", "12345678909", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    OpcoesCertificado o;
    o.cn = c.cnCertificado;
    o.cnpjOtherName = c.otherName;
    // Takes the place of the certificate from SetUp or from the row before; the component must
    // read the new one and not keep the old.
    comp.Configuracoes.Certificados.PFXDados = AC().PFX(o);
    try {
      comp.ValidarCNPJCertificado(c.cnpjEmitente);
      EXPECT_EQ(c.erro, "");
    } catch (const ENFeException& e) {
      // Needed because rfind finds an empty text at position 0: without this line an unexpected
      // exception would pass in the rows that expect none.
      EXPECT_NE(c.erro, "");
      EXPECT_EQ(e.Message().rfind(c.erro, 0), 0u) << e.Message();
    }
  }
}

TEST_F(Colecao, ValidationFailureTellsTheNumberAlertsAndValidatorMessage) {
  NotaFiscal& n = nfs.Add();
  n.NFe() = escrita::DocumentoBase();
  n.NFe().Emit.xNome = "";   // required: an alert, and a schema error
  // Signing does not refuse the incomplete document; the problem is kept as an alert and raised by
  // Validar.
  n.Assinar();
  ASSERT_NE(n.Alertas(), "");
  // The switch changes only what the exception says: the short and the full text are both stored
  // on each pass.
  for (bool exibir : {true, false}) {
    comp.Configuracoes.Geral.ExibirErroSchema = exibir;
    try {
      n.Validar();
      ADD_FAILURE() << "validou";
    } catch (const ENFeException& e) {
      std::string inicio = "Falha na validação dos dados da nota: " + std::to_string(n.NFe().Ide.nNF) + "\r\n" + n.Alertas();
      EXPECT_EQ(n.ErroValidacao(), inicio);
      EXPECT_EQ(n.ErroValidacaoCompleto().rfind(inicio + "\r\nLinha ", 0), 0u) << n.ErroValidacaoCompleto();
      EXPECT_EQ(e.Message(), exibir ? n.ErroValidacaoCompleto() : n.ErroValidacao());
    }
  }
}

TEST_F(Colecao, SigningAnNfceFillsTheQrCodeAndTheConsultationAddress) {
  ForceDirectories(ExtractFilePath(TNFeComponente::ArquivoNFeIni()));
  // Written before c65 exists, because the component reads the file when it is built; comp is
  // older than the file. The stream is a temporary, so it is flushed and closed at the end of the
  // statement.
  std::ofstream(TNFeComponente::ArquivoNFeIni()) << "[NFCe]\nIdCSC=000002\nCSC=SEGREDO-DO-CSC\n";
  TNFeComponente c65;
  c65.Configuracoes.Certificados = comp.Configuracoes.Certificados;
  c65.Configuracoes.Arquivos.Salvar = false;
  EXPECT_EQ(c65.Configuracoes.Geral.CSC, "SEGREDO-DO-CSC");
  NotaFiscal& n = c65.NotasFiscais().Add();
  n.NFe() = escrita::DocumentoCompleto65();   // offline contingency, homologation? as written
  n.NFe().signature.Clear();
  // Emptied so that a QR code found afterwards can only come from Assinar.
  n.NFe().infNFeSupl = {};
  n.Assinar();
  const TNFe& d = n.NFe();
  std::string qr = d.infNFeSupl.qrCode;
  std::string url = d.Ide.tpAmb == taProducao ? "https://www.nfce.fazenda.sp.gov.br/qrcode?p="
                                              : "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=";
  ASSERT_EQ(qr.rfind(url, 0), 0u) << qr;
  std::vector<std::string> p = SplitString(qr.substr(url.size()), '|');
  // Online the fields are key, 2, environment, CSC identifier and hash, five in all. Offline
  // contingency puts three more before the identifier, the last of them being p[5], checked below.
  ASSERT_EQ(p.size(), d.Ide.tpEmis == teOffLine ? 8u : 5u) << qr;
  EXPECT_EQ(p[0], n.NumID());
  EXPECT_EQ(p[1], "2");
  EXPECT_EQ(p[2], d.Ide.tpAmb == taProducao ? "1" : "2");
  // Counted from the end because its index is 3 in one layout and 6 in the other. The 000002 of
  // the ini file comes out as 2.
  EXPECT_EQ(p[p.size() - 2], "2") << "o id do CSC vai sem zeros à esquerda";
  // The hash closes over everything before it and the CSC.
  std::string base = qr.substr(url.size(), qr.rfind('|') - url.size()) + "SEGREDO-DO-CSC";
  unsigned char h[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(base.data()), base.size(), h);
  std::string hex;
  for (unsigned char b : h) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
  EXPECT_EQ(p.back(), hex);
  // The offline code carries the signature's digest, so the document has to be signed before its
  // QR code can be filled.
  if (d.Ide.tpEmis == teOffLine) {
    std::string dig;
    // Lower case here, upper case for the hash above. The hex is taken over the characters of
    // DigestValue as the field holds them, and unsigned char keeps b >> 4 between 0 and 15.
    for (unsigned char b : d.signature.DigestValue) dig += "0123456789abcdef"[b >> 4], dig += "0123456789abcdef"[b & 15];
    EXPECT_EQ(p[5], dig);
  }
  EXPECT_EQ(d.infNFeSupl.urlChave, d.Ide.tpAmb == taProducao ? "https://www.nfce.fazenda.sp.gov.br/consulta"
                                                             : "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
  // The text carries infNFeSupl and still verifies and validates.
  EXPECT_NE(n.XMLAssinado().find("<infNFeSupl><qrCode><![CDATA[" + qr + "]]>"), std::string::npos);
  // infNFeSupl lies outside infNFe, the element the digest covers, so filling it in does not break
  // the signature.
  EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao();
  EXPECT_NO_THROW(n.Validar());
}

}  // namespace
