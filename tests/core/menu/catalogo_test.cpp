// The start set of the routine catalogue a new installation gets: every rights key of the menu
// has its routine under the entry's Tag and top menu, the levels, the names the command box
// knows, and a database that has operators or a catalogue of its own is never touched.
#include "core/menu/catalogo.h"

#include <map>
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
  EXPECT_EQ(db.Scalar("select count(*) from tbrot000"), std::to_string(vistas.size()));
  EXPECT_EQ(db.Scalar("select count(*) from tbrot000 where RotNiv=99"), "4");

  // Repeated captions are told apart by their submenu; an overlong one is cut after a whole word.
  EXPECT_EQ(db.Scalar("select RotNom from tbrot000 where RotAbr='RELPRO'"), "Relatórios - Produtos");
  EXPECT_EQ(db.Scalar("select RotNom from tbrot000 where RotAbr='CNTPRD'"), "Produtos");
  EXPECT_EQ(db.Scalar("select RotNom from tbrot000 where RotAbr='RELMVFEST'"), "Movimentação Financeira do Estoque");
  EXPECT_EQ(db.Scalar("select RotNom from tbrot000 where RotAbr='CRTMANADM'"), "Manutenção de Administradoras");

  // Groups in the order of the menu bar; routines in menu order within them.
  EXPECT_EQ(db.Scalar("select group_concat(GrpDsc order by GrpOrd separator ',') from tbrotgrp"),
            "Cadastro,Clientes,Fornecedores,P E T,QUIREL,Utilitários,Financeiro,Fiscal / Contábil,Usuários");
  EXPECT_EQ(db.Scalar("select group_concat(RotAbr order by RotOrd separator ',') from tbrot000 where RotGrp=10010"),
            "MANPRFUSU,MANUSU");

  // The command box knows every tagged routine by its key, and the hidden two by name.
  EXPECT_EQ(db.Scalar("select RotAbr from cdrotnom where RotNom='USUARIOS'"), "MANUSU");
  EXPECT_EQ(db.Scalar("select RotAbr from cdrotnom where RotNom='PERFIS'"), "MANPRFUSU");
  EXPECT_EQ(db.Scalar("select count(*) from cdrotnom n join tbrot000 r on r.RotAbr=n.RotAbr where r.RotCod=0"), "0");
  EXPECT_EQ(db.Scalar("select count(*) from tbrot000 r where r.RotCod<>0 and not exists "
                      "(select 1 from cdrotnom n where n.RotNom=r.RotAbr and n.RotAbr=r.RotAbr)"),
            "0");
  EXPECT_EQ(db.Scalar("select count(*) from (select RotNom from cdrotnom group by RotNom having count(*)>1) d"), "0");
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
