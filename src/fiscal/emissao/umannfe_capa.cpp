// The header tab of the NF-e issue screen: a new note's defaults, the natures, the recipient and
// its checks against the nature, the loading and the save of the cdnot000 row.
#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/dvs.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/libfuncs.h"
#include "core/pessoa/codigopessoa.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/documento.h"
#include "fiscal/emissao/umannfe.h"
#include "platform/fiscal/validador.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

using namespace udm;

namespace {

const char* const kMascaraCPF = "###\\.###\\.###\\-###;0; ";
const char* const kMascaraCNPJ = "##\\.###\\.###\\/####\\-##;0; ";

void Seleciona(TComboBox& cmb, int chave) {
  for (int i = 0; i < cmb.Items.Count(); ++i)
    if (ChaveInt(cmb, i) == chave) {
      cmb.SetItemIndex(i);
      return;
    }
  cmb.SetItemIndex(cmb.Items.Count() ? 0 : -1);
}

// A field the recipient's register fills: the register's columns are wider than the note's
// (street 100, number 15, district 80 against 50, 10 and 30), and the note keeps their first
// characters; the edit, as wide as its column, shows those, so what the clerk sees is what is
// saved. The e-mail is never cut: the note's column is as wide as the register's (100), since
// the first letters of an address are another address or none.
void PreencheDoCadastro(TCustomEdit& e, std::string_view texto) {
  e.SetText(e.MaxLength > 0 ? TrimRight(Copy(texto, 1, e.MaxLength)) : std::string(texto));
}

}  // namespace

void TFManNfe::LigaCapa() {
  cmbE_S.OnExit = Method(this, &TFManNfe::cmbE_SExit);
  cmbNat.OnExit = Method(this, &TFManNfe::cmbNatExit);
  cmbNotFrt.OnExit = Method(this, &TFManNfe::cmbNatExit);
  cmbCliEst.OnClick = Method(this, &TFManNfe::cmbCliEstClick);
  cmbFil.OnClick = Method(this, &TFManNfe::cmbFilClick);
  edtCliCod.OnKeyPress = Method(this, &TFManNfe::edtCliCodKeyPress);
  edtCliCod.OnKeyDown = Method(this, &TFManNfe::edtCliCodKeyDown);
  edtCliCod.OnExit = Method(this, &TFManNfe::edtCliCodExit);
  edtCliCpf.OnEnter = Method(this, &TFManNfe::edtCliCpfEnter);
  edtCliCpf.OnChange = Method(this, &TFManNfe::edtCliCpfChange);
  edtCliCpf.OnExit = Method(this, &TFManNfe::edtCliCpfExit);
  for (TNumEdit* e : {&edtVco, &edtBas, &edtICM, &edtBasST, &edtICMST, &edtIPI, &edtFrt, &edtOut, &edtDes, &edtTot,
                      &edtPis, &edtCof})
    e->OnExit = Method(this, &TFManNfe::edtVcoExit);
  grbTot.OnExit = Method(this, &TFManNfe::edtVcoExit);
  for (TWinControl* c : std::initializer_list<TWinControl*>{
           &edtCliNom, &edtCliCpf, &edtCliIns, &edtCliInsMun, &edtCliEnd, &edtCliEndNum, &edtCliBai, &cmbCliEst,
           &cmbCliCid, &edtCliCep, &edtCliEma, &cmbFil, &cmbNat, &cmbE_S, &cmbNotFrt, &memObs})
    c->OnKeyDown = Method(this, &TFManNfe::CapaEscKeyDown);
  cmdCapOK.OnClick = Method(this, &TFManNfe::cmdCapOKClick);
}

int TFManNfe::FilialCapa() const {
  int f = ChaveInt(cmbFil, cmbFil.ItemIndex());
  return f ? f : fil;
}

void TFManNfe::CapaEscKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    AbreModo("");
  }
}

void TFManNfe::CapaPadrao() {
  int filLista = ChaveInt(cmbFilNfe, cmbFilNfe.ItemIndex());
  Seleciona(cmbFil, filLista ? filLista : fil);
  cmbFil.SetEnabled(DM->UsuPode("TRCFIL") != 0);
  cmbE_S.SetItemIndex(1);
  cmbE_S.SetEnabled(true);
  CarregaNaturezas("S");
  CarregaNatureza();

  edtCliCod.SetEnabled(true);
  grbDst.SetEnabled(true);
  edtCliCod.SetValue(0);
  destinatario_ = 0;
  for (TCustomEdit* e : std::initializer_list<TCustomEdit*>{&edtCliNom, &edtCliIns, &edtCliInsMun, &edtCliEnd,
                                                             &edtCliEndNum, &edtCliBai, &edtCliEma, &edtNotNum})
    e->SetText("");
  edtCliCpf.SetEditMask(kMascaraCPF);
  edtCliCpf.SetText("");
  edtCliCep.SetText("");
  CPE = 0;
  dPes = 0;
  IsContrib = "N";
  memObs.SetText("");
  cmbNotFrt.SetItemIndex(3);
  edtNotDat.SetDate(0);
  edtDat.SetDate(Date());
  for (TNumEdit* e : {&edtVco, &edtBas, &edtICM, &edtBasST, &edtICMST, &edtIPI, &edtFrt, &edtOut, &edtDes, &edtTot,
                      &edtPis, &edtCof})
    e->SetValue(0);

  DestinoPadrao();
}

// A new note starts in the state of the branch that issues it (São Paulo when its city is
// unknown), in the installation's city (NFe.ini [Emissao] CidadePadrao) when that state has it.
void TFManNfe::DestinoPadrao() {
  std::string uf = Trim(DM->PegaDadosEmi(FilialCapa()).mun.est);
  if (uf.empty()) uf = "SP";
  cmbCliEst.SetItemIndex(cmbCliEst.Items.IndexOf(uf));
  DM->PegaMunEst(uf, cmbCliCid);
  cmbCliCid.SetItemIndex(DM->AchaCmb(ConfigNFe("Emissao", "CidadePadrao"), cmbCliCid.Items));
}

void TFManNfe::CarregaNaturezas(const std::string& letra) {
  if (!cmbE_S.Enabled()) return;
  ListaNaturezas(letra);
}

void TFManNfe::ListaNaturezas(const std::string& letra) {
  std::string sql = "select TipCod,TipDsc from tbtip013 where TipTnf=" + QuotedStr(letra);
  // the natures a branch that is no industry may take: the note's branch's, whichever the current one
  if (DM->PegaDadosEmi(FilialCapa()).ind == "N")
    sql += " and (   TipCFn=" + QuotedStr("S") + " or TipCFn=" + QuotedStr("A") + ")";
  sql += " order by TipTNf desc,TipCod";
  cmbNat.Clear();
  if (DM->FazGeral(sql, 'A'))
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next())
      AdicionaItem(cmbNat, Txt(DM->qrGeral, "TipDsc"), Int(DM->qrGeral, "TipCod"), "");
  cmbNat.SetItemIndex(cmbNat.Items.Count() ? 0 : -1);
}

void TFManNfe::cmbE_SExit(TObject*) {
  if (!cmbE_S.Enabled()) return;
  CarregaNaturezas(cmbE_S.Text().substr(0, 1));
}

void TFManNfe::CarregaNatureza() {
  // Loaded for the state "SP" and no person kind; the generation loads it again with the
  // recipient's state.
  fNatOp = DM->LoadNatOp(FilialCapa(), ChaveInt(cmbNat, cmbNat.ItemIndex()), 0, "SP");
  IsEst = fNatOp.idDest == "2" ? "E" : fNatOp.idDest == "3" ? "F" : "I";
  pessoa.PFC = fNatOp.Pes == "F" ? "F" : "C";
}

void TFManNfe::cmbNatExit(TObject*) {
  if (!cmbE_S.Enabled()) return;
  CarregaNatureza();
}

void TFManNfe::cmbCliEstClick(TObject*) { DM->PegaMunEst(cmbCliEst.Text(), cmbCliCid); }

void TFManNfe::cmbFilClick(TObject*) {
  // What the header shows by its branch follows the branch chosen: the natures that branch may
  // take (the chosen one kept when it is among them) with its regime, and a new note's recipient
  // not chosen yet starts in that branch's state and the installation's city.
  const int natureza = ChaveInt(cmbNat, cmbNat.ItemIndex());
  ListaNaturezas(cmbE_S.Text().substr(0, 1));
  Seleciona(cmbNat, natureza);
  CarregaNatureza();
  if (labIde.Caption == "INC" && destinatario_ == 0) DestinoPadrao();
}

// A letter, or a digit once the box holds more than four characters, opens the person search with
// what the box holds and the key: a name, or a code or CPF/CNPJ typed on (the keys typed after it
// go on into the search). The person chosen there is the code; a search left without a choice
// leaves the box as it was. Up to five digits are typed into the box as the code.
void TFManNfe::edtCliCodKeyPress(TObject*, TChar& Key) {
  if (pessoa.PFC.empty()) pessoa.PFC = "C";
  PesquisaPelaCaixa(pessoa, edtCliCod, Key, TAbrePesquisa::Documento);
}

void TFManNfe::edtCliCodKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    CapaEscKeyDown(Sender, Key, Shift);
  } else if (Key == VK_RETURN) {
    // A code refused keeps the focus (and so the key goes no further).
    if (!ConfereDestinatario()) Key = 0;
  }
}

// Leaving the code by Tab or a click loads the recipient as Enter does; a code refused stays
// typed, selected, with the focus. Leaving the header (Esc) loads nothing.
void TFManNfe::edtCliCodExit(TObject*) {
  const int cod = CodigoDigitado(edtCliCod.Text());
  if (cod == 0 || cod == destinatario_ || pgNfe.ActivePage() != &tsCapa || !edtCliCod.Enabled()) return;
  ConfereDestinatario();
}

bool TFManNfe::ConfereDestinatario() {
  const int cod = CodigoDigitado(edtCliCod.Text());
  if (ValidaDestinatario(cod)) return true;
  // A code no person has ("0" too) is said as typed; one refused by the nature was said by its
  // check; an empty box says nothing.
  if (pessoa.cod != cod || (cod == 0 && !Trim(edtCliCod.Text()).empty()))
    return RecusaCodigo(edtCliCod, pessoa.PFC == "F" ? "Fornecedor não conhecido" : "Cliente não cadastrado");
  edtCliCod.SelectAll();
  if (edtCliCod.CanFocus()) edtCliCod.SetFocus();
  return false;
}

bool TFManNfe::ValidaDestinatario(int codigo) {
  if (pessoa.PFC.empty()) pessoa.PFC = "C";
  if (codigo <= 0 || pessoa.buscaCod(codigo) != 0) {
    pessoa.Limpa();   // the lookup leaves the code it did not find
    return false;
  }
  if (IsEst == "I" || IsEst == "E") {
    TCli emi = DM->PegaDadosEmi(FilialCapa());
    bool mesmo = Trim(pessoa.est) == Trim(emi.mun.est);
    if ((IsEst == "I" && !mesmo) || (IsEst == "E" && mesmo)) {
      ShowMessage("Este destinatário é incompatível com a Natureza da operação : Destino");
      return false;
    }
  }
  if (fNatOp.CFn == "N" && pessoa.cnt == "N") {
    ShowMessage("Este destinatário é incompatível com a Natureza da operação : Contribuinte/Consumidor Final");
    return false;
  }
  // Only a recipient taken is the note's person: one refused by the nature leaves the one shown.
  CPE = pessoa.codPes;
  PreencheDoCadastro(edtCliNom, pessoa.nom);
  std::string doc = SoNumeros(pessoa.cpfj);
  edtCliCpf.SetEditMask(doc.size() > 11 ? kMascaraCNPJ : kMascaraCPF);
  edtCliCpf.SetText(doc);
  PreencheDoCadastro(edtCliIns, pessoa.pes == 0 ? "" : pessoa.doc);
  PreencheDoCadastro(edtCliInsMun, pessoa.insmun);
  PreencheDoCadastro(edtCliEnd, pessoa.ender);
  PreencheDoCadastro(edtCliEndNum, pessoa.endnum);
  PreencheDoCadastro(edtCliBai, pessoa.bairro);
  // The register's CEP goes into the box only as the save takes it: the box holds 8 digits and
  // would keep the first ones of a longer number, another postal code.
  std::string cep;
  const std::string recusaCep = ConfereCEP(pessoa.cep, cep);
  edtCliCep.SetText(cep);
  PreencheDoCadastro(edtCliEma, pessoa.email);
  cmbCliEst.SetItemIndex(cmbCliEst.Items.IndexOf(Trim(pessoa.est)));
  DM->PegaMunEst(Trim(pessoa.est), cmbCliCid);
  std::string ibge = Trim(pessoa.cidIBGE);
  cmbCliCid.SetItemIndex(SoDigitos(ibge) ? DM->AchaCmbGen(cmbCliCid, ibge, "N") : -1);
  IsContrib = pessoa.cnt == "S" ? "S" : "N";
  // The note keeps the recipient's person kind: the item taxes depend on it.
  dPes = pessoa.pes;
  destinatario_ = codigo;
  if (!recusaCep.empty())
    ShowMessage("CEP do cadastro não aceito: " + recusaCep + " (" + pessoa.cep + "); informe o CEP do destinatário !!!");
  return true;
}

void TFManNfe::edtCliCpfEnter(TObject*) {
  if (edtCliCod.Value() == 0 && edtCliCod.CanFocus()) edtCliCod.SetFocus();
}

void TFManNfe::edtCliCpfChange(TObject*) {
  std::string mascara = Trim(edtCliCpf.Text()).size() > 11 ? kMascaraCNPJ : kMascaraCPF;
  if (edtCliCpf.EditMask() != mascara) edtCliCpf.SetEditMask(mascara);
}

void TFManNfe::edtCliCpfExit(TObject*) {
  std::string doc = SoNumeros(edtCliCpf.Text());
  if (doc.empty()) return;
  if (doc.size() <= 11) {
    if (!ValidaCPF(doc)) ShowMessage("CPF Inválido");
  } else if (!ValidaCNPJ(doc)) {
    ShowMessage("CGC Inválido");
  }
}

void TFManNfe::edtVcoExit(TObject*) {
  edtTot.SetValue(edtVco.Value() + edtIPI.Value() + edtICMST.Value() + edtFrt.Value() + edtOut.Value() -
                  edtDes.Value());
}

void TFManNfe::CarregaCapa() {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  CapaPadrao();
  AbreCap(Int(cdsNot, "NotFil"), Int(cdsNot, "NotOrd"));
  if (!TemLinha(cdsCap)) return;
  TDataSet& c = cdsCap;
  cmbE_S.SetItemIndex(Txt(c, "NotE_S") == "E" ? 0 : 1);
  Seleciona(cmbFil, Int(c, "NotFil"));   // before the natures, which are the note's branch's
  CarregaNaturezas(cmbE_S.Text().substr(0, 1));
  cmbE_S.SetEnabled(false);
  fNatOp = DM->LoadNatOp(Int(c, "NotFil"), Int(c, "NotNat"), Int(c, "NotTipPes"), Txt(c, "NotEst"));
  cmbFil.SetEnabled(Int(c, "NotNum") == 0 && DM->UsuPode("TRCFIL"));
  IsContrib = Txt(c, "NotCnt");
  IsEst = Txt(c, "NotOpr");
  pessoa.PFC = Txt(c, "NotPes") == "F" ? "F" : "C";
  Seleciona(cmbNat, Int(c, "NotNat"));
  Seleciona(cmbFil, Int(c, "NotFil"));
  pgNfe.SetActivePage(&tsCapa);
  dPes = Int(c, "NotTipPes");

  labIde.Caption = FormatFloat("000000", Int(c, "NotOrd"));
  edtCliCod.SetValue(Int(c, "NotCod"));
  destinatario_ = Int(c, "NotCod");
  edtCliNom.SetText(Txt(c, "NotRaz"));
  CPE = Int(c, "NotCpe");
  std::string doc = Trim(Txt(c, "NotCGC"));
  edtCliCpf.SetEditMask(doc.size() > 11 ? kMascaraCNPJ : kMascaraCPF);
  edtCliCpf.SetText(doc);
  edtCliIns.SetText(Txt(c, "NotIns"));
  edtCliInsMun.SetText(Txt(c, "NotInsMun"));
  edtCliEnd.SetText(Txt(c, "NotEnd"));
  edtCliEndNum.SetText(Txt(c, "NotEndNum"));
  edtCliBai.SetText(Txt(c, "NotBai"));
  cmbCliEst.SetItemIndex(cmbCliEst.Items.IndexOf(Trim(Txt(c, "NotEst"))));
  DM->PegaMunEst(Trim(Txt(c, "NotEst")), cmbCliCid);
  std::string ibge = Trim(Txt(c, "NotMunIBGE"));
  cmbCliCid.SetItemIndex(SoDigitos(ibge) ? DM->AchaCmbGen(cmbCliCid, ibge, "N") : -1);
  edtCliCep.SetText(Trim(Txt(c, "NotCep")));
  edtCliEma.SetText(Txt(c, "NotEma"));
  memObs.SetText(Txt(c, "NotObs"));
  edtNotNum.SetText(Txt(c, "NotNum"));
  edtNotDat.SetDate(Dat(c, "NotDtEmi"));
  edtDat.SetDate(Dat(c, "NotDat"));
  cmbNotFrt.SetItemIndex(cmbNotFrt.Items.Count() - 1);
  const std::pair<TNumEdit*, const char*> totais[] = {
      {&edtVco, "NotVco"},   {&edtBas, "NotBas"}, {&edtICM, "NotIcm"}, {&edtBasST, "NotBasST"},
      {&edtICMST, "NotIcmST"}, {&edtIPI, "NotIpi"}, {&edtFrt, "NotFrt"}, {&edtOut, "NotOut"},
      {&edtDes, "NotDsc"},   {&edtTot, "NotTot"}, {&edtPis, "NotPisTot"}, {&edtCof, "NotCofTot"}};
  for (auto [e, campo] : totais) e->SetValue(Flt(c, campo));
  if (Txt(c, "NotSta") != "D") {
    edtCliCod.SetEnabled(false);
    edtCliNom.SetEnabled(false);
    grbDst.SetEnabled(false);
  }
}

void TFManNfe::cmdCapOKClick(TObject*) {
  if (oque != "INC" && (!TemLinha(cdsCap) || Txt(cdsCap, "NotSta") != "D")) {
    AbreModo("");
    return;
  }
  // The e-mail is asked where the note is mailed, not here: a recipient registered without one
  // (a supplier taken in from its NF-e, a consumer's note without its buyer) is a note all the same.
  // A nature chosen without leaving its selector is loaded now.
  if (oque == "INC" && fNatOp.cod != ChaveInt(cmbNat, cmbNat.ItemIndex())) CarregaNatureza();
  // A CEP is its 8 digits: one typed short (the mask's last three places are optional) would go
  // into the NF-e as another postal code. A note may go without one, as before.
  std::string cep;
  if (std::string erro = ConfereCEP(edtCliCep.Text(), cep); !erro.empty()) {
    ShowMessage("CEP não aceito: " + erro + " !!!");
    if (edtCliCep.CanFocus()) edtCliCep.SetFocus();
    return;
  }
  const int filial = FilialCapa();
  TMunic mun = DM->PegaDadosMunNome(cmbCliEst.Text(), cmbCliCid.Text());
  std::string sql = oque == "INC" ? "insert into cdnot000 set " : "update cdnot000 set ";
  // The note's recipient is the one taken, whose data the header shows (the box may hold, for a
  // moment, a number no code reaches).
  sql += " NotCod=" + FormatFloat("######0", destinatario_) + ",NotCPe=" + FormatFloat("######0", CPE) +
         ",NotNat=" + std::to_string(ChaveInt(cmbNat, cmbNat.ItemIndex())) + ",NotFil=" + std::to_string(filial) +
         ",NotCfn=" + QuotedStr(fNatOp.CFn) + ",NotCnt=" + QuotedStr(IsContrib) + ",NotTipPes=" + std::to_string(dPes) +
         ",NotRaz=" + QuotedStr(edtCliNom.Text()) + ",NotOpr=" + QuotedStr(IsEst) +
         ",NotCGC=" + QuotedStr(SoNumeros(edtCliCpf.Text())) + ",NotIns=" + QuotedStr(edtCliIns.Text()) +
         ",NotInsMun=" + QuotedStr(edtCliInsMun.Text()) + ",NotEnd=" + QuotedStr(edtCliEnd.Text()) +
         ",NotEndNum=" + QuotedStr(edtCliEndNum.Text()) + ",NotBai=" + QuotedStr(edtCliBai.Text()) +
         ",NotMunIBGE=" + (mun.codIBGE.empty() ? std::string("0") : QuotedStr(mun.codIBGE)) +
         ",NotCep=" + QuotedStr(cep) +
         ",NotEma=" + QuotedStr(Trim(edtCliEma.Text())) + ",NotE_S=" + QuotedStr(cmbE_S.Text().substr(0, 1)) +
         ",NotPes=" + QuotedStr(fNatOp.Pes) + ",NotObs=" + QuotedStr(memObs.Text()) +
         // the branch's environment from the first moment: the list tells a test note at once
         ",NotAmb=" + std::to_string(emissao::Ambiente(DM->PegaDadosEmi(filial).amb));
  if (oque == "INC") {
    sql += ",NotAlqICM=" + NumSQL(FormatFloat("#########0.000", DM->PegaDadosEmi(filial).alqICM)) +
           ",NotUsuInc=" + QuotedStr(DM->Usuario.cod) + ",NotDat=" + QuotedStr(FormatDateTime("yyyy-mm-dd", Date()));
  } else {
    sql += " where NotOrd=" + std::to_string(std::stoi(labIde.Caption));
  }
  const bool nova = oque == "INC";
  TVigiaFalha vigia(*DM);
  bool ok = false;
  if (nova) {
    ok = DM->FazGeral(sql, 'E');
  } else {
    // The header changes only while the note is still typed, as it was loaded.
    std::string msg =
        ComNotaAberta(Int(cdsCap, "NotFil"), Int(cdsCap, "NotOrd"), [&] { return DM->FazGeral(sql, 'E'); }, "D");
    ok = msg.empty();
    if (!ok) ShowMessage(msg);
  }
  if (nova && !ok) {
    // Nothing was written: the header stays as typed, to be saved again.
    ShowMessage(vigia.Mensagem("Operação não efetuada, tente novamente..."));
    return;
  }
  int64_t ord = nova ? int64_t(DM->dbQUIREL.LastInsertId()) : 0;
  CarregaDestinatarios();
  // The new note becomes the listed and selected one, ready for its items: a list filtered on
  // another branch shows the new note's branch instead, so that no action of the list falls on
  // a note of the branch it showed before.
  if (ord) {
    const int listada = ChaveInt(cmbFilNfe, cmbFilNfe.ItemIndex());
    if (listada != 0 && listada != filial)
      for (int i = 0; i < cmbFilNfe.Items.Count(); ++i)
        if (ChaveInt(cmbFilNfe, i) == filial) cmbFilNfe.SetItemIndex(i);
    cmbSit.SetItemIndex(0);
  }
  AbreModo("");
  if (ord && cdsNot.Locate("NotOrd", {Variant(ord)})) cdsNotAfterScroll();
}
