// The fill of the SPED generation against a database of its own with a small shop: the file of
// a branch holds only its documents and its lines match a golden file; the layout version by
// period; participants, units, items and conversions; document situations; the empty file; a
// failed fill; the messages and their log.
#include "loja.h"

#include "estrutura.h"
#include "geracao.h"
#include "sped/tela/preenche_sped.h"
#include "support/outra_estacao.h"

#include "platform/os/os.h"
#include "platform/rtl/cp1252.h"

#include <gtest/gtest.h>

namespace {

using namespace sped;
using sped_teste::ConfereEstrutura;
using sped_teste::Todos;

std::vector<std::string> LinhasDe(const std::string& bytes) { return sped_teste::Linhas(bytes); }

std::vector<std::string> Do(const std::vector<std::string>& linhas, const std::string& reg) {
  std::vector<std::string> r;
  for (const auto& l : linhas)
    if (l.compare(0, reg.size() + 2, "|" + reg + "|") == 0) r.push_back(l);
  return r;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> r(1);
  for (char c : s) {
    if (c == sep) r.emplace_back();
    else r.back() += c;
  }
  return r;
}

std::string Fixture(const std::string& nome) {
  const char* raiz = std::getenv("QUIREL_SOURCE_DIR");
  return std::string(raiz ? raiz : ".") + "/tests/sped/geracao/" + nome;
}

class GeracaoSped : public quirel::test::BancoServicos {
protected:
  void SetUp() override {
    BancoServicos::SetUp();
    for (const auto& s : sped_teste::SentencasLoja()) Exec(s);
  }

  TPeriodoSped Periodo(int fil, int ano, int mes) {
    TPeriodoSped p;
    p.SpdFil = fil;
    p.SpdDti = EncodeDate(ano, mes, 1);
    p.SpdDtf = EncodeDate(ano, mes, DaysInAMonth(ano, mes));
    p.SpdRef = FormatDateTime("yymm", p.SpdDti);
    return p;
  }

  // Generates and returns the lines of the file written.
  std::vector<std::string> Gera(int fil, int ano, int mes, TModoGeracao modo = TModoGeracao::Original) {
    mensagens.clear();
    arquivo = GeraSped(sf, Periodo(fil, ano, mes), *dm_, modo, mensagens,
                       [this](const std::string& s) { status.push_back(s); });
    bytes = LoadFile(arquivo);
    return LinhasDe(bytes);
  }

  TSPEDFiscal sf;
  std::vector<std::string> mensagens, status;
  std::string arquivo, bytes;
};

TEST_F(GeracaoSped, ArquivoDaFilialConfereComOGabaritoEComOConferidor) {
  auto linhas = Gera(1, 2024, 1);
  EXPECT_EQ(arquivo, MapPath("c:\\pelmo\\quirel\\sped\\fiscal\\") + "SpedFiscal-2024jan-filial1.txt");
  std::vector<std::string> gabarito;
  for (const auto& l : Split(LoadFile(Fixture("filial1_2024jan.txt")), '\n'))
    if (!l.empty()) gabarito.push_back(l);
  std::vector<std::string> blocos0eC;
  for (const auto& l : linhas)
    if (l[1] == '0' || l[1] == 'C') blocos0eC.push_back(l);
  EXPECT_EQ(sped_teste::Todos(blocos0eC), sped_teste::Todos(gabarito));
  EXPECT_EQ(Todos(ConfereEstrutura(bytes)), "");
  // The operator is told of the layout of a recent period and of the participant of an unknown
  // city, on the screen and in the log beside the file.
  const std::vector<std::string> avisos = {
      "O período 01/2024 é posterior a 2020: o arquivo leva o leiaute 014, o mais recente que "
      "este programa conhece.",
      "(0-0150) 30-SITIO SEM CIDADE: o município \"3599999\" não está na tabela de cidades."};
  EXPECT_EQ(mensagens, avisos);
  EXPECT_EQ(Cp1252ToUtf8(LoadFile(arquivo.substr(0, arquivo.size() - 4) + ".log")),
            avisos[0] + "\r\n" + avisos[1] + "\r\n");
  // Blocks E and 1 carry what the layout requires of every period: the ICMS assessment (zero, as
  // the documents carry no ICMS) and the indicators of block 1.
  EXPECT_EQ(Do(linhas, "E100"), std::vector<std::string>{"|E100|01012024|31012024|"});
  EXPECT_EQ(Do(linhas, "E110"),
            std::vector<std::string>{"|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                                     "0,00|0,00|0,00|0,00|"});
  EXPECT_EQ(Do(linhas, "1010"), std::vector<std::string>{"|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"});
  // Each step was shown, the documents counted.
  EXPECT_EQ(status.front(), "Iniciando trabalhos...");
  EXPECT_NE(std::find(status.begin(), status.end(), "Gerando Bloco C... 6 de 6 documentos"),
            status.end());
  EXPECT_EQ(status.back(), "Salvando Arquivo SPED");
  // Only the finished file and its log are in the folder.
  EXPECT_FALSE(FileExists(arquivo + ".tmp"));
}

TEST_F(GeracaoSped, OutraFilialSoComSeusDocumentos) {
  auto linhas = Gera(2, 2024, 1);
  EXPECT_EQ(Do(linhas, "0150").size(), 1u);
  EXPECT_EQ(Do(linhas, "0150")[0].substr(0, 9), "|0150|40|");
  EXPECT_EQ(Do(linhas, "0200"),
            std::vector<std::string>{"|0200|1004|SO NA FILIAL 2|7891000010006||UN|00|||||18,00||"});
  EXPECT_EQ(Do(linhas, "0220"), (std::vector<std::string>{"|0220|CX6|6,000000|", "|0220|KG|1,000000|"}));
  auto c100 = Do(linhas, "C100");
  ASSERT_EQ(c100.size(), 2u);
  EXPECT_EQ(c100[0].substr(0, 23), "|C100|0|1|40|55|00|1|00");
  EXPECT_EQ(c100[1].substr(0, 20), "|C100|1|0|40|55|00|1");
  // Profile C of this branch, and its state and city (Rio de Janeiro), not the head office's.
  EXPECT_EQ(linhas[0].substr(linhas[0].size() - 5), "|C|1|");
  EXPECT_NE(linhas[0].find("|11222333000262||RJ||3304557|"), std::string::npos) << linhas[0];
  EXPECT_EQ(Todos(ConfereEstrutura(bytes)), "");
}

TEST_F(GeracaoSped, VersaoDoLeiautePeloPeriodo) {
  struct Caso {
    int ano, mes;
    const char* versao;
  };
  const Caso casos[] = {{2013, 12, "007"}, {2014, 1, "008"}, {2015, 7, "009"}, {2016, 3, "010"},
                        {2017, 1, "011"},  {2018, 6, "012"}, {2019, 1, "013"}, {2020, 1, "014"},
                        {2024, 1, "014"}};
  for (const auto& c : casos)
    EXPECT_EQ(SpedTextoVersao(VersaoLeiaute(EncodeDate(c.ano, c.mes, 1))), c.versao)
        << c.mes << "/" << c.ano;
  // A period after 2020 carries layout 014, and the operator is told.
  Gera(1, 2021, 3, TModoGeracao::Vazio);
  ASSERT_FALSE(mensagens.empty());
  EXPECT_EQ(mensagens[0],
            "O período 03/2021 é posterior a 2020: o arquivo leva o leiaute 014, o mais recente que "
            "este programa conhece.");
  Gera(1, 2020, 12, TModoGeracao::Vazio);
  EXPECT_TRUE(mensagens.empty()) << Todos(mensagens);
}

TEST(GeracaoSpedFuncoes, CodigoDeBarrasSoEAN13Valido) {
  struct Caso {
    const char* codigo;
    bool valido;
  };
  const Caso casos[] = {{"7894900011517", true}, {"7894900011518", false}, {"12345678", false},
                        {"789490001151", false}, {"789490001151X", false}, {"7891000010006", true}};
  for (const auto& c : casos) EXPECT_EQ(EAN13Valido(c.codigo), c.valido) << c.codigo;
}

// The code of each unit of a file: a unit alone and a unit in a pack as they always were when
// they fit UNID's 6 characters and no other unit has that code; a longer one (or one taken) a
// short code of its own, never another unit's.
TEST(GeracaoSpedFuncoes, CadaUnidadeUmCodigoQueCabe) {
  using U = TUnidadeEmbalagem;
  struct Caso {
    const char* oque;
    std::vector<U> unidades;
    std::vector<std::string> codigos;  // in the order of `unidades`
  };
  const Caso casos[] = {
      {"como sempre", {{"UN", 1}, {"CX", 12}, {"KG", 1}, {"PCT", 100}, {"UN", 0}},
       {"UN", "CX12", "KG", "PCT100", "UN0"}},
      {"milhares", {{"PCT", 1000}, {"PCT", 12}, {"UN", 10000}, {"CX", 250000}, {"FD", 12000}},
       {"PCT1K", "PCT12", "UN10K", "CX250K", "FD12K"}},
      {"sem milhares inteiros", {{"PCT", 1500}, {"PCT", 2500}, {"PCT", 1000000}, {"UN", 12345678}},
       {"PCT#1", "PCT#2", "PCT#3", "UN#1"}},
      // a unit whose own code is a unit in a pack keeps it; the pack takes another
      {"código de uma unidade", {{"CX6", 1}, {"CX", 6}}, {"CX6", "CX#1"}},
      {"dois que dariam o mesmo", {{"CX", 12}, {"CX1", 2}, {"AB", 12000}, {"AB1", 2000}},
       {"CX12", "CX1#1", "AB12K", "AB1#1"}},
      {"o que já foi dado", {{"PCT", 1000}, {"PCT1K", 1}, {"PC", 1}, {"PC", 10000001}},
       {"PCT#1", "PCT1K", "PC", "PC#1"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.oque);
    std::set<U> conjunto(c.unidades.begin(), c.unidades.end());
    const auto codigos = CodigosDeUnidade(conjunto);
    ASSERT_EQ(codigos.size(), conjunto.size());
    std::vector<std::string> obtidos;
    for (const auto& u : c.unidades) obtidos.push_back(codigos.at(u));
    EXPECT_EQ(obtidos, c.codigos);
  }
  // A hundred odd packs of one unit: each its own code of at most 6 characters, the same every time.
  std::set<U> muitas;
  for (int64_t n = 1; n <= 150; ++n) muitas.insert({"PCT", 1000 + n});
  const auto codigos = CodigosDeUnidade(muitas);
  std::set<std::string> distintos;
  for (const auto& [u, codigo] : codigos) {
    EXPECT_LE(codigo.size(), 6u) << codigo;
    distintos.insert(codigo);
  }
  EXPECT_EQ(distintos.size(), muitas.size());
  EXPECT_EQ(codigos.at({"PCT", 1001}), "PCT#1");
  EXPECT_EQ(codigos.at({"PCT", 1099}), "PCT#99");
  EXPECT_EQ(codigos.at({"PCT", 1100}), "PC#100");
  EXPECT_EQ(CodigosDeUnidade(muitas), codigos);
}

// Toothpicks bought as 3 "PCT" in packs of 1000 and in packs of 12, and a till coupon of a unit
// in a pack of 10000: the codes that would be 7 characters get short ones, 0190 describes each
// pack, every 0200 and 0220 names a 0190, and the file is one the checker takes.
TEST_F(GeracaoSped, UnidadesEmEmbalagensGrandesNaoBarramOArquivo) {
  Exec("replace into tbtip003 (TipCod,TipDsc) values ('PCT','PACOTE')");
  Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreImp,PreNcm,PreTipIte) values "
       "(1005,7896000000019,'PALITO DE DENTE','UN',1,'44219900','00')");
  Exec("insert into cdent000 (EntIde,EntFil,EntDat,EntNot,EntNotSer,EntNotDt,EntChv,EntPrc,EntFat,EntTot,EntIpi,"
       "EntCpe,EntNotMod) values (5,1,'2024-01-25',555,'1','2024-01-24','','S','V',30,0,10,55)");
  Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntUnd,EntEmb,EntCFOP) values "
       "(5,1,1,1005,3,'PCT',1000,'1102'),(5,2,1,1005,2,'PCT',12,'1102')");
  Exec("insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupTip,CupDev,CupTot) values "
       "(1,'20240102080000',4,504,1,'2024-01-02','V','N',9)");
  Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupUnd,CupEmb,CupQtd,CupDev) values "
       "(1,'20240102080000',4,1,1,'2024-01-02',1005,'UN',10000,1,'N')");
  auto linhas = Gera(1, 2024, 1);
  EXPECT_EQ(Todos(ConfereEstrutura(bytes)), "");
  EXPECT_EQ(Do(linhas, "0190"),
            (std::vector<std::string>{"|0190|CX12|CAIXA C/ 12|", "|0190|CX6|CAIXA C/ 6|", "|0190|KG|QUILOGRAMA|",
                                      "|0190|PCT12|PACOTE C/ 12|", "|0190|PCT1K|PACOTE C/ 1000|",
                                      "|0190|UN|UNIDADE|", "|0190|UN10K|UNIDADE C/ 10000|"}));
  auto item = std::find(linhas.begin(), linhas.end(), "|0200|1005|PALITO DE DENTE|7896000000019||UN|00|44219900||44||18,00||");
  ASSERT_NE(item, linhas.end()) << Todos(Do(linhas, "0200"));
  EXPECT_EQ(std::vector<std::string>(item + 1, item + 4),
            (std::vector<std::string>{"|0220|PCT12|12,000000|", "|0220|PCT1K|1000,000000|", "|0220|UN10K|10000,000000|"}));
  EXPECT_EQ(item[4].substr(0, 6), "|0400|");
  // The other items' codes as every earlier file of the month had them.
  for (const char* l : {"|0220|CX6|6,000000|", "|0220|CX12|12,000000|", "|0220|KG|1,000000|"})
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), l), linhas.end()) << l;
  EXPECT_EQ(Do(linhas, "C100").size(), 7u);
}

// Another workstation stores an entry of a supplier new to the month while the file of the month
// is being generated, after the participants were read and before the documents are: the file
// describes one moment, without the entry (never a document whose participant has no 0150); the
// next generation has both.
TEST_F(GeracaoSped, UmArquivoDescreveUmMomento) {
  quirel::test::OutraEstacao outra(db_.Params());
  bool agiu = false;
  AposLeituraDoPreenchimento = [&](const std::string& oque) {
    if (oque != "os participantes") return;
    AposLeituraDoPreenchimento = nullptr;
    agiu = true;
    outra.Faz([&] {
      TSQLConnection& c = outra.Modulo().dbQUIREL;
      c.ExecuteDirect("insert into cdpes000 (PesCod,PesNom,PesCnt,PesCPFJ,PesDoc,PesEnd,PesEndNum,PesBai,PesEst,"
                      "PesCidIBGE) values (50,'FORNECEDOR NOVO LTDA','S','33000167000101','','RUA NOVA','5','CENTRO',"
                      "'SP','3550308')");
      c.ExecuteDirect("insert into cdent000 (EntIde,EntFil,EntDat,EntNot,EntNotSer,EntNotDt,EntChv,EntPrc,EntFat,"
                      "EntTot,EntIpi,EntCpe,EntNotMod) values (6,1,'2024-01-26',600,'1','2024-01-26','','S','V',40,0,"
                      "50,55)");
      c.ExecuteDirect("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntUnd,EntEmb,EntCFOP) values "
                      "(6,1,1,1001,4,'CX',24,'1102')");
      return std::string();
    });
  };
  auto linhas = Gera(1, 2024, 1);
  AposLeituraDoPreenchimento = nullptr;
  ASSERT_TRUE(agiu);
  EXPECT_EQ(Todos(ConfereEstrutura(bytes)), "");
  // Every document of the file names a participant the file lists; the new entry is not there.
  auto participantesECodigos = [](const std::vector<std::string>& l) {
    std::set<std::string> participantes;
    for (const auto& p : Do(l, "0150")) participantes.insert(Split(p, '|')[2]);
    std::vector<std::string> sem;
    for (const auto& d : Do(l, "C100")) {
      auto c = Split(d, '|');
      if (c[6] == "00" && !participantes.count(c[4])) sem.push_back(d);
    }
    return sem;
  };
  EXPECT_EQ(Todos(participantesECodigos(linhas)), "");
  EXPECT_EQ(Do(linhas, "C100").size(), 6u);
  EXPECT_EQ(Todos(mensagens).find("não está no cadastro de pessoas"), std::string::npos) << Todos(mensagens);
  EXPECT_EQ(Do(linhas, "0220").size(), 3u);   // nor its box of 24
  EXPECT_FALSE(dm_->dbQUIREL.InTransaction());
  // The next generation sees the entry whole: its document, its participant and its unit.
  linhas = Gera(1, 2024, 1);
  EXPECT_EQ(Todos(participantesECodigos(linhas)), "");
  EXPECT_EQ(Do(linhas, "C100").size(), 7u);
  EXPECT_EQ(Do(linhas, "0150").size(), 4u);
  EXPECT_NE(std::find(linhas.begin(), linhas.end(), "|0220|CX24|24,000000|"), linhas.end());
}

TEST_F(GeracaoSped, ArquivoVazioSeguidoDeOutroPeriodoNaoMistura) {
  // "GERAR VAZIO" of December, then "GERAR" of January with the same component.
  auto vazio = Gera(1, 2023, 12, TModoGeracao::Vazio);
  EXPECT_EQ(arquivo, MapPath("c:\\pelmo\\quirel\\sped\\fiscal\\") + "SpedFiscal-2023dez-filial1.txt");
  EXPECT_EQ(Do(vazio, "0001"), std::vector<std::string>{"|0001|0|"});
  EXPECT_EQ(Do(vazio, "0150").size() + Do(vazio, "0200").size(), 0u);
  EXPECT_EQ(Do(vazio, "C001"), std::vector<std::string>{"|C001|1|"});
  EXPECT_EQ(Do(vazio, "E100").size(), 1u);
  EXPECT_EQ(Todos(ConfereEstrutura(bytes)), "");
  auto linhas = Gera(1, 2024, 1);
  EXPECT_EQ(Do(linhas, "C100").size(), 6u);
  EXPECT_EQ(Do(linhas, "0000")[0].substr(0, 28), "|0000|014|0|01012024|3101202");
  EXPECT_EQ(Todos(ConfereEstrutura(bytes)), "");
  // A substitute file says so in 0000.
  auto subst = Gera(1, 2024, 1, TModoGeracao::Substituto);
  EXPECT_EQ(subst[0].substr(0, 13), "|0000|014|1|0");
}

TEST_F(GeracaoSped, Ate2012SemIndicadoresDoBloco1) {
  auto linhas = Gera(1, 2012, 12, TModoGeracao::Vazio);
  EXPECT_EQ(Do(linhas, "1001"), std::vector<std::string>{"|1001|1|"});
  EXPECT_EQ(Do(linhas, "1010").size(), 0u);
  EXPECT_EQ(Todos(ConfereEstrutura(bytes)), "");
}

TEST_F(GeracaoSped, MunicipioQueNaoENumeroVaiComoZeroEAviso) {
  Exec("update cdfil000 set FilCntCid='ABC', FilInd='S', FilPrfSpd='' where FilCod=1");
  auto linhas = Gera(1, 2024, 1);
  EXPECT_EQ(Do(linhas, "0100")[0].substr(Do(linhas, "0100")[0].size() - 9), "|0000000|");
  EXPECT_NE(std::find(mensagens.begin(), mensagens.end(),
                      "Contador da filial 1: o código do município \"ABC\" não é um número; o "
                      "arquivo leva 0 nesse campo."),
            mensagens.end())
      << Todos(mensagens);
  // No profile is profile B; the branch is marked industrial as the rest of the system marks it.
  EXPECT_EQ(linhas[0].substr(linhas[0].size() - 5), "|B|0|");
  EXPECT_EQ(Do(linhas, "0002").size(), 1u);
}

// A customer who is a natural person keeps his identity document where a company keeps its state
// registration; marked as a taxpayer, that document goes as the participant's IE when the field
// can carry it, and is left out and said when it cannot: it never refuses the month. A company's
// registration that the field cannot carry still refuses the file, naming it.
TEST_F(GeracaoSped, DocumentoDePessoaFisicaQueNaoCabeNoIENaoBarraOArquivo) {
  struct Caso {
    const char* tipo;
    const char* documento;
    const char* ie;  // nullptr: the file is refused
    bool aviso;
  };
  const Caso casos[] = {
      {"0", "12.345.678-90 SSP/SP", "", true},
      {"6", "X1234567 PASSAPORTE", "", true},
      {"0", "12.345.678-9", "123456789", false},
      {"1", "12.345.678-90 SSP/SP", nullptr, false},
      {"NULL", "12.345.678-90 SSP/SP", nullptr, false},
  };
  const std::string aviso =
      "(0-0150) 20-MARIA DA SILVA: o documento \"12.345.678-90 SSP/SP\" de pessoa física não cabe "
      "no campo IE e foi deixado de fora.";
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.documento);
    Exec(std::string("update cdpes000 set PesCnt='S',PesTip=") + c.tipo + ",PesDoc='" + c.documento +
         "' where PesCod=20");
    if (!c.ie) {
      EXPECT_THROW(Gera(1, 2024, 1), ECampoNaoCabe);
      continue;
    }
    const auto linhas = Gera(1, 2024, 1);
    std::string maria;
    for (const auto& l : Do(linhas, "0150"))
      if (Split(l, '|')[2] == "20") maria = l;
    ASSERT_FALSE(maria.empty());
    EXPECT_EQ(Split(maria, '|')[7], c.ie);
    const bool avisado = std::any_of(mensagens.begin(), mensagens.end(), [&](const std::string& m) {
      return m.find("20-MARIA DA SILVA: o documento") != std::string::npos;
    });
    EXPECT_EQ(avisado, c.aviso) << Todos(mensagens);
    if (c.aviso && std::string(c.tipo) == "0")
      EXPECT_NE(std::find(mensagens.begin(), mensagens.end(), aviso), mensagens.end()) << Todos(mensagens);
    EXPECT_EQ(Todos(ConfereEstrutura(bytes)), "");
  }
}

TEST_F(GeracaoSped, FilialSemCadastroNaoGeraArquivo) {
  Exec("update cdfil000 set FilMunIBG='1111111' where FilCod=1");
  try {
    Gera(1, 2024, 1);
    ADD_FAILURE() << "sem exceção";
  } catch (const EPreencheSped& e) {
    EXPECT_EQ(e.Message(), "A filial 1 não está no cadastro de filiais, ou o município dela não "
                           "está na tabela de cidades: o arquivo não foi gerado.");
  }
  EXPECT_TRUE(sped_teste::ArquivosEm(MapPath("c:\\pelmo\\quirel\\sped\\fiscal")).empty());
}

TEST_F(GeracaoSped, FalhaNaLeituraNaoDeixaArquivoNemRegistros) {
  Gera(1, 2024, 1);  // a good file of January exists
  const std::string antes = LoadFile(arquivo);
  const auto arquivos = sped_teste::ArquivosEm(ExtractFilePath(arquivo));
  Exec("drop table cdnot000");
  try {
    Gera(1, 2024, 1);
    ADD_FAILURE() << "sem exceção";
  } catch (const EPreencheSped& e) {
    EXPECT_EQ(e.Message().rfind("Não foi possível ler os participantes do banco de dados: ", 0), 0u)
        << e.Message();
  }
  // The earlier file stays as it was; no partial file and no registers are left.
  ASSERT_TRUE(FileExists(arquivo));
  EXPECT_EQ(LoadFile(arquivo), antes);
  EXPECT_EQ(sped_teste::ArquivosEm(ExtractFilePath(arquivo)), arquivos);
  EXPECT_EQ(sf.Bloco_0().Registro0001().Registro0150.Count(), 0);
  EXPECT_EQ(sf.Bloco_0().Registro0000().NOME, "");
}

}  // namespace
