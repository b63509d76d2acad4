// The start set of the routine catalogue a new installation gets: every rights key of the menu
// has its routine under the entry's Tag and top menu, every key a screen asks is there too, the
// levels, the names the command box knows, and a database that has operators or a catalogue of
// its own is never touched; the upgrade gives an installation's catalogue the keys it lacks.
#include "core/menu/catalogo.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "core/comando/ufrmcmd.h"
#include "core/login/fixture.h"
#include "core/login/usenha.h"
#include "core/menu/umaninv.h"

using quirel::test::Ambiente;
using quirel::test::Login;

namespace {

class Catalogo : public Ambiente {
protected:
  std::string Tabelas() {
    return db.Scalar("select concat((select count(*) from tbrotgrp),'/',(select count(*) from tbrot000),'/',"
                     "(select count(*) from cdrotnom))");
  }
};

TEST_F(Catalogo, EveryRightsKeyOfTheMenuHasItsRoutineUnderItsTopMenu) {
  ASSERT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Gravado);

  const std::set<std::string> restritas = {"MANUSU", "MANPRFUSU", "CFGSIS", "ATUNCM"};
  std::set<std::string> vistas, nomes;
  std::string captionTopo;
  for (const TItemMenu& e : ItensMenu()) {
    if (e.nivel == 0) captionTopo = e.caption;
    if (e.acao != TAcaoMenu::Tela || e.chave.empty() || !vistas.insert(e.chave).second) continue;
    SCOPED_TRACE(e.chave);
    const std::string rot =
        db.Scalar("select concat(r.RotNiv,'|',r.RotCod,'|',r.RotTip,'|',g.GrpDsc,'|',r.RotNom) from tbrot000 r "
                  "join tbrotgrp g on g.GrpCod=r.RotGrp where r.RotAbr='" + e.chave + "'");
    const std::string nivel = restritas.count(e.chave) ? "99" : "1";
    EXPECT_EQ(rot.substr(0, rot.rfind('|')), nivel + "|" + std::to_string(e.tag) + "|M|" + captionTopo);
    // The profile screen finds a routine by its name: names are unique and fit the column.
    const std::string nome = rot.substr(rot.rfind('|') + 1);
    EXPECT_TRUE(nomes.insert(nome).second) << nome;
    EXPECT_LE(Length(nome), 40);
  }
  EXPECT_TRUE(vistas.count("DEMVNDSEMPIS"));
  EXPECT_EQ(db.Scalar("select count(*) from tbrot000 where RotTip='M'"), std::to_string(vistas.size()));
  EXPECT_EQ(db.Scalar("select count(*) from tbrot000 where RotTip='M' and RotNiv=99"), "4");
  // The actions inside the screens, in the groups of their screens; what deletes products or
  // price-set members, deactivates products or switches branches is kept for level 99.
  EXPECT_EQ(db.Scalar("select count(*) from tbrot000 where RotTip='A'"), std::to_string(AcoesCatalogo().size()));
  EXPECT_EQ(db.Scalar("select group_concat(RotAbr order by RotAbr separator ',') from tbrot000 "
                      "where RotTip='A' and RotNiv=99"),
            "EXCPRO,EXCPROCNJ,PREATV,PRFUSUALT,PRFUSUINC,TRCFIL,USUPRFMST");
  EXPECT_EQ(db.Scalar("select concat(r.RotCod,'|',g.GrpDsc) from tbrot000 r join tbrotgrp g on g.GrpCod=r.RotGrp "
                      "where r.RotAbr='HISTORICO CLIENTE'"),
            "0|Clientes");

  // Repeated captions are told apart by their submenu; an overlong one is cut after a whole word.
  EXPECT_EQ(db.Scalar("select RotNom from tbrot000 where RotAbr='RELPRO'"), "Relatórios - Produtos");
  EXPECT_EQ(db.Scalar("select RotNom from tbrot000 where RotAbr='CNTPRD'"), "Produtos");
  EXPECT_EQ(db.Scalar("select RotNom from tbrot000 where RotAbr='RELMVFEST'"), "Movimentação Financeira do Estoque");
  EXPECT_EQ(db.Scalar("select RotNom from tbrot000 where RotAbr='CRTMANADM'"), "Manutenção de Administradoras");

  // Groups in the order of the menu bar; routines in menu order within them.
  EXPECT_EQ(db.Scalar("select group_concat(GrpDsc order by GrpOrd separator ',') from tbrotgrp"),
            "Cadastro,Clientes,Fornecedores,P E T,QUIREL,Utilitários,Financeiro,Fiscal / Contábil,Usuários");
  EXPECT_EQ(db.Scalar("select group_concat(RotAbr order by RotOrd separator ',') from tbrot000 where RotGrp=10010"),
            "MANPRFUSU,MANUSU,PRFUSUINC,PRFUSUALT,USUPRFMST");

  // The command box knows every menu routine by its key, tagged or not, and the hidden two by
  // name; actions are no routines it runs.
  EXPECT_EQ(db.Scalar("select RotAbr from cdrotnom where RotNom='USUARIOS'"), "MANUSU");
  EXPECT_EQ(db.Scalar("select RotAbr from cdrotnom where RotNom='PERFIS'"), "MANPRFUSU");
  EXPECT_EQ(db.Scalar("select count(*) from tbrot000 r where r.RotTip='M' and not exists "
                      "(select 1 from cdrotnom n where n.RotNom=r.RotAbr and n.RotAbr=r.RotAbr)"),
            "0");
  EXPECT_EQ(db.Scalar("select count(*) from cdrotnom n join tbrot000 r on r.RotAbr=n.RotAbr where r.RotTip<>'M'"), "0");
  EXPECT_EQ(db.Scalar("select count(*) from (select RotNom from cdrotnom group by RotNom having count(*)>1) d"), "0");
}

// Every key the program asks TDM::UsuPode for, as its source asks it: a literal, or a member
// whose literal values are assigned in the same file. A key added to a screen and forgotten in
// the catalogue would be free to every operator of an installation that has one.
std::set<std::string> ChavesDoCodigo(std::vector<std::string>& problemas) {
  namespace fs = std::filesystem;
  const char* raiz = std::getenv("QUIREL_SOURCE_DIR");
  if (!raiz) {
    problemas.push_back("QUIREL_SOURCE_DIR is not set");
    return {};
  }
  // Arguments that carry no key of their own: the check itself, the command box's typed name
  // and the routine it found, and the menu's entries (ItensMenu, checked apart).
  const std::set<std::string> semChave = {"PodeOque", "const std::string& PodeOque", "nome", "r.abr", "item.chave"};
  const std::regex literal("\"((?:[^\"\\\\]|\\\\.)*)\"");
  std::set<std::string> chaves;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(raiz) / "src")) {
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string texto = LoadFile(e.path().string());
    for (size_t p = texto.find("UsuPode("); p != std::string::npos; p = texto.find("UsuPode(", p + 1)) {
      size_t ini = p + 8, fim = ini;
      for (int nivel = 1; fim < texto.size() && nivel > 0; ++fim) nivel += texto[fim] == '(' ? 1 : texto[fim] == ')' ? -1 : 0;
      const std::string arg = Trim(texto.substr(ini, fim - ini - 1));
      const std::string onde = e.path().filename().string() + ": UsuPode(" + arg + ")";
      bool achou = false;
      for (auto it = std::sregex_iterator(arg.begin(), arg.end(), literal); it != std::sregex_iterator(); ++it) {
        chaves.insert((*it)[1]);
        achou = true;
      }
      if (achou || semChave.count(arg)) continue;
      // A member holding the key: its values are the literals assigned to it in this file.
      const std::regex atribuida(std::regex_replace(arg, std::regex("[.]"), "\\.") + "\\s*=\\s*\"([^\"]*)\"");
      for (auto it = std::sregex_iterator(texto.begin(), texto.end(), atribuida); it != std::sregex_iterator(); ++it) {
        chaves.insert((*it)[1]);
        achou = true;
      }
      if (!achou) problemas.push_back(onde + " asks a key this test cannot see: write it as a literal");
    }
  }
  return chaves;
}

TEST(CatalogoInicial, EveryRightsKeyTheProgramAsksIsInTheStartSet) {
  std::vector<std::string> problemas;
  std::set<std::string> chaves = ChavesDoCodigo(problemas);
  EXPECT_EQ(problemas, std::vector<std::string>{});
  for (const TItemMenu& e : ItensMenu())
    if (!e.chave.empty()) chaves.insert(e.chave);
  // The scan sees the keys of every part of the program.
  for (const char* k : {"TRCFIL", "MANPRO", "PREATV", "EXCPROCNJ", "IMPPRDBAL", "HISTORICO CLIENTE", "RELCTAPAG",
                        "RELPOSCTAPAG", "INCDUP", "ALTDUP", "USUPRFMST", "CRGBAL", "RELACOENT"})
    EXPECT_TRUE(chaves.count(k)) << k;

  std::map<std::string, int> nivel;
  for (const TRotinaCatalogo& r : CatalogoInicial().rotinas) nivel[r.abr] = r.niv;
  for (const std::string& k : chaves) {
    EXPECT_TRUE(nivel.count(k)) << k << " is asked by the program but missing from the catalogue's start set";
    EXPECT_LE(Length(k), 20) << k;   // tbrot000.RotAbr
  }
  for (const char* k : {"EXCPRO", "EXCPROCNJ", "PREATV", "TRCFIL", "MANUSU"}) EXPECT_EQ(nivel[k], 99) << k;
  for (const char* k : {"MANPRO", "IMPPRDBAL", "CRGBAL", "AUDPRD", "RELACOENT", "MANRAC", "RELPOSORC", "CFGFIN"})
    EXPECT_EQ(nivel[k], 1) << k;
}

TEST_F(Catalogo, TheUpgradeGivesAnInstallationsCatalogueTheKeysItLacksAndKeepsItsRows) {
  // An installation's own catalogue, from before the upgrade step that completes it.
  db.Exec("insert into tbrotgrp (GrpCod, GrpDsc, GrpOrd) values (1, 'TUDO', 1)");
  db.Exec("insert into tbrot000 (RotAbr, RotNiv, RotNom, RotCod, RotTip, RotGrp) values "
          "('MANUSU', 50, 'Usuários', 100100, 'M', 1), ('TRCFIL', 5, 'Troca', 0, 'A', 1)");
  db.Exec("insert into cdrotnom (RotNom, RotAbr) values ('GENTE', 'MANUSU'), ('CRGBAL', 'MANUSU')");
  db.Exec("update tbsis000 set SisVerBco='01010165'");
  DM->FechaDB();
  ASSERT_EQ(DM->vChecaMudanca(), 0) << DM->ErroAtualizacao;

  const TCatalogo c = CatalogoInicial();
  EXPECT_EQ(db.Scalar("select count(*) from tbrot000"), std::to_string(c.rotinas.size()));
  EXPECT_EQ(db.Scalar("select concat(RotNiv,'|',RotNom,'|',RotGrp) from tbrot000 where RotAbr='MANUSU'"),
            "50|Usuários|1");
  EXPECT_EQ(db.Scalar("select RotNiv from tbrot000 where RotAbr='TRCFIL'"), "5");
  EXPECT_EQ(db.Scalar("select concat(RotNiv,'|',RotTip) from tbrot000 where RotAbr='EXCPRO'"), "99|A");
  EXPECT_EQ(db.Scalar("select concat(RotNiv,'|',RotCod) from tbrot000 where RotAbr='MANINV'"), "1|300200277");
  EXPECT_EQ(db.Scalar("select count(*) from tbrotgrp"), std::to_string(c.grupos.size() + 1));
  EXPECT_EQ(db.Scalar("select GrpDsc from tbrotgrp where GrpCod=1"), "TUDO");
  // A name the installation gives stays its own; the others come.
  EXPECT_EQ(db.Scalar("select group_concat(RotAbr) from cdrotnom where RotNom='CRGBAL'"), "MANUSU");
  EXPECT_EQ(db.Scalar("select group_concat(RotAbr) from cdrotnom where RotNom='USUARIOS'"), "MANUSU");
  EXPECT_EQ(db.Scalar("select group_concat(RotAbr) from cdrotnom where RotNom='AUDPRD'"), "AUDPRD");
  EXPECT_EQ(db.Scalar("select count(*) from cdrotnom"), std::to_string(c.nomes.size() + 1));

  // A key longer than the old columns is held whole, so it restricts.
  DM->Usuario = TIdOper{"01", "ANA", 0};
  EXPECT_EQ(DM->UsuPode("HISTORICO CLIENTE"), 0);
  DM->Usuario.niv = 1;
  EXPECT_EQ(DM->UsuPode("HISTORICO CLIENTE"), 1);
}

TEST_F(Catalogo, TheUpgradeLeavesADatabaseWithoutACatalogueFree) {
  db.Exec("update tbsis000 set SisVerBco='01010165'");
  ASSERT_EQ(DM->vChecaMudanca(), 0) << DM->ErroAtualizacao;
  EXPECT_EQ(Tabelas(), "0/0/0");
  // ... so the installation tool still writes the whole start set into it.
  EXPECT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Gravado);
}

TEST_F(Catalogo, ADatabaseInUseKeepsWhatItHas) {
  struct Caso {
    const char* nome;
    const char* linha;   // what the database already holds
  };
  const Caso casos[] = {
      {"an operator", "insert into cdusu000 (UsuCod, UsuNom, UsuNiv) values ('01', 'ANA', 5)"},
      {"a group", "insert into tbrotgrp (GrpCod, GrpDsc) values (7, 'MEU')"},
      {"a routine", "insert into tbrot000 (RotAbr, RotNiv, RotCod, RotTip) values ('MANUSU', 3, 100100, 'M')"},
      {"a name", "insert into cdrotnom (RotNom, RotAbr) values ('GENTE', 'MANUSU')"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db.Exec("delete from cdusu000");
    for (const char* t : {"tbrotgrp", "tbrot000", "cdrotnom"}) db.Exec(std::string("delete from ") + t);
    db.Exec(c.linha);
    const std::string antes = Tabelas();
    EXPECT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Mantido);
    EXPECT_EQ(Tabelas(), antes);
  }

  // Written once, a second run changes nothing.
  db.Exec("delete from cdusu000");
  for (const char* t : {"tbrotgrp", "tbrot000", "cdrotnom"}) db.Exec(std::string("delete from ") + t);
  ASSERT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Gravado);
  const std::string escrito = Tabelas();
  db.Exec("update tbrot000 set RotNiv=7 where RotAbr='MANINV'");
  EXPECT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Mantido);
  EXPECT_EQ(Tabelas(), escrito);
  EXPECT_EQ(db.Scalar("select RotNiv from tbrot000 where RotAbr='MANINV'"), "7");
}

TEST_F(Catalogo, AFailedWriteLeavesNoHalfCatalogue) {
  db.Exec("create trigger recusa before insert on cdrotnom for each row "
          "signal sqlstate '45000' set message_text='recusado'");
  EXPECT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Falhou);
  EXPECT_EQ(Tabelas(), "0/0/0");
  db.Exec("drop trigger recusa");
  EXPECT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Gravado);
}

// A new installation as scripts/run leaves it: the start set and the first operator.
class BancoNovo : public Login {
protected:
  void SetUp() override {
    Login::SetUp();
    ASSERT_EQ(GravaCatalogoInicial(*DM), TGravacaoCatalogo::Gravado);
    Usuario("01", "ADMIN", kNivelPrimeiroOperador, FormaGravada("quirel"));
    LigaTela("TFManInv", Tela(FManInv));
    delete FMain;
    TFMain::Steps.MontaMenu = MontaMenu;
    TFMain::Steps.Login = ExecutaLogin;
    TFMain::Steps.Comando = AbreComando;
    CriaJanela();
  }
  void Entra(const char* usuario, const char* senha) {
    drv.OnModal("FLogin", [=, this](TForm&) {
      drv.Type(usuario);
      drv.Key(VK_RETURN);
      drv.Type(senha);
      drv.Key(VK_RETURN);
    });
  }
  // Types a routine name into the command box.
  void Comando(const std::string& nome) {
    drv.OnModal("fFrmCmd", [=, this](TForm&) {
      drv.Type(nome.substr(1));
      drv.Key(VK_RETURN);
    });
    drv.Type(nome.substr(0, 1));
  }
};

TEST_F(BancoNovo, TheFirstOperatorMakesASecondOneWhoReachesOnlyOrdinaryRoutines) {
  Entra("admin", "quirel");
  FMain->Show();
  ASSERT_EQ(DM->Usuario.nom, "ADMIN");

  drv.OnModal("fUsuMan", [&](TForm&) {
    drv.OnModal("fUsuCad", [&](TForm&) {
      drv.Type("02");
      drv.Key(VK_RETURN);
      drv.Type("bia");
      drv.Key(VK_RETURN);
      drv.Type("10");
      drv.Key(VK_RETURN);
    });
    drv.Key(VK_INSERT);
    ASSERT_TRUE(fUsuMan->cdsUsu.Locate("UsuCod", {Variant("02")}));
    drv.OnModal("fUsuSen", [&](TForm&) {
      drv.Type("bia1");
      drv.Key(VK_RETURN);
      drv.Type("bia1");
      drv.Key(VK_RETURN);
    });
    drv.Key(VK_F9);
    drv.Key(VK_ESCAPE);
  });
  Comando("USUARIOS");
  EXPECT_EQ(db.Scalar("select concat(UsuNom,'|',UsuNiv) from cdusu000 where UsuCod='02'"), "BIA|10");

  Entra("bia", "bia1");
  drv.Click(FMain->tbtLogout);
  ASSERT_EQ(DM->Usuario.cod, "02");

  // An ordinary routine, by its key in the command box and by the menu.
  drv.OnModal("FManInv", [&](TForm&) { drv.Key(VK_ESCAPE); });
  Comando("MANINV");
  drv.OnModal("FManInv", [&](TForm&) { drv.Key(VK_ESCAPE); });
  Item("ManutenodeInventrio1")->Click();
  // The user maintenance, by its name, its key and its menu entry: nothing opens.
  Comando("USUARIOS");
  Comando("MANUSU");
  Item("memManUsu")->Click();
  EXPECT_EQ(drv.ModalShown, (std::vector<std::string>{"FLogin", "fFrmCmd", "fUsuMan", "fUsuCad", "fUsuSen", "FLogin",
                                                      "fFrmCmd", "FManInv", "FManInv", "fFrmCmd", "fFrmCmd"}));
}

}  // namespace
