/*
 * Holds the main menu as a flat table, builds the window's menu items from it and opens the screen
 * behind a clicked entry. Monta lists the entries in display order, with a level instead of nested
 * lists, and ItensMenu keeps the one copy that the catalogue reads too. Screens are registered by
 * class name through LigaTela, which has to happen before MontaMenu, because an entry whose screen
 * is unknown at that moment is disabled. A click then goes through DespachaTela, which checks the
 * right, finds the screen and passes it the entry's fields.
 */
#include "core/menu/umenu.h"

#include <memory>
#include <vector>

#include "core/dm/udm.h"
#include "core/main/umain.h"
#include "core/menu/catalogo.h"
#include "platform/rtl/sysutils.h"

namespace {

// Base of the other builders: they fill in the common fields here and then replace acao.
TItemMenu Sub(int nivel, const char* caption, const char* nome, int tag) {
  TItemMenu i;
  i.nivel = nivel;
  i.caption = caption;
  i.nome = nome;
  i.tag = tag;
  i.acao = TAcaoMenu::Submenu;
  return i;
}

// chave is the right asked from UsuPode and the key of the catalogue routine; tela is the class
// name under which LigaTela registers the screen.
TItemMenu Entrada(int nivel, const char* caption, const char* nome, int tag, const char* chave, const char* tela) {
  TItemMenu i = Sub(nivel, caption, nome, tag);
  i.acao = TAcaoMenu::Tela;
  i.chave = chave;
  i.tela = tela;
  return i;
}

TItemMenu Nada(int nivel, const char* caption, const char* nome, int tag) {
  TItemMenu i = Sub(nivel, caption, nome, tag);
  i.acao = TAcaoMenu::Nada;
  return i;
}

TItemMenu Linha(int nivel, const char* nome) {
  TItemMenu i = Sub(nivel, "-", nome, 0);
  i.acao = TAcaoMenu::Separador;
  return i;
}

// This and the builders below take the entry by value and return the changed copy, so they can be
// nested around Entrada.
TItemMenu Oculto(TItemMenu i) {
  i.visivel = false;
  return i;
}

// Adds a field that the screen receives when this entry opens it. The value is text whatever the
// field's type, and LigaTela refuses a screen that does not declare the name.
TItemMenu Campo(TItemMenu i, const char* nome, const char* valor) {
  i.campos.push_back({nome, valor});
  return i;
}

// Stops DespachaTela's callback from calling FechaDB for this entry.
TItemMenu MantemConexao(TItemMenu i) {
  i.mantemConexao = true;
  return i;
}

// A routine that a new installation's catalogue keeps for the first operator's level.
TItemMenu SoPrimeiroOperador(TItemMenu i) {
  i.nivelInicial = kNivelPrimeiroOperador;
  return i;
}

// The name under which the command box finds the entry, besides its rights key.
TItemMenu NomeComando(TItemMenu i, const char* nome) {
  i.nomeComando = nome;
  return i;
}

// Order and level together form the tree: an entry belongs to the nearest earlier one that is a
// level higher, and may be at most one level deeper than the entry before it. Names are looked up
// by the main window, and keys and top-level tags go into the catalogue, so changing one has
// effects beyond the menu.
std::vector<TItemMenu> Monta() {
  std::vector<TItemMenu> m;
  auto add = [&m](TItemMenu i) { m.push_back(std::move(i)); };

  TItemMenu n1 = Nada(0, "", "N1", 0);
  n1.habilitado = false;
  add(n1);

  // Hidden entries are still catalogued, since CatalogoInicial does not look at visivel; CADVEI
  // therefore makes this the first group.
  add(Oculto(Sub(0, "Cadastro", "memCad", 100)));
  add(Oculto(Entrada(1, "Manutenção de Veículos", "memManVei", 100100100, "CADVEI", "TFManVei")));

  add(Sub(0, "Clientes", "Clientes1", 200));
  // BindToolbar finds this entry by the name memCliMan; under another name its toolbar button
  // would stay disabled.
  TItemMenu cli = Entrada(1, "Cadastro de Clientes", "memCliMan", 200100, "MANCLI", "TfCliMan");
  cli.atalho = ShortCut(VK_F4, {});
  add(cli);
  add(Sub(1, "Relatórios", "Relatrios2", 0));
  add(Entrada(2, "Posição do Contas Correntes", "memCliRelPos", 200200100, "RELPOSCCO", "TfCliPosCco"));
  // With tag 0 the routine has no code of its own in the catalogue, and the command box reaches it
  // by its key. CatalogoInicial trims the caption's trailing space.
  add(Entrada(2, "Posição de Lançamento de Orçamentos ", "memCliRelOrc", 0, "RELPOSORC", "TfPosOrc"));

  add(Sub(0, "Fornecedores", "memFor", 220));
  add(Entrada(1, "Cadastro de Fornecedores", "memCadFor", 220100, "MANFOR", "TfForMan"));

  // TFMain::FormShow decides by this name whether the menu stays visible.
  add(Sub(0, "P E T", "memPet", 250));
  add(Entrada(1, "Manutenção Espécies / Raças", "ManutenoEspciesRaas1", 0, "MANRAC", "TFRacMan"));
  add(Campo(Entrada(1, "Cadastro dos PETS", "memPetCad", 250100, "PETCAD", "TFPetCad"), "oper", "O"));
  add(Nada(1, "Agendamentos", "memPetAge", 250200));

  add(Sub(0, "QUIREL", "", 300));
  TItemMenu ter = Oculto(Nada(1, "Terminais", "memUtiTer", 300100));
  // Vazio gives the item a click handler with an empty body, where Nada gives it none.
  ter.acao = TAcaoMenu::Vazio;
  add(ter);
  add(Sub(1, "Produtos", "memQRLPro", 300200));
  add(Entrada(2, "Alteração Individual de Preços", "memQRLProAltInd", 300200100, "ALTPREIND", "TFPreAlt"));
  add(Entrada(2, "Gerenciamento de Balanças", "CargaBalanas1", 0, "CRGBAL", "TFCrgBal"));
  add(Entrada(2, "Entradas", "memQRLProEnt", 300200250, "MOVENT", "TFMovEnt"));
  add(Entrada(2, "Central de Etiquetas", "CentraldeEtiquetas1", 300200255, "CNTETQ", "TFCntEtq"));
  add(Entrada(2, "Movimentação de Estoque", "memQRLPrdMovEst", 300200275, "MOVEST", "TFMovEst"));
  add(Entrada(2, "Entrada de Produtos Compostos", "EntradadeProdutosCompostos1", 300200276, "ENTPRDCMP", "TFPrdCmpEnt"));
  add(Entrada(2, "Produtos", "memQRLCentral", 300200400, "CNTPRD", "TfCntPrd"));
  add(Entrada(2, "Manutenção de Inventário", "ManutenodeInventrio1", 300200277, "MANINV", "TFManInv"));
  add(Linha(2, "N4"));
  add(Sub(2, "Relatórios", "memQRLProRel", 300200300));
  add(Entrada(3, "Produtos", "memQRLProRelPro", 300200301, "RELPRO", "TFRelPro"));
  add(Entrada(3, "Movimentação de Vendas", "memQRLProRelMov", 300200302, "RELMOV", "TFRelMov"));
  add(Entrada(3, "Movimentação de Entradas", "MovimentaodeEntradas1", 300200303, "RELENT", "TFRelMovEnt"));
  add(Entrada(3, "Inventário de Estoque", "memQRLProRelInv", 300200324, "RELINV", "TfRelInv"));
  add(Entrada(3, "Movimentação Financeira do Estoque (Semanal)", "memQRLPrdRelMFE", 300200314, "RELMVFEST",
           "TfRelMovFinEst"));
  add(Entrada(3, "Alteração de Preços", "AlteraodePreos1", 300200313, "RELALTPRE", "TFRelPreAlt"));
  add(Entrada(3, "Classificação ABC ", "memQrlRelABC", 300200304, "RELABC", "TFRelABC"));
  add(Entrada(3, "Estoque de Trocas", "EstoquedeTrocas1", 300200305, "RELESTTRC", "TfRelForTrc"));
  add(Linha(3, "N2"));
  // The tags from here to "Produtos Compostos" begin with 100, yet the routines go to group 300:
  // the catalogue takes the group from the top menu above the entry, not from the digits of its
  // tag.
  add(Entrada(1, "Grupos", "memCadGrp", 100200, "MANGRP", "TFGrpMan"));
  add(Entrada(1, "Sub-Grupos", "memCadSbg", 100300, "MANSBG", "TFSbgMan"));
  add(Entrada(1, "Marcas", "memCadMar", 100400, "MANMAR", "TFMarMan"));
  add(Entrada(1, "ICMS/ISS", "memCadIcm", 100500, "MANIMP", "TFImpMan"));
  add(Entrada(1, "Conjunto de Preços", "memCadCnjPre", 100550, "MANCNJPRE", "TFManCnjPre"));
  add(Campo(Entrada(1, "Produtos Compostos", "memCadProCmp", 100610, "MANPROCMP", "TFPrdCmp"), "Qual", "1"));
  // Shown only when cdfil000 has more than one row, which FormShow tests at start-up.
  add(Entrada(1, "Transferencia", "memQRLTrf", 300300, "TRFEST", "TfTrfEst"));
  add(Entrada(1, "Tomada de Preços", "memQRLTom", 300400, "TOMPRC", "TFTomPrc"));
  add(Entrada(1, "NF-e de Entrada Pendentes de Recebimento", "memQRLNfePnd", 300500, "ENTNFEPEN", "TfEntNfe"));
  // FormShow shows this submenu only when SisTipBlc is "C", and the numbering entry below only
  // when SisUsoCom is "R".
  add(Sub(1, "Comanda Eletrônica", "memQRLCom", 300700));
  add(Entrada(2, "Gerenciar Numeração de Comandas", "memQRLGerNCom", 300700050, "GERNUMCOM", "TFGerNCom"));
  add(Entrada(2, "Verificar Comandas Abertas", "memQrlComAbt", 300700100, "COMABT", "TFVerCom"));
  add(Campo(Entrada(1, "Serviços", "memCadSrv", 100700, "MANSRV", "TFSrvMan"), "oper", "M"));
  add(Linha(1, "N6"));
  add(Entrada(1, "Auditoria de Produtos", "AuditoriadeProdutos1", 0, "AUDPRD", "TFPrdAud"));

  add(Sub(0, "Utilitários", "memUti", 350));
  add(Oculto(Nada(1, "Cópia de Arquivos do Sistema", "memUtiBkp", 350100)));
  add(Sub(1, "Configurações Gerais", "memUtiCfgGer", 350400));
  // The catalogue gives this routine level 99 instead of the default of the other entries.
  add(SoPrimeiroOperador(Entrada(2, "Sistema", "memCfgEma", 350400100, "CFGSIS", "TFCfgSist")));
  add(Entrada(2, "Financeiro", "Financeiro1", 0, "CFGFIN", "TFCfgFin"));
  add(SoPrimeiroOperador(Entrada(1, "Atualização Tabela NCM/SH", "memUtiAtuNCM", 350300, "ATUNCM", "TFAtuNCM")));

  add(Sub(0, "Financeiro", "memTes", 400));
  add(Sub(1, "Caixa", "FecharCaixa1", 400100));
  add(Entrada(2, "Demonstrativo de Caixa", "memTesCaiFec", 400100100, "FECCAI", "TFFecCai"));
  add(Oculto(Entrada(2, "Verificar Lanc Contas Correntes", "VerificarLancContasCorrentes1", 400100101, "CORLNCCC",
                  "TFVerLncCC")));
  add(Entrada(2, "Motivos de Cancelamentos/Descontos", "memCadMot", 100800, "MANMOT", "TFMotMan"));
  add(Sub(1, "Contas a Pagar", "ContasaPagar1", 400150));
  add(Entrada(2, "Lançamento de Despesas", "LanamentodeDespesas1", 400150100, "LNCDSP", "TFLncDsp"));
  add(Entrada(2, "Previsão de Contas a Pagar", "Baixas1", 400150200, "PRVCTAPAG", "TfPrvCtaPag"));
  add(Entrada(2, "Contas Incluídas", "ContasIncludas1", 400150300, "MOVPAGENT", "TfMovPagEnt"));
  add(Entrada(2, "Contas Pagas", "ContasPagas1", 400150400, "MOVPAGBAI", "TfMovPagBai"));
  add(Entrada(2, "Posição de Contas a Pagar", "PosiodeContasaPagar1", 400150500, "POSCTAPAG", "TfPosCtaPag"));
  add(Sub(1, "Formas de Pagamento Eletrônico", "FormasdePagamentoElletrnicas1", 400160));
  add(Entrada(2, "Manutenção de Administradoras/Credenciadoras", "ManutenodeAdministradorasCredenciadoras1",
           400160100, "CRTMANADM", "TFCrtManAdm"));
  add(Entrada(2, "Manutenção de Formas de Pagamento Eletrônico", "memTesCrtMan", 400160200, "CRTMAN", "TFCrtMan"));
  add(MantemConexao(
      Entrada(2, "Relatório de Movimentação de Cartões", "memTesCrtRelMov", 400160300, "RELMOVCRT", "TfRelCrt")));
  add(Sub(1, "Bancos", "memTesBco", 400200));
  add(Entrada(2, "Cadastro Contas Bancárias", "memTesBcoCad", 400200050, "MANBCO", "TFBcoMan"));
  add(Entrada(2, "Lançamentos", "memTesBcoLan", 400200100, "MANLANBCO", "TfBcoManLan"));
  add(Nada(2, "Relatórios", "memTesBcoRel", 400200200));
  add(Sub(1, "Relatórios", "memRelAnaRes", 400300));
  // TFMapFis also opens from "Mapa Fiscal de Vendas" further down; only this entry sets tipMov,
  // which is how the screen can tell the two apart.
  add(Campo(Entrada(2, "Mapa Geral de Vendas", "memFinRelMapGer", 400300050, "MAPGERVND", "TFMapFis"), "tipMov", "G"));
  add(Nada(2, "Análise de Resultados", "memFinRelAnaRes", 400300100));
  TItemMenu movCco =
      Entrada(2, "Movimentação Diária de Contas Correntes", "memFinRelMovCco", 400300200, "", "TfRelMovCtaCor");
  // The entry has no key to ask UsuPode about, so the check is skipped. The empty key also keeps
  // it out of the catalogue.
  movCco.semChecagem = true;
  add(movCco);
  add(Entrada(1, "Convênios", "memManCnv", 400350, "MANCNV", "TFManCnv"));
  add(MantemConexao(Entrada(1, "Recibos Avulsos", "memTesRecAvu", 400400, "RECAVU", "TFImpRecAvu")));

  add(Sub(0, "Fiscal / Contábil", "memFsc", 500));
  add(Sub(1, "NFe", "memFscNfe", 500050));
  add(Entrada(2, "Emissão NF-e", "memFscNfeEmi", 50005001, "MANNFE", "TFManNfe"));
  add(Nada(2, "Emissão MDF-e", "EmissoMDFe1", 0));
  add(Sub(1, "Documentos Fiscais", "memFscDoc", 500100));
  add(Entrada(2, "Relatório de Emissão de Notas", "memFscDocEmi", 500100050, "RELEMINFE", "TFRelEmiNot"));
  add(Entrada(2, "Relatório de Entrada de Notas", "memFscDocEnt", 500100100, "RELENTNOT", "TFRelEntNot"));
  add(Entrada(2, "Mapa Fiscal de Vendas", "memFscMapSai", 500100200, "MAPFISVND", "TFMapFis"));
  add(Linha(2, "N3"));
  add(Sub(1, "SPED", "memFscSPD", 500200));
  add(Sub(2, "Relatórios de Acompanhamento", "memFscSPDAco", 500200180));
  // The follow-up reports of entries are reached from the entry-notes report; this entry
  // opens the PIS/COFINS segregation, as the entry below does.
  add(Entrada(3, "Entradas", "memFscSPDAcE", 0, "RELACOENT", "TFRelVndSemPis"));
  add(Nada(3, "Saídas", "memFscSPDAcS", 0));
  add(Sub(2, "Contribuições", "memFscSPDPIS", 500200200));
  add(Entrada(3, "Demonstrativo de Segregação de PIS/COFINS", "memFscSPDPISDemSemPIS", 500200210, "DEMVNDSEMPIS",
           "TFRelVndSemPis"));
  add(Nada(3, "Gerar Arquivo", "GerarArquivo1", 0));
  add(Sub(2, "Fiscal", "memFscSPDFsc", 500200100));
  add(Entrada(3, "Manutenção", "memSPDFscMan", 500200110, "GERSPDFSC", "TfSpedFscMan"));
  add(Oculto(Nada(2, "Contábil", "memFscSPDCnt", 500200300)));
  add(Linha(1, "N5"));
  add(Sub(1, "Plano de Contas Gerencial", "PlanodeContasGerencial1", 500300));
  add(Entrada(2, "Manutenção do Plano de Contas Gerencial", "memManCtaRecDsp", 500300100, "MANCNTGER", "TFManCntGer"));

  // Hiding the top menu takes both of its entries off the menu bar; their command names, PERFIS
  // and USUARIOS, are recorded in the catalogue along with their keys.
  add(Oculto(Sub(0, "Usuários", "memCadUsu", 10010)));
  add(NomeComando(
      SoPrimeiroOperador(Entrada(1, "Manutenção de Perfil de Acesso", "memCadPrfUsu", 100101, "MANPRFUSU", "TFUsuPrf")),
      "PERFIS"));
  add(NomeComando(SoPrimeiroOperador(Entrada(1, "Manutenção de Usuários", "memManUsu", 100100, "MANUSU", "TfUsuMan")),
                  "USUARIOS"));

  TItemMenu sair = Nada(0, "Encerrar", "memSair", 999999);
  sair.acao = TAcaoMenu::Encerra;
  sair.atalho = ShortCut(VK_F10, ssCtrl);
  add(sair);
  return m;
}

// The registry is created on first use, so it exists whenever the first LigaTela call comes.
std::map<std::string, TTelaMenu>& Telas() {
  static std::map<std::string, TTelaMenu> telas;
  return telas;
}

}  // namespace

namespace menu_detalhe {
// The overload is chosen by the type of the screen's field, so one text value in the table can
// serve a string or a number.
void Atribui(std::string& campo, const std::string& valor) { campo = valor; }
// For an int field the text "1" becomes the number 1, so the table must hold a valid integer
// there.
void Atribui(int& campo, const std::string& valor) { campo = static_cast<int>(StrToInt(valor)); }
}  // namespace menu_detalhe

// Built on the first call and never changed afterwards, so pointers to its entries stay valid; the
// click handlers from MontaMenu keep such pointers.
const std::vector<TItemMenu>& ItensMenu() {
  static const std::vector<TItemMenu> itens = Monta();
  return itens;
}

// Checks the fields of every entry that opens this class before storing anything, so a misspelt
// field name stops the registration with a logic_error instead of surfacing at a click. A class
// that no entry mentions is stored without a check, and registering a class again replaces the
// earlier screen.
void LigaTela(const std::string& classe, TTelaMenu tela) {
  for (const TItemMenu& i : ItensMenu())
    if (i.tela == classe)
      for (const TCampoTela& c : i.campos)
        if (!tela.ConheceCampo(c.nome))
          throw std::logic_error("A tela " + classe + " não declara o campo " + c.nome + " de " + i.nome);
  Telas()[classe] = std::move(tela);
}

// Menu items keep their handlers after this, but DespachaTela no longer finds a screen and returns
// without opening one.
void DesligaTelas() { Telas().clear(); }

bool TelaLigada(const std::string& classe) { return Telas().count(classe) > 0; }

// DM must exist by the time an entry is clicked. A refused right ends the call before the screen
// is looked up.
void DespachaTela(const TItemMenu& item) {
  if (!item.semChecagem && !DM->UsuPode(item.chave)) return;
  // Uses find because operator[] would add an empty screen under an unknown name, and TelaLigada
  // would then report it as registered.
  auto t = Telas().find(item.tela);
  if (t == Telas().end()) return;
  // The callback leaves the choice about the connection with the entry, so the same screen class
  // may be opened by entries that differ in mantemConexao.
  t->second.Abre(item.campos, [&item] {
    if (!item.mantemConexao) DM->FechaDB();
  });
}

// Needs the screens registered beforehand, and runs before BindToolbar, which looks for the
// finished items.
void MontaMenu(TFMain& f) {
  // The entry at each level that new entries go under; the menu bar at level 0.
  std::vector<TMenuItem*> pais{&f.memMain.Items};
  for (const TItemMenu& e : ItensMenu()) {
    auto* m = f.Adopt(std::make_unique<TMenuItem>(&f));
    // TFMain::Item searches by this name, so it has to match the names used in BindToolbar and
    // FormShow.
    m->Name = e.nome;
    m->Caption = e.caption;
    m->Tag = e.tag;
    m->Visible = e.visivel;
    m->Enabled = e.habilitado;
    m->ShortCut = e.atalho;
    // Here pais[nivel] is the parent, one place further on than in CatalogoInicial because the
    // menu bar takes slot 0. After a level 3 entry the list has five items; a level 1 entry cuts
    // it to two, goes under pais[1] and becomes pais[2]. A skipped level would leave a null parent
    // in the gap.
    pais.resize(size_t(e.nivel) + 1);
    pais[size_t(e.nivel)]->Add(m);
    pais.push_back(m);
    const TItemMenu* item = &e;
    switch (e.acao) {
      case TAcaoMenu::Tela:
        // Tested once, while the menu is built: a screen registered later does not enable its
        // item.
        if (TelaLigada(e.tela)) m->OnClick = [item](TObject*) { DespachaTela(*item); };
        else m->Enabled = false;   // its screen joins the program later
        break;
      case TAcaoMenu::Vazio:
        m->OnClick = [](TObject*) {};
        break;
      case TAcaoMenu::Encerra:
        // Closing the window, rather than ending the program directly, lets FormClose release the
        // data module.
        m->OnClick = [&f](TObject*) { f.Close(); };
        break;
      case TAcaoMenu::Submenu:
      case TAcaoMenu::Nada:
      case TAcaoMenu::Separador:
        break;
    }
  }
}
