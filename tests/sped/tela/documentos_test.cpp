// The accountant's and the branch's documents typed as people write them, punctuation included:
// the configuration's boxes (key by key, so each box's own length is part of it) and the branch
// set-up's file store them checked, as their digits, or refuse them naming the field and keep
// what was stored; registers 0100 and 0005 of the month's SPED file carry what was stored.
#include "core/cfg/ucnfsist.h"
#include "core/filial/filial.h"
#include "estrutura.h"
#include "geracao.h"
#include "sped/tela/preenche_sped.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

#include "platform/os/os.h"
#include "platform/rtl/cp1252.h"

#include <gtest/gtest.h>

namespace {

using quirel::test::SampleShop;

class Documentos : public quirel::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SampleShop::Size loja;
    loja.products = 5;
    loja.altCodes = 0;
    loja.people = 2;
    loja.monthEntries = 1;   // and with them the branches' taxpayer and accountant
    SampleShop::Fill(db, loja);
    Exec("update cdfil000 set FilCntCpf='52998224725',FilCntCgc='11222333000181',FilCntCep='01310200',"
         "FilCntTel='1133334444',FilCntEst='SP',FilTel='1132851234' where FilCod=1");
    Reconecta();
  }

  // The fields of the register `reg` in the month's file of branch 1.
  std::vector<std::string> Registro(const std::string& reg) {
    sped::TPeriodoSped p;
    p.SpdFil = 1;
    p.SpdDti = EncodeDate(2024, 1, 1);
    p.SpdDtf = EncodeDate(2024, 1, 31);
    p.SpdRef = "2401";
    sped::TSPEDFiscal sf;
    std::vector<std::string> mensagens;
    const std::string bytes = LoadFile(sped::GeraSped(sf, p, *DM, sped::TModoGeracao::Original, mensagens));
    EXPECT_EQ(sped_teste::Todos(sped_teste::ConfereEstrutura(bytes)), "");
    std::vector<std::vector<std::string>> regs;
    for (const auto& l : sped_teste::Linhas(bytes)) regs.push_back(sped_teste::Campos(Cp1252ToUtf8(l)));
    const auto r = sped_teste::Registros(regs, reg);
    return r.size() == 1 ? r[0] : std::vector<std::string>{};
  }
};

// Each box of the page "Contador" typed key by key as people write it, then saved: the digits
// stored and carried by 0100, or the refusal naming the field with nothing saved.
TEST_F(Documentos, TheAccountantsDocumentsAreStoredCheckedAndCarriedByRegister0100) {
  struct Caso {
    TEdit TFCfgSist::*caixa;
    const char* digitado;
    const char* coluna;
    const char* guardado;   // nullptr: refused, the column keeps what it had
    size_t campo0100;       // CPF 2, CNPJ 4, CEP 5, FONE 10
    const char* recusa;
  } casos[] = {
      {&TFCfgSist::edtCntCpf, "123.456.789-09", "FilCntCpf", "12345678909", 2, ""},
      {&TFCfgSist::edtCntCnpj, "44.333.222/0001-00", "FilCntCgc", "44333222000100", 4, ""},
      {&TFCfgSist::edtCntCep, "01310-100", "FilCntCep", "01310100", 5, ""},
      {&TFCfgSist::edtCntTel, "(011) 98765-4321", "FilCntTel", "11987654321", 10, ""},
      {&TFCfgSist::edtCntTel, "+55 21 2222-3333", "FilCntTel", "2122223333", 10, ""},
      {&TFCfgSist::edtCntTel, "0800 772 1234", "FilCntTel", "08007721234", 10, ""},
      {&TFCfgSist::edtCntTel, "0xx11 3285-1234", "FilCntTel", "1132851234", 10, ""},
      {&TFCfgSist::edtCntCpf, "123.456.789-00", "FilCntCpf", nullptr, 2,
       "O campo \"CPF Contador\" da aba \"Contador\" não foi aceito: Dígito verificador do CPF inválido "
       "(\"123.456.789-00\")."},
      {&TFCfgSist::edtCntCnpj, "44.333.222/0001", "FilCntCgc", nullptr, 4,
       "O campo \"CNPJ Empresa Contábil\" da aba \"Contador\" não foi aceito: CNPJ deve ter 14 dígitos "
       "(\"44.333.222/0001\")."},
      {&TFCfgSist::edtCntCep, "01310-10", "FilCntCep", nullptr, 5,
       "O campo \"C E P\" da aba \"Contador\" não foi aceito: CEP deve ter 8 dígitos (\"01310-10\")."},
      {&TFCfgSist::edtCntTel, "800 772 1234", "FilCntTel", nullptr, 10,
       "O campo \"Telefone de Contato\" da aba \"Contador\": o telefone \"800 772 1234\" tem o DDD 80, que não "
       "existe."},
      {&TFCfgSist::edtCntTel, "+55 21 2222-333", "FilCntTel", nullptr, 10,
       "O campo \"Telefone de Contato\" da aba \"Contador\": o telefone \"+55 21 2222-333\" deve ter DDD e número, 10 "
       "ou 11 algarismos (fora o 0 antes do DDD e o 55 do país)."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    const std::string antes = Valor(std::string("select ") + c.coluna + " from cdfil000 where FilCod=1");
    drv.Dialogs.clear();
    Abre<TFCfgSist>(FCfgSist, {}, [&](TFCfgSist& f) {
      TEdit& caixa = f.*c.caixa;
      drv.ClickTab(f.pgCfgEma, f.tsCnt.PageIndex());
      drv.Focus(caixa);
      drv.Type(c.digitado);
      EXPECT_EQ(caixa.Text(), c.digitado);   // the box takes it whole
      drv.Click(f.btnSalvarConfig);
      ASSERT_EQ(drv.Dialogs.size(), 1u);
      if (c.guardado) {
        EXPECT_EQ(drv.LastMessage(), "Configurações gravadas com sucesso !!!");
      } else {
        EXPECT_EQ(drv.LastMessage(), c.recusa);
        EXPECT_EQ(f.pgCfgEma.ActivePage(), &f.tsCnt);
        EXPECT_EQ(drv.Focused(), &caixa);
      }
      f.Close();
    });
    const std::string gravado = Valor(std::string("select ") + c.coluna + " from cdfil000 where FilCod=1");
    EXPECT_EQ(gravado, c.guardado ? c.guardado : antes);
    const std::vector<std::string> r = Registro("0100");
    ASSERT_GT(r.size(), c.campo0100);
    EXPECT_EQ(r[c.campo0100], gravado);
  }
}

// The branch's file (quirel-conecta --filial) as people write its CNPJ, CEP, CNAE and phone:
// the branch keeps their digits and register 0005 carries them; a phone of an area code that
// does not exist is refused and nothing is written.
TEST_F(Documentos, TheBranchFilesDocumentsAreStoredCheckedAndCarriedByRegister0005) {
  const std::string cnpj = Valor("select FilCGC from cdfil000 where FilCod=1");
  const std::string cnpjEscrito = cnpj.substr(0, 2) + "." + cnpj.substr(2, 3) + "." + cnpj.substr(5, 3) + "/" +
                                  cnpj.substr(8, 4) + "-" + cnpj.substr(12);
  struct Caso {
    const char* fone;
    const char* guardado;   // nullptr: refused
  } casos[] = {
      {"(011) 98765-4321", "11987654321"},
      {"+55 21 2222-3333", "2122223333"},
      {"0800 772 1234", "08007721234"},
      {"0xx11 3285-1234", "1132851234"},
      {"800 772 1234", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fone);
    Exec("update cdfil000 set FilTel='1132851234',FilCep='01001000',FilCNAE='' where FilCod=1");
    const std::string arquivo = MapPath("c:\\pelmo\\quirel\\tmp\\filial.ini");
    ForceDirectories(ExtractFilePath(arquivo));
    SaveFile(arquivo, "[FILIAL]\r\nCODIGO=1\r\nCNPJ=" + cnpjEscrito + "\r\nCEP=01310-100\r\nCNAE=4711-3/02\r\nFONE=" +
                          c.fone + "\r\n");
    std::string mensagem;
    const filial::TResultado r = filial::GravaDeArquivo(*DM, arquivo, mensagem);
    if (!c.guardado) {
      EXPECT_EQ(r, filial::TResultado::Recusada);
      EXPECT_EQ(mensagem, std::string("Filial recusada, FONE: o telefone \"") + c.fone +
                              "\" tem o DDD 80, que não existe. Nenhuma filial foi gravada.");
      EXPECT_EQ(Valor("select concat(FilTel,'|',FilCep,'|',FilCNAE) from cdfil000 where FilCod=1"),
                "1132851234|01001000|");
      continue;
    }
    EXPECT_EQ(r, filial::TResultado::Alterada) << mensagem;
    EXPECT_EQ(Valor("select concat(FilCGC,'|',FilTel,'|',FilCep,'|',FilCNAE) from cdfil000 where FilCod=1"),
              cnpj + "|" + c.guardado + "|01310100|4711302");
    const std::vector<std::string> r0005 = Registro("0005");
    ASSERT_GT(r0005.size(), 7u);
    EXPECT_EQ(r0005[2], "01310100");   // CEP
    EXPECT_EQ(r0005[7], c.guardado);   // FONE
    EXPECT_EQ(Registro("0000")[6], cnpj);
  }
}

}  // namespace
