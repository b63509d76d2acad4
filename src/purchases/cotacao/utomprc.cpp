// Price quotations: manager, header dialog and line dialog.
#include "purchases/cotacao/utomprc.h"

#include <memory>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/ui/dialogs.h"
#include "purchases/cotacao/cotacao.h"
#include "purchases/entrada/ucampos.h"
#include "products/busca/upreman.h"

using namespace udm;

TFTomPrc* FTomPrc = nullptr;
TFTomPrcCab* FTomPrcCab = nullptr;
TFCotDet* FCotDet = nullptr;

namespace {

void Esc(TcsEZForm& f, WORD& Key) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  f.SetModalResult(mrCancel);
}

}  // namespace

// ---------------------------------------------------------------- header dialog

TFTomPrcCab::TFTomPrcCab(TComponent* owner) : TcsEZForm(owner) {
  Name = "FTomPrcCab";
  Caption = "Tomada de Preços";
  Position = poScreenCenter;
  Width = 480;
  Height = 270;
  KeyPreview = true;
  labNum.SetParent(this);
  labNum.SetBounds(10, 8, 200, 16);
  labNum.Font.Style = fsBold;
  Campo(this, labDti, this, "Data", edtDti, 10, 30, 100);
  Campo(this, labDsc, this, "Descrição", edtDsc, 120, 30, 340);
  edtDsc.CharCase = ecUpperCase;
  edtDsc.MaxLength = 40;
  Campo(this, labQtd, this, "Mostrar Quantidade", cmbQtd, 10, 74, 130);
  cmbQtd.Style = csDropDownList;
  cmbQtd.Items.Add("SIM");
  cmbQtd.Items.Add("NAO");
  Campo(this, labObs, this, "Observações", edtOb1, 10, 118, 450);
  edtOb2.SetParent(this);
  edtOb2.SetBounds(10, 158, 450, 21);
  labDti.Parent()->Name = "panDti";
  labDsc.Parent()->Name = "panDsc";
  labQtd.Parent()->Name = "panQtd";
  labObs.Parent()->Name = "panObs";
  for (TEdit* e : {&edtOb1, &edtOb2}) {
    e->CharCase = ecUpperCase;
    e->MaxLength = 50;
  }
  for (TWinControl* c : std::initializer_list<TWinControl*>{&edtDti, &edtDsc, &cmbQtd, &edtOb1, &edtOb2, &cmdOK})
    c->TabStop = true;
  cmdOK.SetParent(this);
  cmdOK.Caption = "OK";
  cmdOK.SetBounds(370, 195, 90, 28);
  cmdOK.OnClick = Method(this, &TFTomPrcCab::cmdOKClick);
  OnShow = Method(this, &TFTomPrcCab::FormShow);
  OnKeyDown = Method(this, &TFTomPrcCab::FormKeyDown);
}

void TFTomPrcCab::FormShow(TObject*) {
  if (oque == "A") {
    labNum.Caption = FormatFloat("000000", orc);
    if (edtDsc.CanFocus()) edtDsc.SetFocus();
  } else {
    labNum.Caption = "INCLUSÃO";
    edtDti.SetDate(Date());
    edtDsc.SetText("");
    edtOb1.SetText("");
    edtOb2.SetText("");
    cmbQtd.SetItemIndex(1);
    if (edtDti.CanFocus()) edtDti.SetFocus();
  }
}

void TFTomPrcCab::FormKeyDown(TObject*, WORD& Key, TShiftState) { Esc(*this, Key); }

void TFTomPrcCab::cmdOKClick(TObject*) {
  TCabCotacao c;
  c.num = oque == "I" ? 0 : orc;
  c.dsc = edtDsc.Text();
  c.dti = edtDti.ValidDate() ? edtDti.Date() : Date();
  c.mostraQtd = cmbQtd.ItemIndex() == 0;
  c.obs1 = edtOb1.Text();
  c.obs2 = edtOb2.Text();
  std::string erro = GravaCotacao(c);
  if (!erro.empty()) {
    ShowMessage(erro);   // the dialog stays open with what was typed
    return;
  }
  orc = c.num;
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------- line dialog

TFCotDet::TFCotDet(TComponent* owner) : TcsEZForm(owner) {
  Name = "FCotDet";
  Caption = "Ítem da Cotação";
  Position = poScreenCenter;
  Width = 470;
  Height = 250;
  KeyPreview = true;
  grbCot.SetParent(this);
  grbCot.Caption = "Cotação";
  grbCot.SetBounds(10, 6, 440, 46);
  labCot.SetParent(&grbCot);
  labCot.SetBounds(10, 20, 60, 16);
  labCot.Font.Style = fsBold;
  labCotDsc.SetParent(&grbCot);
  labCotDsc.SetBounds(80, 20, 350, 16);
  grbPrd.SetParent(this);
  grbPrd.Caption = "Produto";
  grbPrd.SetBounds(10, 58, 440, 50);
  edtCba.SetParent(&grbPrd);
  edtCba.SetBounds(10, 20, 120, 21);
  edtCba.SetDecimals(0);
  edtCba.SetShowSeparator(false);
  edtCba.MaxLength = 14;
  edtCba.TabStop = true;
  edtCba.OnKeyPress = Method(this, &TFCotDet::edtCbaKeyPress);
  edtCba.OnKeyDown = Method(this, &TFCotDet::EditKeyDown);
  edtDsc.SetParent(&grbPrd);
  edtDsc.SetBounds(140, 20, 290, 21);
  edtDsc.ReadOnly = true;
  edtDsc.MaxLength = 30;
  grbQtd.SetParent(this);
  grbQtd.Caption = "Quantidade";
  grbQtd.SetBounds(10, 114, 200, 50);
  edtQtd.SetParent(&grbQtd);
  edtQtd.SetBounds(10, 20, 110, 21);
  edtQtd.TabStop = true;
  edtQtd.OnKeyDown = Method(this, &TFCotDet::EditKeyDown);
  labUnd.SetParent(&grbQtd);
  labUnd.SetBounds(130, 24, 60, 13);
  cmdOK.SetParent(this);
  cmdOK.Caption = "OK";
  cmdOK.SetBounds(360, 130, 90, 28);
  cmdOK.TabStop = true;
  cmdOK.OnClick = Method(this, &TFCotDet::cmdOKClick);
  OnShow = Method(this, &TFCotDet::FormShow);
  OnKeyDown = [this](TObject*, WORD& Key, TShiftState) { Esc(*this, Key); };
  // The Enter that looked the product up does not also move the focus on.
  OnKeyPress = [this](TObject*, TChar& Key) {
    if (Key == 13 && FEngoleEnter) Key = 0;
    FEngoleEnter = false;
  };
}

void TFCotDet::LeQuantidade() {
  double q = 0;
  oque = QuantidadeCotada(cot, cod, q) ? "A" : "I";
  edtQtd.SetValue(q);
}

void TFCotDet::FormShow(TObject*) {
  labCot.Caption = std::to_string(cot);
  DM->FazConsult("select CotDsc from cdcot000 where CotNum=" + std::to_string(cot));
  labCotDsc.Caption = Txt(DM->qrConsult, "CotDsc");
  if (cod != 0) {
    DM->FazConsult("select PreCba,PreDsc,PreUnd from cdpre000 where PreCod=" + std::to_string(cod));
    edtCba.SetValue(static_cast<double>(Int64(DM->qrConsult, "PreCba")));
    edtDsc.SetText(Txt(DM->qrConsult, "PreDsc"));
    labUnd.Caption = Txt(DM->qrConsult, "PreUnd");
    LeQuantidade();
    if (edtQtd.CanFocus()) edtQtd.SetFocus();
  } else if (edtCba.CanFocus()) {
    edtCba.SetFocus();
  }
}

void TFCotDet::edtCbaKeyPress(TObject*, TChar& Key) {
  const bool letra = (Key >= 'A' && Key <= 'Z') || (Key >= 'a' && Key <= 'z');
  if (!letra) return;
  const TChar c = Key;
  Key = 0;
  TProdutoEscolhido p = EscolheProduto(c);
  edtCba.SetValue(static_cast<double>(p.cba));
  if (edtCba.CanFocus()) edtCba.SetFocus();
}

void TFCotDet::Busca() {
  const std::string cba = FormatFloat("0", edtCba.Value());
  int c = 0;
  try {
    c = DM->SeekProd(cba);
  } catch (const std::exception&) {
    c = 0;
  }
  if (c != 0) DM->FazConsult("select PreCba,PreCod,PreDsc,PreVnd,PreUnd from cdpre000 where PreCod=" + std::to_string(c));
  if (c == 0 || !TemLinha(DM->qrConsult)) {
    cod = 0;
    edtCba.SetValue(0);
    edtDsc.SetText("");
    labUnd.Caption = "";
    ShowMessage("Produto não cadastrado...");
    edtCba.SetFocus();
    return;
  }
  cod = Int(DM->qrConsult, "PreCod");
  edtCba.SetValue(static_cast<double>(Int64(DM->qrConsult, "PreCba")));
  edtDsc.SetText(Txt(DM->qrConsult, "PreDsc"));
  labUnd.Caption = Txt(DM->qrConsult, "PreUnd");
  LeQuantidade();
  if (edtQtd.CanFocus()) edtQtd.SetFocus();
}

void TFCotDet::EditKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (Sender == &edtCba && (Key == VK_RETURN || Key == VK_TAB)) {
    FEngoleEnter = Key == VK_RETURN;
    Key = 0;
    Busca();
  }
}

void TFCotDet::cmdOKClick(TObject*) {
  if (cod == 0 || edtCba.Value() == 0) {
    if (edtCba.CanFocus()) edtCba.SetFocus();
    return;
  }
  if (!(edtQtd.Value() > 0)) {
    edtQtd.SetValue(0);
    if (edtQtd.CanFocus()) edtQtd.SetFocus();
    return;
  }
  std::string erro = GravaLinhaCotacao(cot, cod, edtQtd.Value(), DM->Usuario.cod);
  if (!erro.empty()) {
    ShowMessage(erro);
    return;
  }
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------- manager

TFTomPrc::TFTomPrc(TComponent* owner) : TcsEZForm(owner) {
  Name = "FTomPrc";
  Caption = "Gerenciamento de Tomadas de Preços";
  Position = poScreenCenter;
  Width = 900;
  Height = 560;
  panBot.SetParent(this);
  panBot.Align = alBottom;
  panBot.Height = 40;
  panBot.BevelOuter = bvNone;
  struct Botao {
    TButton* b;
    const char* texto;
  } botoes[] = {{&cmdNov, "Nova Cotação"},   {&cmdAlt, "Altera Cotação"},    {&cmdPla, "Planilha Ven"},
                {&cmdImp, "Imprimir Cotação"}, {&cmdImpTod, "Imprimir p/ Todos"}, {&cmdEnc, "Encerra Cotação"}};
  int x = 8;
  for (const Botao& b : botoes) {
    b.b->SetParent(&panBot);
    b.b->Caption = b.texto;
    b.b->SetBounds(x, 6, 118, 28);
    x += 124;
  }
  ckbAbe.SetParent(&panBot);
  ckbAbe.Caption = "Somente Abertas";
  ckbAbe.SetBounds(x + 4, 12, 130, 17);
  cmdNov.OnClick = Method(this, &TFTomPrc::cmdNovClick);
  for (TButton* b : {&cmdAlt, &cmdPla, &cmdImp, &cmdImpTod}) b->OnClick = Method(this, &TFTomPrc::cmdAltClick);
  cmdEnc.OnClick = Method(this, &TFTomPrc::cmdEncClick);

  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  auto grade = [&](TDBGrid& g, TDataSource& ds, TClientDataSet& cds, const char* nome, TAlign a, int h,
                   std::initializer_list<Coluna> cols) {
    cds.Name = nome;
    ds.DataSet = &cds;
    g.SetParent(this);
    g.Align = a;
    g.Height = h;
    g.TabStop = true;
    g.ReadOnly = true;
    g.DataSource = &ds;
    g.Options = dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect |
                dgAlwaysShowSelection;
    for (const Coluna& c : cols) {
      TColumn& col = g.Columns.Add();
      col.FieldName = c.campo;
      col.Title.Caption = c.titulo;
      col.Width = c.largura;
    }
  };
  grade(dbgCot, dsCot, cdsCot, "cdsCot", alTop, 180,
        {{"CotNum", "Cotação", 70}, {"CotDti", "Data", 80}, {"CotDsc", "Descrição da Cotação", 280},
         {"CotSitMsk", "Situação", 80}, {"CotQtdMsk", "QTD", 40}, {"CotOb1", "Observações", 340}});
  grade(dbgFor, dsFor, cdsFor, "cdsFor", alBottom, 110,
        {{"CotFor", "CODIGO", 70}, {"ForRaz", "NOME DO FORNECEDOR", 400}, {"CotFec", "COLETADO", 80},
         {"CotImp", "IMPRESSO", 80}});
  grade(dbgDet, dsDet, cdsDet, "cdsDet", alClient, 0,
        {{"CotQtd", "Quantid", 80}, {"PreUnd", "UND", 40}, {"PreDsc", "Descrição do Produto", 360},
         {"PreCba", "BARRAS", 120}, {"UsuNom", "USUÁRIO", 140}});
  dbgDet.Hint = "INSERT-Novo ítem na cotação\rESPAÇO-Altera ítem da Cotação\rDELETE-Exclui ítem da cotação";
  dbgDet.ShowHint = true;
  dbgCot.OnKeyDown = Method(this, &TFTomPrc::dbgCotKeyDown);
  dbgFor.OnKeyDown = Method(this, &TFTomPrc::dbgCotKeyDown);
  dbgDet.OnKeyDown = Method(this, &TFTomPrc::dbgDetKeyDown);
  dbgDet.OnDblClick = Method(this, &TFTomPrc::dbgDetDblClick);
  cdsCot.AfterScroll = [this](TDataSet& d) { cdsCotAfterScroll(d); };
  OnShow = Method(this, &TFTomPrc::FormShow);
  OnClose = Method(this, &TFTomPrc::FormClose);
}

void TFTomPrc::FormShow(TObject*) {
  AbreCotacoes();
  if (dbgCot.CanFocus()) dbgCot.SetFocus();
}

void TFTomPrc::FormClose(TObject*, TCloseAction&) { cdsCot.Close(); }

void TFTomPrc::AbreCotacoes() {
  const int rec = cdsCot.Active() ? cdsCot.RecNo() : 1;
  cdsCot.Close();
  cdsCot.Provider = &DM->qrCot;
  cdsCot.CommandText =
      "select CotNum,CotDsc,CotDti,CotDtf,CotSit,CotQtd,CotObs,"
      "case CotSit when 'A' then 'ABERTA' when 'F' then 'FECHADA' when 'S' then 'SUSPENSA' else '' end as CotSitMsk,"
      "substring(CotObs,1,50) as CotOb1,substring(CotObs,51,50) as CotOb2,"
      "case CotQtd when 'S' then 'SIM' when 'N' then 'NAO' else '' end as CotQtdMsk from cdcot000 order by CotNum";
  cdsCot.Open();
  if (TField* f = cdsCot.FindField("CotNum")) f->DisplayFormat = "000000";
  if (TField* f = cdsCot.FindField("CotDti")) f->DisplayFormat = "dd-mm-yyyy";
  if (!cdsCot.IsEmpty()) cdsCot.SetRecNo(std::min(std::max(rec, 1), cdsCot.RecordCount()));
  AbreLinhas();
}

void TFTomPrc::cdsCotAfterScroll(TDataSet&) { AbreLinhas(); }

void TFTomPrc::AbreLinhas() {
  const int cot = cdsCot.Active() && !cdsCot.IsEmpty() ? Int(cdsCot, "CotNum") : 0;
  cdsDet.Close();
  cdsDet.Provider = &DM->qrCotDet;
  cdsDet.CommandText =
      "select d.CotNum,d.CotCod,d.CotQtd,d.CotUsu,p.PreCba,p.PreDsc,p.PreUnd,p.PreVnd,u.UsuNom from cdcot00d d "
      "join cdpre000 p on (p.PreCod=d.CotCod) left outer join cdusu000 u on (u.UsuCod=d.CotUsu) where d.CotNum=" +
      std::to_string(cot) + " order by p.PreDsc";
  cdsDet.Open();
  if (TField* f = cdsDet.FindField("CotQtd")) f->DisplayFormat = "###,##0.00";
  cdsFor.Close();
  cdsFor.Provider = &DM->qrCotFor;
  cdsFor.CommandText = DM->qrCotFor.SQL.Text();
  cdsFor.ParamByName("cot").SetAsInteger(cot);
  cdsFor.Open();
}

void TFTomPrc::cmdNovClick(TObject*) {
  FTomPrcCab = new TFTomPrcCab(nullptr);
  std::unique_ptr<TFTomPrcCab> dono(FTomPrcCab);
  FTomPrcCab->oque = "I";
  FTomPrcCab->ShowModal();
  dono.reset();
  FTomPrcCab = nullptr;
  AbreCotacoes();
  if (dbgCot.CanFocus()) dbgCot.SetFocus();
}

void TFTomPrc::cmdAltClick(TObject*) {
  if (!cdsCot.Active() || cdsCot.IsEmpty() || Int(cdsCot, "CotNum") <= 0) return;
  FTomPrcCab = new TFTomPrcCab(nullptr);
  std::unique_ptr<TFTomPrcCab> dono(FTomPrcCab);
  TFTomPrcCab& c = *FTomPrcCab;
  c.oque = "A";
  c.orc = Int(cdsCot, "CotNum");
  c.edtDti.SetDate(Dat(cdsCot, "CotDti"));
  c.edtDsc.SetText(Txt(cdsCot, "CotDsc"));
  const std::string obs = cdsCot.FieldByName("CotObs").AsString();
  c.edtOb1.SetText(obs.substr(0, std::min<size_t>(50, obs.size())));
  c.edtOb2.SetText(obs.size() > 50 ? obs.substr(50, 50) : "");
  c.cmbQtd.SetItemIndex(Txt(cdsCot, "CotQtd") == "S" ? 0 : 1);
  c.ShowModal();
  dono.reset();
  FTomPrcCab = nullptr;
  AbreCotacoes();
  if (dbgCot.CanFocus()) dbgCot.SetFocus();
}

void TFTomPrc::cmdEncClick(TObject*) {
  if (cdsCot.Active() && !cdsCot.IsEmpty() &&
      MessageDlg("Confirmação de Encerramento de cotação", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
    std::string erro = EncerraCotacao(Int(cdsCot, "CotNum"));
    if (!erro.empty()) ShowMessage(erro);
  }
  AbreCotacoes();
  if (dbgCot.CanFocus()) dbgCot.SetFocus();
}

void TFTomPrc::dbgCotKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_DELETE:
      Key = 0;
      break;
    case VK_ESCAPE:
      Key = 0;
      SetModalResult(mrCancel);
      break;
    case VK_RETURN:
      Key = 0;
      if (dbgDet.CanFocus()) dbgDet.SetFocus();
      break;
  }
}

void TFTomPrc::Linha(int cod) {
  if (!cdsCot.Active() || cdsCot.IsEmpty()) return;
  FCotDet = new TFCotDet(nullptr);
  std::unique_ptr<TFCotDet> dono(FCotDet);
  FCotDet->cot = Int(cdsCot, "CotNum");
  FCotDet->cod = cod;
  FCotDet->ShowModal();
  dono.reset();
  FCotDet = nullptr;
  AbreLinhas();
}

void TFTomPrc::dbgDetKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      if (dbgCot.CanFocus()) dbgCot.SetFocus();
      break;
    case VK_INSERT:
      Key = 0;
      Linha(0);
      break;
    case VK_SPACE:
      Key = 0;
      dbgDetDblClick(nullptr);
      break;
    case VK_DELETE: {
      Key = 0;
      if (!cdsDet.Active() || cdsDet.IsEmpty()) return;
      std::string erro = ExcluiLinhaCotacao(Int(cdsDet, "CotNum"), Int(cdsDet, "CotCod"));
      if (!erro.empty()) ShowMessage(erro);
      AbreLinhas();
      break;
    }
  }
}

void TFTomPrc::dbgDetDblClick(TObject*) {
  if (!cdsDet.Active() || cdsDet.IsEmpty() || Int(cdsDet, "CotCod") == 0) return;
  Linha(Int(cdsDet, "CotCod"));
}
