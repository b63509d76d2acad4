// The SPED generation of one branch's month from the database: 100,000 documents (purchase
// entries, issued notes and till coupons) over 5,000 products, filled and written through the
// generation's fill; beside it, the seconds the same SELECT statements take alone through
// MariaDB Connector/C (sent, stored and every row fetched). Prints both, the lines per second
// of the generation and their ratio.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own.
// Usage: sped_month [rounds]   (default 3; the best round of each side is reported)
#include "sped/tela/preenche_sped.h"

#include "core/dm/udm.h"
#include "platform/rtl/sysutils.h"
#include "support/test_database.h"

#include <mysql.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using quirel::test::TestDatabase;
using Relogio = std::chrono::steady_clock;

double Segundos(Relogio::time_point t0) {
  return std::chrono::duration<double>(Relogio::now() - t0).count();
}

constexpr int kProdutos = 5000;
constexpr int kParticipantes = 1000;
constexpr int kEntradas = 40000, kNotas = 30000, kCupons = 30000;  // of branch 1
constexpr int kItens = 3;                                          // per entry and per coupon

// Rows sent a thousand at a time.
class Lote {
public:
  Lote(TestDatabase& db, std::string cabeca) : db_(db), cabeca_(std::move(cabeca)) {}
  ~Lote() { Envia(); }
  void Linha(const std::string& valores) {
    texto_ += (n_ ? "," : "") + valores;
    if (++n_ == 1000) Envia();
  }

private:
  void Envia() {
    if (n_) db_.Exec(cabeca_ + " values " + texto_);
    texto_.clear();
    n_ = 0;
  }
  TestDatabase& db_;
  std::string cabeca_, texto_;
  int n_ = 0;
};

// An access key of 44 digits for document i.
std::string Chave(int i) {
  char b[48];
  std::snprintf(b, sizeof b, "35240111222333000181550010%09d1%08d", i, i);
  return b;
}

std::string Dia(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "'2024-01-%02d'", 1 + i % 31);
  return b;
}

void Semeia(TestDatabase& db) {
  db.Exec("replace into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
          "('3550308','SAO PAULO','SP','35','BRASIL','1058')");
  db.Exec("insert into cdfil000 (FilCod,FilRaz,FilFan,FilRed,FilCGC,FilIns,FilEnd,FilEndNum,"
          "FilBai,FilCep,FilMunIBG,FilInd,FilCntNom,FilCntCpf,FilCntCep,FilCntCid,FilPrfSpd) "
          "values (1,'MERCADO BOM PRECO LTDA','BOM PRECO','MATRIZ','11222333000181',"
          "'110042490114','AV PAULISTA','1000','BELA VISTA','01310100','3550308','N',"
          "'JOAO CONTADOR','52998224725','01310200','3550308','B'),"
          "(2,'MERCADO BOM PRECO LTDA','BOM PRECO 2','FILIAL','11222333000262','','RUA A','1',"
          "'CENTRO','01310100','3550308','N','','','','','B')");
  db.Exec("replace into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq) values (1,'18%','TT',18)");
  db.Exec("replace into tbtip003 (TipCod,TipDsc) values ('UN','UNIDADE'),('CX','CAIXA')");
  {
    Lote l(db, "insert into cdpes000 (PesCod,PesNom,PesCnt,PesCPFJ,PesDoc,PesEnd,PesEndNum,"
               "PesBai,PesCidIBGE)");
    for (int i = 1; i <= kParticipantes; ++i)
      l.Linha("(" + std::to_string(i) + ",'PARTICIPANTE " + std::to_string(i) + "','S','" +
              std::to_string(10000000000000LL + i) + "','','RUA " + std::to_string(i) +
              "','1','CENTRO','3550308')");
  }
  {
    Lote l(db, "insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreImp,PreNcm,PreTipIte)");
    for (int i = 1; i <= kProdutos; ++i)
      l.Linha("(" + std::to_string(i) + "," + std::to_string(7890000000000LL + i) + ",'PRODUTO " +
              std::to_string(i) + "','UN',1,'10063021','00')");
  }
  // Branch 2 gets a tenth more of each, so that the branch conditions have something to leave out.
  {
    Lote e(db, "insert into cdent000 (EntIde,EntFil,EntDat,EntNot,EntNotSer,EntNotDt,EntChv,EntPrc,"
               "EntFat,EntTot,EntIpi,EntCpe,EntNotMod)");
    Lote d(db, "insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntUnd,EntEmb,EntCFOP)");
    for (int i = 1; i <= kEntradas * 11 / 10; ++i) {
      int fil = i <= kEntradas ? 1 : 2;
      e.Linha("(" + std::to_string(i) + "," + std::to_string(fil) + "," + Dia(i) + "," +
              std::to_string(i) + ",'1'," + Dia(i) + ",'" + Chave(i) + "','S','P'," +
              std::to_string(100 + i % 900) + ".25,0," + std::to_string(1 + i % kParticipantes) +
              ",55)");
      for (int k = 1; k <= kItens; ++k) {
        int prod = 1 + (i * kItens + k) % kProdutos;
        bool caixa = k == 2;
        d.Linha("(" + std::to_string(i) + "," + std::to_string(k) + "," + std::to_string(fil) +
                "," + std::to_string(prod) + ",2," + (caixa ? "'CX',12" : "'UN',1") + ",'1102')");
      }
    }
  }
  {
    Lote n(db, "insert into cdnot000 (NotFil,NotOrd,NotNum,NotSer,NotMod,NotID,NotSta,NotDte,"
               "NotE_S,NotCpe,NotTot,NotIpi)");
    for (int i = 1; i <= kNotas * 11 / 10; ++i) {
      int fil = i <= kNotas ? 1 : 2;
      n.Linha("(" + std::to_string(fil) + "," + std::to_string(i) + "," + std::to_string(i) +
              ",1,55,'NFe" + Chave(i) + "','" + (i % 50 ? "A" : "C") + "'," + Dia(i) + ",'S'," +
              std::to_string(1 + i % kParticipantes) + "," + std::to_string(50 + i % 500) +
              ".5,0)");
    }
  }
  {
    Lote c(db, "insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupTip,CupDev,"
               "CupTot)");
    Lote d(db, "insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupUnd,"
               "CupEmb,CupQtd,CupDev)");
    for (int i = 1; i <= kCupons * 11 / 10; ++i) {
      int fil = i <= kCupons ? 1 : 2;
      std::string chave = std::to_string(fil) + ",'20240101080000'," + std::to_string(i);
      c.Linha("(" + chave + "," + std::to_string(i) + "," + std::to_string(fil) + "," + Dia(i) +
              ",'V','N',10)");
      for (int k = 1; k <= kItens; ++k) {
        int prod = 1 + (i * 7 + k) % kProdutos;
        d.Linha("(" + chave + "," + std::to_string(k) + "," + std::to_string(fil) + "," + Dia(i) +
                "," + std::to_string(prod) + "," + (k == 3 ? "'CX',6" : "'UN',1") + ",1,'N')");
      }
    }
  }
}

// The statements sent, stored and read row by row, with nothing made of the values.
double PeloConnector(const TestDatabase& db, const std::vector<std::string>& sentencas) {
  MYSQL* m = mysql_init(nullptr);
  if (!mysql_real_connect(m, TestDatabase::Host().c_str(), TestDatabase::User(),
                          TestDatabase::Password(), db.Name().c_str(),
                          static_cast<unsigned>(TestDatabase::Port()), nullptr, 0)) {
    std::fprintf(stderr, "Connector/C: %s\n", mysql_error(m));
    std::exit(1);
  }
  mysql_set_character_set(m, "utf8mb4");
  auto t0 = Relogio::now();
  size_t bytes = 0;
  for (const auto& s : sentencas) {
    if (mysql_real_query(m, s.data(), s.size()) != 0) {
      std::fprintf(stderr, "Connector/C: %s\n", mysql_error(m));
      std::exit(1);
    }
    MYSQL_RES* r = mysql_store_result(m);
    unsigned nf = mysql_num_fields(r);
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
      unsigned long* lens = mysql_fetch_lengths(r);
      for (unsigned i = 0; i < nf; ++i) bytes += row[i] ? lens[i] : 0;
    }
    mysql_free_result(r);
  }
  double s = Segundos(t0);
  mysql_close(m);
  if (bytes == 0) std::fprintf(stderr, "nenhum dado lido\n");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = TDM::ShowMessage;
  int rodadas = argc > 1 ? std::atoi(argv[1]) : 3;
  if (rodadas < 1) rodadas = 1;
  std::string tmp = std::filesystem::temp_directory_path() / ("quirel-sped-month-" + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  setenv("QUIREL_DRIVES", tmp.c_str(), 1);

  TestDatabase db;
  TDM dm(TDM::NoConnect);
  dm.dbQUIREL.Params.Assign(db.Params());
  dm.vChecaMudanca();
  auto ts = Relogio::now();
  Semeia(db);
  std::printf("base semeada em %.1f s: %d documentos da filial 1 (%d entradas, %d notas, %d cupons), "
              "%d produtos\n",
              Segundos(ts), kEntradas + kNotas + kCupons, kEntradas, kNotas, kCupons, kProdutos);

  sped::TPeriodoSped p;
  p.SpdFil = 1;
  p.SpdRef = "2401";
  p.SpdDti = EncodeDate(2024, 1, 1);
  p.SpdDtf = EncodeDate(2024, 1, 31);
  double melhor = 1e9, melhorConnector = 1e9;
  size_t linhas = 0;
  for (int r = 0; r < rodadas; ++r) {
    sped::TSPEDFiscal sf;
    std::vector<std::string> mensagens;
    auto t0 = Relogio::now();
    std::string arquivo = sped::GeraSped(sf, p, dm, sped::TModoGeracao::Original, mensagens);
    melhor = std::min(melhor, Segundos(t0));
    std::string bytes = LoadFile(arquivo);
    linhas = 0;
    for (size_t i = bytes.find("\r\n"); i != std::string::npos; i = bytes.find("\r\n", i + 2)) ++linhas;
    melhorConnector = std::min(melhorConnector, PeloConnector(db, sped::SentencasPreenchimento(p)));
  }
  std::filesystem::remove_all(tmp);
  std::printf("linhas do arquivo: %zu\n", linhas);
  std::printf("geração do mês (consultas, preenchimento e gravação): %.3f s (meta: abaixo de 10 s)\n", melhor);
  std::printf("linhas por segundo: %.0f\n", static_cast<double>(linhas) / melhor);
  std::printf("mesmas consultas pelo Connector/C: %.3f s\n", melhorConnector);
  std::printf("razão geração/consultas: %.2f (meta: abaixo de 2)\n", melhor / melhorConnector);
  return 0;
}
