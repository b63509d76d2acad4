/*
 * Lets the user pick a day and a branch, lists the till shifts with their totals, and from there
 * opens the statements, the coupons of one shift and the re-allocation of a coupon's payment
 * forms. Carrega fills cdsCai, whose current row decides which shift a statement or the drill-down
 * covers. The drill-down reloads payments and items through MoveCupom as its coupon cursor moves.
 * The re-allocation runs in nested modal forms, and each opener sets the key or limit fields
 * before ShowModal because the opened form's FormShow reads them. New payments stay in the
 * database as pending rows with this workstation's mark until ConfirmaRealocacao activates them or
 * closing discards them.
 */
#include "finance/caixa/ufeccai.h"

#include "core/dm/trava.h"
#include "core/dm/uobj.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/forms/filiais.h"
#include "core/main/umain.h"
#include "finance/comum/filiais.h"
#include "finance/comum/telas.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "faltfrmpag.form.h"
#include "fdetcai.form.h"
#include "ffeccai.form.h"
#include "frecpag.form.h"

TFFecCai* FFecCai = nullptr;
// This pointer and FAltFrmPag are set only while their modal form runs; the opener deletes the
// form afterwards and resets the pointer to null.
TfDetCai* fDetCai = nullptr;
TFAltFrmPag* FAltFrmPag = nullptr;
TFRecPag* FRecPag = nullptr;

namespace {

std::string Moeda(Currency c) { return FormatCurr("##,###,##0.00", c); }

}  // namespace

// ---- the day's shifts

TFFecCai::TFFecCai(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ffeccai, formfiles::ffeccai_file,
               {{"cdsCai", cdsCai}, {"fdbSan", cdsSan}, {"fdbCaiDat", cdsDat}});
  cmbDat.OnSelect = Method(this, &TFFecCai::cmbDatSelect);
  cmbDat.OnKeyDown = Method(this, &TFFecCai::ComboKeyDown);
  cmbFil.OnSelect = Method(this, &TFFecCai::cmbFilSelect);
  cmbFil.OnKeyDown = Method(this, &TFFecCai::ComboKeyDown);
  dbgCai.OnKeyDown = Method(this, &TFFecCai::dbgCaiKeyDown);
  // CupTot is not a column of the query: it is worked out for each row as CupToV + CupToR, added
  // as Currency so that cents are not summed in floating point. The field has to exist before
  // Carrega opens cdsCai.
  cdsCai.AddCalculatedField("CupTot", TFieldType::Float);
  cdsCai.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("CupTot").SetAsFloat((Currency(udm::Flt(d, "CupToV")) + Currency(udm::Flt(d, "CupToR"))).ToDouble());
  };
  cmdDemFat.OnClick = Method(this, &TFFecCai::cmdDemFatClick);
  cmdResFat.OnClick = Method(this, &TFFecCai::cmdResFatClick);
  cmdEspFat.OnClick = Method(this, &TFFecCai::cmdEspFatClick);
  cmdDetOpe.OnClick = Method(this, &TFFecCai::cmdDetOpeClick);
  cmdFecCai.OnClick = Method(this, &TFFecCai::cmdFecCaiClick);
  OnShow = Method(this, &TFFecCai::FormShow);
}

// Puts the screen back to "no day chosen": the grid and the button panel stay hidden until Carrega
// has loaded a day.
void TFFecCai::FormShow(TObject*) {
  cmbDat.Clear();
  // The rows are read from the shared qrGeral, so nothing inside this loop may run another
  // FazGeral.
  if (DM->FazGeral("select distinct CupDat from cdcup000 order by CupDat desc", 'A'))
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next()) {
      TDateTime d = udm::Dat(DM->qrGeral, "CupDat");
      // The item text is the only place the date is kept. Dia cuts it back out by position, so the
      // text must go on starting with dd-mm-yyyy.
      if (d != 0) cmbDat.Items.Add(FormatDateTime("dd-mm-yyyy - ddd", d));
    }
  cmbDat.SetText("Escolha uma Data");
  dbgCai.SetVisible(false);
  panBut.SetVisible(false);
  ListaFiliais(*DM, cmbFil, "TODOS");
  cmdResFat.Caption = "Resumo Empresa";
  // The caption is more than a label: cmdResFatClick reads it to choose between the branch and the
  // company statement.
  if (!LimitaFilial(cmbFil)) cmdResFat.Caption = "Resumo da Filial";
  cmbDat.SetFocus();
}

// Rebuilds the date from fixed positions of the chosen item: "05-03-2024 - ..." gives "05" at 0,
// "03" at 3 and "2024" at 6, hence "05/03/2024". The date settings must therefore read day first
// with a slash. Gives 0 when no item is chosen or the text does not parse, and callers take 0 as
// "no day".
TDateTime TFFecCai::Dia() const {
  int i = cmbDat.ItemIndex();
  if (i < 0) return 0;
  TDateTime d = 0;
  const std::string& t = cmbDat.Items[i];
  return TryStrToDate(t.substr(0, 2) + "/" + t.substr(3, 2) + "/" + t.substr(6, 4), d) ? d : 0;
}

int TFFecCai::Filial() const { return FilialDoItem(cmbFil); }

void TFFecCai::cmbDatSelect(TObject*) { Carrega(); }

void TFFecCai::cmbFilSelect(TObject*) {
  // Sets the button's mode along with the branch, so the summary opened next covers the same
  // branch as the list.
  cmdResFat.Caption = Filial() > 0 ? "Resumo da Filial" : "Resumo da Empresa";
  Carrega();
}

void TFFecCai::ComboKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TFFecCai::dbgCaiKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  cmbDat.SetFocus();
}

// Mode 1: the shifts of the day, with the branch restriction.
void TFFecCai::Carrega() {
  TDateTime d = Dia();
  // Without a day the list already on screen is left as it is, for instance when a branch is
  // picked first.
  if (d == 0) return;
  oque = 1;
  std::string dia = QuotedStr(FormatDateTime("yyyymmdd", d));
  TSQLQuery& q = DM->qrFecCaiCai;
  q.Close();
  q.SQL[2] = " where c.CupDat>=" + dia;
  q.SQL[3] = "    and c.CupDat<=" + dia;
  // An empty line, not a removed one, stands for all branches; removing it would shift the lines
  // after it.
  q.SQL[4] = Filial() > 0 ? "    and c.CupFil=" + std::to_string(Filial()) : "";
  cdsCai.Close();
  // Rows must come from the provider query set below, so no command text of the dataset's own is
  // left.
  cdsCai.CommandText.clear();
  cdsCai.Provider = &q;
  cdsCai.Open();
  Currency v, r;
  for (cdsCai.First(); !cdsCai.Eof(); cdsCai.Next()) {
    v += Currency(udm::Flt(cdsCai, "CupToV"));
    r += Currency(udm::Flt(cdsCai, "CupToR"));
  }
  // Summing left the cursor past the last row. It goes back to the first because the statement and
  // the drill-down act on the current row.
  cdsCai.First();
  lblTotV.Caption = Moeda(v);
  lblTotR.Caption = Moeda(r);
  lblTotF.Caption = Moeda(v + r);
  dbgCai.SetVisible(true);
  panBut.SetVisible(true);
}

void TFFecCai::cmdDemFatClick(TObject*) {
  if (!DM->UsuPode("DEMFAT")) return;
  Demonstrativo(2);
}

void TFFecCai::cmdResFatClick(TObject*) {
  if (!DM->UsuPode("DEMFAT")) return;
  // Only the exact text "Resumo da Filial" gives mode 3; both company captions, "Resumo Empresa"
  // and "Resumo da Empresa", fall to mode 4. Changing the branch caption means changing this test
  // and both places that set it.
  Demonstrativo(cmdResFat.Caption == "Resumo da Filial" ? 3 : 4);
}

// Gathers the filter, computes the figures, builds the template variables and shows the report.
// Mode 2 needs a current shift row; modes 3 and 4 go by day and branch, so they run on an empty
// list too, provided a day has been loaded.
void TFFecCai::Demonstrativo(int modo) {
  if (!cdsCai.Active() || (modo == 2 && cdsCai.IsEmpty())) return;
  oque = modo;
  TFiltroCaixa f;
  f.modo = modo;
  f.dia = Dia();
  if (modo == 2) {
    // Terminal, opening stamp and branch together identify the shift of the current row.
    f.pdv = udm::Int(cdsCai, "CupPdv");
    f.dha = udm::Txt(cdsCai, "CupDHA");
    f.fil = udm::Int(cdsCai, "CupFil");
  } else {
    // Branch 0 means every branch, which is what mode 4 asks for.
    f.fil = modo == 3 ? Filial() : 0;
  }
  // A shift belongs to one branch: its sums and attendances are taken within it.
  std::vector<TSomaPag> somas = LeSomas(*DM, f);
  TDemonstrativo d = CalculaDemonstrativo(somas, ContaAtendimentos(*DM, f));
  // FMain can be null, and then the version is printed empty.
  const std::string versao = FMain ? FMain->stMain.Panels[1].Text : "";
  // The heading names whose figures these are: the shift's branch, the chosen branch, or every
  // branch for the company; never the clerk's own branch over another's.
  TVariaveis v = {{"NomCli", NomeDasFiliais(f.fil)},
                  {"NomUsu", DM->Usuario.nom},
                  {"memVrs", "Sistema QUIREL V." + versao}};
  const std::string data = FormatDateTime("dd/mm/yyyy", f.dia);
  if (modo == 2) {
    v.push_back({"NomRel", "Demonstrativo Individual de Faturamento"});
    v.push_back({"NomOpe", "PDV : " + std::to_string(f.pdv) + " " + "Data : " + data + " " + "Operador : " +
                               udm::Txt(cdsCai, "UsuNom")});
    v.push_back({"IniFim", "Inicio : " + udm::Txt(cdsCai, "CupIni") + " " + "Final  : " + udm::Txt(cdsCai, "CupFim")});
  } else {
    v.push_back({"NomRel", modo == 3 ? "Demonstrativo de Faturamento da Filial" : "Demonstrativo Geral de Faturamento"});
    v.push_back({"NomOpe", modo == 3 ? "Filial : " + cmbFil.Text() : " "});
    v.push_back({"IniFim", "Operações do dia " + cmbDat.Text()});
  }
  // The withdrawals of the shift; the branch and company statements get the same fields without
  // rows, so the template reads them in every mode.
  AbreSql(cdsSan, "select c.CupDat,p.PagNom,p.PagTot,c.CupVen,c.CupHor,u.UsuNom from cdcup00p p "
               "join cdcup000 c on (c.CupPdv=p.PagPdv and c.CupDHA=p.PagDHA and c.CupTrn=p.PagTrn) "
               "left outer join cdusu000 u on (u.UsuCod=c.CupVen) where p.PagPdv=" + std::to_string(f.pdv) +
                   " and p.PagDHA=" + QuotedStr(f.dha) + " and p.PagFil=" + std::to_string(f.fil) +
                   " and p.PagEsp='SAN'" + (modo == 2 ? "" : " and 1=0") + " order by c.CupHor");
  // The figures follow the headings in one list, complete before it is stored and handed to the
  // report.
  for (auto& p : VariaveisDemonstrativo(d)) v.push_back(p);
  UltimasVariaveis = v;
  MostraRelatorio("DemFat", &cdsSan, v);
  if (dbgCai.CanFocus()) dbgCai.SetFocus();
}

void TFFecCai::cmdEspFatClick(TObject*) {
  if (!DM->UsuPode("ESPFAT") || Dia() == 0) return;
  // The daily totals of the chosen day's month up to that day, with the branch restriction.
  TDateTime d = Dia();
  int a, m, dd;
  DecodeDate(d, a, m, dd);
  TSQLQuery& q = DM->qrFecCaiDat;
  q.Close();
  q.SQL[7] = Filial() > 0 ? "    and c.CupFil=" + std::to_string(Filial()) : "    ";
  // For 15-03-2024 the range runs from 01-03-2024 to 15-03-2024, both taken from the chosen day.
  q.ParamByName("dti").SetAsDate(EncodeDate(a, m, 1));
  q.ParamByName("dtf").SetAsDate(d);
  cdsDat.Close();
  cdsDat.Provider = &q;
  cdsDat.Open();
  // The heading names the days listed, from the first of the month, and the branch summed (every
  // branch's name for "TODOS").
  UltimasVariaveis = {{"NomCli", NomeDasFiliais(Filial())},
                      {"NomUsu", DM->Usuario.nom},
                      {"NomRel", "Espelho Diário de Faturamento"},
                      {"IniFim", "Operações do dia " + FormatDateTime("dd-mm-yyyy", EncodeDate(a, m, 1)) + " ao dia " +
                                     FormatDateTime("dd-mm-yyyy", d) +
                                     (Filial() > 0 ? " - Filial : " + cmbFil.Text() : std::string())}};
  MostraRelatorio("EspFat", &cdsDat, UltimasVariaveis);
  if (dbgCai.CanFocus()) dbgCai.SetFocus();
}

void TFFecCai::cmdDetOpeClick(TObject*) {
  if (!DM->UsuPode("DETOPECAI") || !cdsCai.Active() || cdsCai.IsEmpty()) return;
  auto* det = new TfDetCai(this);
  // The shift's key must be in place before ShowModal, since TfDetCai::FormShow builds its query
  // from pdv and DHA.
  det->fil = udm::Int(cdsCai, "CupFil");
  det->pdv = udm::Int(cdsCai, "CupPdv");
  det->DHA = udm::Txt(cdsCai, "CupDHA");
  // The first ten characters of the item are the date without the weekday.
  det->lblDat.Caption = "Data : " + cmbDat.Text().substr(0, 10);
  det->lblOpe.Caption = "Operador : " + udm::Txt(cdsCai, "UsuNom");
  det->lblIni.Caption = "Início : " + udm::Txt(cdsCai, "CupIni");
  det->lblFim.Caption = "Fim : " + udm::Txt(cdsCai, "CupFim");
  fDetCai = det;
  det->ShowModal();
  delete det;
  fDetCai = nullptr;
}

void TFFecCai::cmdFecCaiClick(TObject*) {
  if (dbgCai.CanFocus()) dbgCai.SetFocus();
}

// ---- drill-down

TfDetCai::TfDetCai(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fdetcai, formfiles::fdetcai_file,
               {{"cdsCup", cdsCup}, {"cdsPag", cdsPag}, {"cdsIte", cdsIte}});
  // Returned coupons, items and cancelled payments in red.
  dbgCup.OnDrawColumnCell = [this](TObject*, const TRect& r, int col, TColumn* c, unsigned st) {
    if (!(udm::Txt(cdsCup, "CupDev") == "S")) return;
    dbgCup.Canvas.Font.Color = clRed;   // drawn again: the grid has already drawn the cell
    dbgCup.DefaultDrawColumnCell(r, col, c, st);
  };
  // This link keeps the payments and items panes on the current coupon; no other code refreshes
  // them while the user scrolls.
  cdsCup.AfterScroll = [this](TDataSet&) { MoveCupom(); };
  dbgPag.OnDrawColumnCell = [this](TObject*, const TRect& r, int col, TColumn* c, unsigned st) {
    if (!(udm::Txt(cdsPag, "PagSta") == "C")) return;
    dbgPag.Canvas.Font.Color = clRed;   // drawn again: the grid has already drawn the cell
    dbgPag.DefaultDrawColumnCell(r, col, c, st);
  };
  mnuAltFrm.OnClick = Method(this, &TfDetCai::mnuAltFrmClick);
  dbgIte.OnDrawColumnCell = [this](TObject*, const TRect& r, int col, TColumn* c, unsigned st) {
    if (!(udm::Txt(cdsIte, "CupDev") == "S")) return;
    dbgIte.Canvas.Font.Color = clRed;   // drawn again: the grid has already drawn the cell
    dbgIte.DefaultDrawColumnCell(r, col, c, st);
  };
  cdsIte.AfterScroll = [this](TDataSet& d) { panMotIte.Caption = udm::Txt(d, "MotDsc"); };
  OnShow = Method(this, &TfDetCai::FormShow);
  OnKeyDown = Method(this, &TfDetCai::FormKeyDown);
}

void TfDetCai::FormShow(TObject*) {
  TSQLQuery& q = DM->qrDetCai;
  q.Close();
  q.SQL[3] = "where c.CupPdv=" + std::to_string(pdv);
  q.SQL[4] = "   and c.CupDHA=" + QuotedStr(DHA);
  cdsCup.Close();
  cdsCup.Provider = &q;
  cdsCup.Open();
  // Called directly as well, so that a shift without coupons still gets cleared panes and a
  // disabled menu.
  MoveCupom();
  dbgCup.SetFocus();
}

// Reloads all that depends on the current coupon. With no coupon, transaction "0" keeps both
// statements valid SQL and the type is empty, which hides the items grid and disables the menu.
void TfDetCai::MoveCupom() {
  bool tem = cdsCup.Active() && !cdsCup.IsEmpty();
  std::string trn = tem ? udm::Txt(cdsCup, "CupTrn") : "0";
  std::string tip = tem ? udm::Txt(cdsCup, "CupTip") : "";
  panMot.Caption = tem ? udm::Txt(cdsCup, "MotDsc") : "";
  // Kept in a member so that mnuAltFrmClick can reopen the same payments after a re-allocation.
  linPag = "select p.PagSeq,p.PagEsp,p.PagVal,p.PagDtv,p.PagDev,p.PagDoc,p.PagSta,p.PagUsuCnc,p.PagDatCnc,p.PagCli,"
           "t.TipDsc,p.PagNom as CliNom from cdcup00p p left outer join tbtip000 t on (t.TipCod=p.PagEsp) "
           "where p.PagPdv=" + std::to_string(pdv) + " and p.PagDHA=" + QuotedStr(DHA) + " and p.PagTrn=" + trn +
           " order by p.PagSeq";
  AbreSql(cdsPag, linPag);
  // The column shows PagNom, which for coupons of type "S" is headed as a reason and otherwise as
  // the customer's name.
  dbgPag.Columns[3].Title.Caption = tip == "S" ? "Motivo" : "Nome do Cliente";
  // A first filter on the loaded row only; RecusaRealocacao gives the final answer on the click.
  mnuAltFrm.Enabled = tem && udm::Txt(cdsCup, "CupDev") == "N";
  AbreSql(cdsIte, "select d.CupSeq,d.CupQtd,d.CupUnd,d.CupVnd,d.CupTot,d.CupDes,d.CupInt,d.CupCod,d.CupDev,d.CupEmb,"
               "p.PreDsc,m.MotDsc from cdcup00d d join cdpre000 p on (p.PreCod=d.CupInt) "
               "left outer join cdmot000 m on (m.MotCod=d.CupMot) where d.CupPdv=" + std::to_string(pdv) +
                   " and d.CupDHA=" + QuotedStr(DHA) + " and d.CupTrn=" + trn + " order by d.CupSeq");
  dbgIte.SetVisible(tip == "V");
  panMotIte.Caption = cdsIte.IsEmpty() ? "" : udm::Txt(cdsIte, "MotDsc");
}

void TfDetCai::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfDetCai::mnuAltFrmClick(TObject*) {
  if (!mnuAltFrm.Enabled || !cdsCup.Active() || cdsCup.IsEmpty()) return;
  std::string recusa = RecusaRealocacao(*DM, {fil, pdv, DHA, udm::Int(cdsCup, "CupTrn")});
  if (!recusa.empty()) {
    ShowMessage(recusa);
    return;
  }
  auto* alt = new TFAltFrmPag(this);
  // The four key fields form Chave(), used by every database call of the dialog, and TOT is the
  // sum the new payments must reach exactly.
  alt->FIL = fil;
  alt->PDV = pdv;
  alt->DHA = DHA;
  alt->TRN = udm::Int(cdsCup, "CupTrn");
  alt->TOT = Currency(udm::Flt(cdsCup, "CupTot"));
  FAltFrmPag = alt;
  alt->ShowModal();
  delete alt;
  FAltFrmPag = nullptr;
  // Reread after a cancel as well as after a confirmation, since the active payments may have
  // changed while the dialog was open.
  AbreSql(cdsPag, linPag);
}

// ---- re-allocation

TFAltFrmPag::TFAltFrmPag(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::faltfrmpag, formfiles::faltfrmpag_file, {{"cdsAnt", cdsAnt}, {"cdsNov", cdsNov}});
  dbgNov.OnKeyDown = Method(this, &TFAltFrmPag::dbgNovKeyDown);
  btnOK.OnClick = Method(this, &TFAltFrmPag::btnOKClick);
  OnShow = Method(this, &TFAltFrmPag::FormShow);
  OnClose = Method(this, &TFAltFrmPag::FormClose);
}

void TFAltFrmPag::FormShow(TObject*) {
  TOTRef = Currency();
  // The mark comes first: Rele filters the pending rows by it, and each later insert, total and
  // discard uses the same value.
  marca_ = MarcaEstacao(*DM);
  AbreSql(cdsAnt, "select p.PagSeq,p.PagEsp,t.TipDsc,p.PagVal from cdcup00p p left outer join tbtip000 t on "
               "(t.TipCod=p.PagEsp) where p.PagPdv=" + std::to_string(PDV) + " and p.PagDHA=" + QuotedStr(DHA) +
                   " and p.PagTrn=" + std::to_string(TRN) + " and p.PagFil=" + std::to_string(FIL) +
                   " and p.PagSta='A' order by p.PagSeq");
  mostradas_.clear();
  // This snapshot of the active rows is what ConfirmaRealocacao compares with the table, so it is
  // taken from the very rows displayed and is not refreshed while the dialog is open.
  for (cdsAnt.First(); !cdsAnt.Eof(); cdsAnt.Next()) mostradas_.push_back(udm::Int(cdsAnt, "PagSeq"));
  cdsAnt.First();
  // Abandoned rows are cleared before Rele lists the pending ones.
  LimpaPendentes(*DM, Chave());
  Rele();
  dbgNov.SetFocus();
}

// A re-allocation left unconfirmed leaves none of its rows behind.
void TFAltFrmPag::FormClose(TObject*, TCloseAction&) {
  // Every way out except mrOk discards. After mrOk the rows have already become active and there
  // is nothing pending to remove.
  if (ModalResult() != mrOk) DescartaPendentes(*DM, Chave(), marca_);
}

// Rereads the pending rows and their total from the table instead of adding in memory, so the
// list, TOTRef and the labels reflect what was really stored, even after a failed insert.
void TFAltFrmPag::Rele() {
  AbreSql(cdsNov, "select p.PagSeq,p.PagEsp,t.TipDsc,p.PagVal from cdcup00p p left outer join tbtip000 t on "
               "(t.TipCod=p.PagEsp) where p.PagPdv=" + std::to_string(PDV) + " and p.PagDHA=" + QuotedStr(DHA) +
                   " and p.PagTrn=" + std::to_string(TRN) + " and p.PagFil=" + std::to_string(FIL) +
                   " and p.PagSta='X' and p.PagDoc=" + QuotedStr(marca_) + " order by p.PagSeq");
  TOTRef = TotalPendente(*DM, Chave(), marca_);
  lblTot.Caption = "Total R$ " + FormatCurr("###,###,##0.00", TOT);
  lblTotRef.Caption = "Total Realocado R$ " + FormatCurr("###,###,##0.00", TOTRef);
}

void TFAltFrmPag::dbgNovKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (Key != VK_INSERT) return;
  Key = 0;
  // Insert is refused once the pending rows reach the coupon's total. With TOT 100.00 and TOTRef
  // 60.00 it goes on, and the dialog below gets a limit of 40.00.
  if (TOT <= TOTRef) {
    ShowMessage("Limite de pagamento já foi alcançado !!!");
    return;
  }
  if (!FRecPag) FRecPag = new TFRecPag(this);
  FRecPag->TOT = TOT - TOTRef;
  if (FRecPag->ShowModal() != mrOk) return;
  if (!IncluiPendente(*DM, Chave(), marca_, FRecPag->Especie(), Currency(FRecPag->edtVal.Value())))
    ShowMessage("Não foi possível incluir a forma de pagamento !!!");
  Rele();
}

void TFAltFrmPag::btnOKClick(TObject*) {
  // An early test against the total last read by Rele; ConfirmaRealocacao checks the sum again
  // under its locks.
  if (TOTRef != TOT) {
    ShowMessage("Total realocado deve ser igual ao total do cupom !!!");
    return;
  }
  std::string erro = ConfirmaRealocacao(*DM, Chave(), mostradas_, marca_, DM->Usuario.cod);
  // An ordinary refusal leaves the dialog open with its pending rows, so the user can try again. A
  // change made at another station closes it with mrCancel, and FormClose then discards the rows.
  if (!erro.empty()) {
    ShowMessage(erro);
    // The coupon changed under the screen: what it shows can no longer be confirmed.
    if (MudouEmOutraEstacao(erro)) SetModalResult(mrCancel);
    return;
  }
  SetModalResult(mrOk);
}

// ---- payment-form dialog

TFRecPag::TFRecPag(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::frecpag, formfiles::frecpag_file);
  edtVal.OnExit = Method(this, &TFRecPag::edtValExit);
  btnOK.OnClick = Method(this, &TFRecPag::btnOKClick);
  OnShow = Method(this, &TFRecPag::FormShow);
  OnKeyDown = Method(this, &TFRecPag::FormKeyDown);
}

void TFRecPag::FormShow(TObject*) {
  // Proposes the whole open amount, so paying the rest with a single form needs no typing.
  edtLim.SetText(FormatCurr("###,###,##0.00", TOT));
  edtVal.SetValue(TOT.ToDouble());
  cmbMod.Clear();
  if (DM->FazGeral("select * from tbtip000 where TipTip=" + QuotedStr("P") + " order by TipCod", 'A'))
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next()) {
      std::string cod = udm::Txt(DM->qrGeral, "TipCod");
      if (FormaNaoRealocavel(cod)) continue;   // account and card payments are not offered
      int i = cmbMod.Items.Add(udm::Txt(DM->qrGeral, "TipDsc"));
      // The kind's code travels with its item as a TGener, read back by Especie; the visible text
      // is only the description.
      cmbMod.Items.SetObject(i, std::make_shared<TGener>(0, cod));
    }
  int din = -1;
  // Cash is preselected by its description, ignoring case and outer blanks. Without it the first
  // kind is taken, and with an empty list the index stays -1, which makes Especie return "" and
  // the OK button refuse.
  for (int i = 0; i < cmbMod.Items.Count(); ++i)
    if (SameText(Trim(cmbMod.Items[i]), "Dinheiro")) din = i;
  cmbMod.SetItemIndex(din >= 0 ? din : (cmbMod.Items.Count() ? 0 : -1));
  edtVal.SetFocus();
}

std::string TFRecPag::Especie() const {
  int i = cmbMod.ItemIndex();
  return i < 0 ? "" : cmbMod.Items.Object<TGener>(i)->spar();
}

void TFRecPag::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFRecPag::edtValExit(TObject*) {
  // When the dialog is already closing, for example after Escape set mrCancel, leaving the field
  // must not raise the message or pull the focus back.
  if (ModalResult() != mrNone) return;
  if (Currency(edtVal.Value()) > TOT) {
    ShowMessage("Valor do Recebimento não pode ultrapassar o limite para recebimento ( R$ " +
                FormatCurr("###,###,##0.00", TOT) + " )");
    // An amount over the limit is replaced by the limit: 50.00 typed against 40.00 becomes 40.00.
    edtVal.SetValue(TOT.ToDouble());
    edtVal.SetFocus();
  }
}

void TFRecPag::btnOKClick(TObject*) {
  Currency v = Currency(edtVal.Value());
  // Checked again at the button, whether or not the field was left: the amount must be above zero
  // and at most TOT, and a kind must be chosen. With TOT 40.00, 40.00 passes while 0.00 and 40.01
  // only send the focus back.
  if (v <= Currency() || v > TOT || Especie().empty()) {
    edtVal.SetFocus();
    return;
  }
  SetModalResult(mrOk);
}
