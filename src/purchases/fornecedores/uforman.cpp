// The supplier register.
#include "purchases/fornecedores/uforman.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/ucidade.h"
#include "core/dm/uobj.h"
#include "core/funcs/dvs.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "platform/fiscal/leiaute_sped.h"
#include "platform/fiscal/validador.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "purchases/fornecedores/fornecedores.h"
#include "purchases/fornecedores/uesttrcind.h"
#include "uforman.form.h"

using namespace udm;

TfForMan* fForMan = nullptr;

namespace {

// The CPF mask has a twelfth position so that typing goes on into a CNPJ.
const char* const kMascaraCPF = "###\\.###\\.###\\-###;0; ";
const char* const kMascaraCNPJ = "##\\.###\\.###\\/####\\-##;0; ";

int Chave(const TComboBox& c) {
  const int i = c.ItemIndex();
  if (i < 0) return 0;
  auto g = c.Items.Object<TGener>(i);
  return g ? g->ipar() : i;
}

void PoeChave(TComboBox& c, int chave) { c.SetItemIndex(DM->AchaCmbGen(c, std::to_string(chave), "N")); }

}  // namespace

TfForMan::TfForMan(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uforman, formfiles::uforman_file,
               {{"cdsFor", cdsFor}, {"cdsPag", cdsPag}, {"cdsTrc", cdsTrc}});
  Fornec = std::make_unique<TPessoa>();
  Fornec->PFC = "F";

  pgc.OnChange = Method(this, &TfForMan::pgcChange);
  edtNom.OnExit = Method(this, &TfForMan::edtNomExit);
  edtCpf.OnChange = Method(this, &TfForMan::edtCpfChange);
  edtCpf.OnExit = Method(this, &TfForMan::edtCpfExit);
  cmbEst.OnChange = Method(this, &TfForMan::cmbEstChange);
  cmbEst.OnSelect = cmbEst.OnChange;
  cmdOK.OnClick = Method(this, &TfForMan::cmdOKCadClick);
  dbgPag.OnKeyDown = Method(this, &TfForMan::dbgPagKeyDown);
  cdsPag.Provider = &DM->qrForMovPag;
  dbgTrc.OnKeyDown = Method(this, &TfForMan::dbgTrcKeyDown);
  cdsTrc.Provider = &DM->qrForTrc;
  cdsTrc.AddCalculatedField("PreTot", TFieldType::Currency);
  cdsTrc.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("PreTot").SetAsCurrency(Currency(Flt(d, "PreCst")) * Flt(d, "PreQtd"));
  };
  cmdImp.OnClick = Method(this, &TfForMan::cmdImpClick);

  // The kinds of person, the list and its first supplier.
  DM->FazDMConsult("select * from tbtip021 order by TipCod");
  DM->FillCmb(cmbPes, DM->qrDMConsult, "TipDsc", "", "TipCod", "N");
  cdsFor.Provider = &DM->qrFor;
  cdsFor.AfterScroll = [this](TDataSet&) {
    if (oque != 0) return;
    LoadFor();
    if (pgc.ActivePage() == &tabPag) AbrePagar();
    if (pgc.ActivePage() == &tabTrc) AbreTrocas();
  };
  cdsFor.Open();
  Habilita(false);
  LoadFor();

  OnShow = Method(this, &TfForMan::FormShow);
  OnKeyDown = Method(this, &TfForMan::FormKeyDown);
  OnKeyPress = Method(this, &TfForMan::FormKeyPress);
}

TfForMan::~TfForMan() {
  cdsFor.Close();
  cdsPag.Close();
  cdsTrc.Close();
}

void TfForMan::FormShow(TObject*) {
  const int pes = Chave(cmbPes);
  DM->FazDMConsult("select * from tbtip021 order by TipCod");
  DM->FillCmb(cmbPes, DM->qrDMConsult, "TipDsc", "", "TipCod", "N");
  PoeChave(cmbPes, pes);
  FazOque(0);
}

void TfForMan::Habilita(bool sim) {
  for (TControl* c : std::initializer_list<TControl*>{&edtFan, &edtNom, &edtCpf, &cmbPes, &ckbCnt, &edtEnd, &edtNum,
                                                      &edtBai, &cmbEst, &cmbCid, &edtCep, &edtEma, &edtVenEma,
                                                      &edtVen, &edtCon, &edtIns, &edtMun, &edtSuf})
    c->SetEnabled(sim);
  cmdOK.SetVisible(sim);
}

void TfForMan::FazOque(int oq) {
  if (oq == 2 && pgc.ActivePage() != &tabCad) return;
  oque = oq;
  if (oq == 0) {
    pgc.SetActivePage(&tabCad);
    Habilita(false);
    LoadFor();
    if (Visible() && pgc.CanFocus()) pgc.SetFocus();
    return;
  }
  Habilita(true);
  if (oq == 1) {
    ZeraFor();
    edtCpf.SetFocus();
  } else {
    edtFan.SetFocus();
  }
}

void TfForMan::PoeCidade(const std::string& est, const std::string& cidIBGE) {
  cidade_.Mostra(cmbEst, cmbCid, est, cidIBGE);
}

void TfForMan::LoadFor() {
  TPessoa& f = *Fornec;
  if (TemLinha(cdsFor)) f.buscaCod(Int(cdsFor, "ForCod"));
  else f.Limpa();
  edtCod.SetText(std::to_string(f.cod));
  edtFan.SetText(f.fan);
  edtNom.SetText(f.nom);
  mudandoMascara_ = true;
  edtCpf.SetEditMask(SoNumeros(f.cpfj).size() > 11 ? kMascaraCNPJ : kMascaraCPF);
  edtCpf.SetText(SoNumeros(f.cpfj));
  mudandoMascara_ = false;
  PoeChave(cmbPes, f.pes);
  ckbCnt.SetChecked(f.cnt == "S");
  edtEnd.SetText(f.ender);
  edtNum.SetText(f.endnum);
  edtBai.SetText(f.bairro);
  PoeCidade(f.est.empty() ? "SP" : f.est, f.cidIBGE);
  edtCep.SetText(f.cep);
  edtEma.SetText(f.email);
  edtVenEma.SetText(f.venema);
  edtVen.SetText(f.vend);
  edtCon.SetText(f.con);
  edtIns.SetText(f.doc);
  edtMun.SetText(f.insmun);
  edtSuf.SetText(f.suframa);
  bool trocas = false;
  if (f.cod > 0) {
    DM->FazConsult("select PreQtd from cdpre00t where PreFor=" + std::to_string(f.cod));
    trocas = TemLinha(DM->qrConsult);
  }
  imgTrc.SetVisible(trocas);
}

void TfForMan::ZeraFor() {
  TPessoa& f = *Fornec;
  f.Limpa();
  f.atvfor = "S";
  edtCod.SetText("0");
  for (TEdit* e : {&edtFan, &edtNom, &edtEnd, &edtNum, &edtEma, &edtVenEma, &edtVen, &edtCon, &edtIns, &edtMun,
                   &edtSuf})
    e->SetText("");
  mudandoMascara_ = true;
  edtCpf.SetEditMask(kMascaraCPF);
  edtCpf.SetText("");
  mudandoMascara_ = false;
  edtBai.SetText("CENTRO");
  // The installation's home town is the current branch's city (and its state; São Paulo for a
  // branch without one).
  const TCli loja = DM->PegaDadosEmi(DM->mLoja);
  PoeCidade(loja.mun.est.empty() ? "SP" : loja.mun.est, loja.mun.codIBGE);
  edtCep.SetText(SoNumeros(loja.cep));
  PoeChave(cmbPes, 1);
  ckbCnt.SetChecked(true);
  imgTrc.SetVisible(false);
}

void TfForMan::GravaFor() {
  // The registration goes into the month's SPED file, which refuses one it cannot carry: it is
  // refused here, where it can be corrected.
  if (const std::string erro = sped::ConfereInscricaoEstadual(Trim(edtIns.Text())); !erro.empty()) {
    ShowMessage(erro);
    edtIns.SetFocus();
    edtIns.SelectAll();
    return;
  }
  // A CEP is its 8 digits: one typed short (the mask's last three places are optional) would be
  // kept as another postal code.
  if (std::string cep, erro = ConfereCEP(edtCep.Text(), cep); !erro.empty()) {
    ShowMessage("CEP não aceito: " + erro + " !!!");
    edtCep.SetFocus();
    return;
  }
  TPessoa& f = *Fornec;
  const bool novo = oque == 1;
  f.fan = Trim(edtFan.Text());
  f.nom = Trim(edtNom.Text());
  f.cpfj = SoNumeros(edtCpf.Text());
  f.pes = Chave(cmbPes);
  f.cnt = ckbCnt.Checked() ? "S" : "N";
  f.ender = Trim(edtEnd.Text());
  f.endnum = SoNumeros(edtNum.Text());
  f.bairro = Trim(edtBai.Text());
  f.est = cmbEst.ItemIndex() >= 0 ? cmbEst.Items[cmbEst.ItemIndex()] : "SP";
  // A municipality the list could not show keeps its stored code.
  f.cidIBGE = cidade_.Codigo(cmbCid, f.est);
  f.cep = SoNumeros(edtCep.Text());
  f.email = Trim(edtEma.Text());
  f.venema = Trim(edtVenEma.Text());
  f.vend = Trim(edtVen.Text());
  f.con = Trim(edtCon.Text());
  f.doc = Trim(edtIns.Text());
  f.insmun = Trim(edtMun.Text());
  f.suframa = Trim(edtSuf.Text());
  // Person and supplier rows go together; on a refusal the screen keeps what was typed.
  if (std::string erro = GravaFornecedor(*DM, f); !erro.empty()) {
    MessageDlg(erro, TMsgDlgType::mtError, mbOK);
    return;
  }
  const int cod = f.cod;
  const std::string fan = f.fan;
  oque = 0;   // the list's moves below must not reload the fields yet
  cdsFor.Close();
  cdsFor.Open();
  if (!cdsFor.Locate("ForCod", {Variant(cod)})) cdsFor.Locate("ForFan", {Variant(fan)}, {false, true});
  imgTrc.SetVisible(false);
  if (novo) pgc.SetActivePage(&tabCad);
  FazOque(0);
}

void TfForMan::cmdOKCadClick(TObject*) {
  if (oque != 1 && oque != 2) return;
  GravaFor();
}

void TfForMan::edtCpfChange(TObject*) {
  if (mudandoMascara_) return;
  const char* mascara = SoNumeros(edtCpf.Text()).size() > 11 ? kMascaraCNPJ : kMascaraCPF;
  if (edtCpf.EditMask() == mascara) return;
  mudandoMascara_ = true;
  edtCpf.SetEditMask(mascara);
  mudandoMascara_ = false;
  // Typing goes on right after the last digit.
  const std::string t = edtCpf.EditText();
  const size_t ult = t.find_last_of("0123456789");
  edtCpf.SetSelStart(ult == std::string::npos ? 0 : int(ult) + 1);
}

void TfForMan::edtCpfExit(TObject*) {
  if (oque != 1 && oque != 2) return;
  const std::string d = SoNumeros(edtCpf.Text());
  if (d.empty()) return;
  // A number is a CPF of 11 digits or a CNPJ of 14: the digits of a CPF followed by a twelfth
  // are neither, whatever the first eleven say.
  if (d.size() <= 12 && (d.size() != 11 || !ValidaCPF(d))) {
    ShowMessage("CPF Inválido");
    edtCpf.SetFocus();
    return;
  }
  if (d.size() > 12 && (d.size() != 14 || !ValidaCNPJ(d))) {
    ShowMessage("CGC Inválido");
    edtCpf.SetFocus();
    return;
  }
  // Only a warning: the save goes on.
  if (FornecedorComCPFJ(*DM, d, oque == 2 ? Fornec->cod : 0)) ShowMessage("Fornecedor já cadastrado !!!");
}

void TfForMan::edtNomExit(TObject*) {
  if (oque != 1 && oque != 2) return;
  const std::string nom = Trim(edtNom.Text());
  if (!nom.empty() && Fornec->ValidaNomeJaExiste(nom) == 1)
    ShowMessage("Existe cadastro com mesmo nome empresarial!");
}

void TfForMan::cmbEstChange(TObject*) {
  if (cmbEst.ItemIndex() >= 0) PoeCidade(cmbEst.Items[cmbEst.ItemIndex()], "");
}

void TfForMan::pgcChange(TObject*) {
  if (pgc.ActivePage() == &tabCad) {
    FazOque(0);
    return;
  }
  // Leaving the register while editing discards the edits.
  if (oque != 0) {
    oque = 0;
    Habilita(false);
    LoadFor();
  }
  if (pgc.ActivePage() == &tabPag) {
    AbrePagar();
    dbgPag.SetFocus();
  } else if (pgc.ActivePage() == &tabTrc) {
    AbreTrocas();
    dbgTrc.SetFocus();
  }
}

void TfForMan::AbrePagar() {
  cdsPag.Close();
  cdsPag.ParamByName("cod").SetAsInteger(Fornec->cod);
  cdsPag.Open();
}

void TfForMan::AbreTrocas() {
  cdsTrc.Close();
  cdsTrc.ParamByName("for").SetAsInteger(Fornec->cod);
  cdsTrc.Open();
}

void TfForMan::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  // The grids' own keys.
  if (ActiveControl() == &dbgPag || ActiveControl() == &dbgTrc) return;
  if (oque != 0) {
    if (Key == VK_ESCAPE) {
      Key = 0;
      FazOque(0);
    }
    return;
  }
  const bool cadastro = pgc.ActivePage() == &tabCad;
  switch (Key) {
    case VK_ESCAPE: Close(); break;
    case VK_INSERT:
      if (!cadastro) return;
      FazOque(1);
      break;
    case VK_SPACE:
      if (!cadastro || !TemLinha(cdsFor)) return;
      FazOque(2);
      break;
    case VK_HOME: cdsFor.First(); break;
    case VK_END: cdsFor.Last(); break;
    case VK_PRIOR: cdsFor.Prior(); break;
    case VK_NEXT: cdsFor.Next(); break;
    default: return;
  }
  Key = 0;
}

void TfForMan::FormKeyPress(TObject*, TChar& Key) {
  if (oque != 0 || pgc.ActivePage() != &tabCad) return;
  const bool letra = (Key >= 'a' && Key <= 'z') || (Key >= 'A' && Key <= 'Z') || Key >= 0xC0;
  if (!letra && !(Key >= '1' && Key <= '9')) return;
  const TChar c = Key;
  Key = 0;
  TPessoa busca;
  busca.PFC = "F";
  if (busca.pesquisa(c) <= 0) return;
  // The supplier chosen, never the first whose trade name begins like its own (two suppliers
  // may share one, and Space would change the other): one registered on another workstation
  // since the list was read is found once it is read again.
  if (cdsFor.Locate("ForCod", {Variant(busca.cod)})) return;
  cdsFor.Refresh();
  if (!cdsFor.Locate("ForCod", {Variant(busca.cod)})) LoadFor();
}

void TfForMan::dbgPagKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  FazOque(0);
}

void TfForMan::dbgTrcKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE: FazOque(0); break;
    case VK_INSERT:
      if (DM->UsuPode("FORTRCINC") == 1) AbreTroca(true);
      break;
    case VK_SPACE:
      if (DM->UsuPode("FORTRCALT") == 1 && TemLinha(cdsTrc)) AbreTroca(false);
      break;
    default: return;
  }
  Key = 0;
}

void TfForMan::AbreTroca(bool novo) {
  {
    TInstancia<TfEstTrcInd> dlg(fEstTrcInd);
    dlg->oque = novo ? 1 : 2;
    dlg->frn = Fornec->cod;
    if (!novo) {
      dlg->fil = Int(cdsTrc, "PreFil");
      dlg->ide = Int(cdsTrc, "PreIde");
      dlg->codint = Int(cdsTrc, "PreCod");
      dlg->cst = Flt(cdsTrc, "PreCst");
      dlg->edtQtd.SetValue(Flt(cdsTrc, "PreQtd"));
    }
    dlg->ShowModal();
  }
  // What was written shows at once, the alteration's new quantity too.
  const int ide = TemLinha(cdsTrc) ? Int(cdsTrc, "PreIde") : 0;
  AbreTrocas();
  if (ide > 0) cdsTrc.Locate("PreIde", {Variant(ide)});
  imgTrc.SetVisible(TemLinha(cdsTrc));
  if (dbgTrc.CanFocus()) dbgTrc.SetFocus();
}

void TfForMan::cmdImpClick(TObject*) {
  if (DM->UsuPode("RELTRC") == 1 && !FileExists("PelPrd.dat")) ShowMessage("Relatório não disponível !!!");
}
