// The purchase entries list.
#include "purchases/entrada/uentmov.h"

#include <memory>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "finance/comum/filiais.h"
#include "core/forms/relatorio.h"
#include "platform/os/os.h"
#include "platform/rtl/currency.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentlista.h"
#include "purchases/entrada/unfe.h"

using namespace udm;

TFMovEnt* FMovEnt = nullptr;

TFMovEnt::TFMovEnt(TComponent* owner) : TcsEZForm(owner) {
  Name = "FMovEnt";
  Caption = "Entrada de Notas Fiscais";
  Position = poScreenCenter;
  Width = 800;
  Height = 520;
  KeyPreview = false;

  panTop.SetParent(this);
  panTop.Align = alTop;
  panTop.Height = 64;
  labFil.SetParent(&panTop);
  labFil.Caption = "Filial";
  labFil.SetBounds(10, 8, 60, 13);
  cmbFil.SetParent(&panTop);
  cmbFil.SetBounds(10, 24, 150, 21);
  cmbFil.Style = csDropDownList;
  cmbFil.TabStop = true;
  cmbFil.OnChange = Method(this, &TFMovEnt::cmbFilChange);
  ckbNaoPrc.SetParent(&panTop);
  ckbNaoPrc.Caption = "Não Processados";
  ckbNaoPrc.SetBounds(175, 26, 130, 17);
  ckbNaoPrc.TabStop = true;
  ckbNaoPrc.SetChecked(true);
  ckbNaoPrc.OnClick = Method(this, &TFMovEnt::ckbNaoPrcClick);
  ckbNaoPrc.OnKeyDown = Method(this, &TFMovEnt::edtDatKeyDown);
  grbDat.SetParent(&panTop);
  grbDat.Caption = "Data de Entrada";
  grbDat.SetBounds(320, 2, 260, 58);
  edtDat.SetParent(&grbDat);
  edtDat.SetBounds(10, 22, 90, 21);
  edtDat.TabStop = true;
  edtDat.OnExit = Method(this, &TFMovEnt::edtDatExit);
  edtDat.OnKeyDown = Method(this, &TFMovEnt::edtDatKeyDown);
  labSem.SetParent(&grbDat);
  labSem.SetBounds(110, 26, 140, 13);
  Label1.SetParent(&panTop);
  Label1.SetBounds(590, 8, 100, 13);
  labTotDia.SetParent(&panTop);
  labTotDia.SetBounds(590, 26, 110, 16);
  labTotDia.Alignment = taRightJustify;
  labTotDia.Font.Style = fsBold;
  btnImp.SetParent(&panTop);
  btnImp.SetBounds(740, 16, 32, 32);
  btnImp.Hint = "Imprimir Relatório de Entradas";
  btnImp.ShowHint = true;
  btnImp.Caption = "Imprimir";
  btnImp.OnClick = Method(this, &TFMovEnt::btnImpClick);

  cdsEnt.Name = "cdsEnt";
  dsEnt.DataSet = &cdsEnt;
  dbgEnt.SetParent(this);
  dbgEnt.Align = alClient;
  dbgEnt.TabStop = true;
  dbgEnt.ReadOnly = true;
  dbgEnt.DataSource = &dsEnt;
  dbgEnt.PopupMenu = &popEnt;
  dbgEnt.Options = dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect |
                   dgAlwaysShowSelection | dgCancelOnExit;
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  for (const Coluna& c : {Coluna{"EntIde", "Ident", 55}, Coluna{"ForRaz", "Emitente", 260}, Coluna{"EntTot", "Valor", 90},
                          Coluna{"EntNot", "Num Nota", 70}, Coluna{"EntNotDt", "Dt Emissão", 80},
                          Coluna{"UsuNom", "Usuário", 110}, Coluna{"EntAut", "XML", 35}, Coluna{"EntPrc", "PRC", 35}}) {
    TColumn& col = dbgEnt.Columns.Add();
    col.FieldName = c.campo;
    col.Title.Caption = c.titulo;
    col.Width = c.largura;
    if (std::string(c.campo) == "EntTot" || std::string(c.campo) == "EntIde" || std::string(c.campo) == "EntNot")
      col.Alignment = taRightJustify;
  }
  dbgEnt.OnKeyDown = Method(this, &TFMovEnt::dbgEntKeyDown);
  dbgEnt.OnDblClick = Method(this, &TFMovEnt::dbgEntDblClick);
  dbgEnt.OnDrawColumnCell = Method(this, &TFMovEnt::dbgEntDrawColumnCell);

  struct Item {
    TMenuItem* m;
    const char* texto;
    void (TFMovEnt::*acao)(TObject*);
  } itens[] = {{&popNov, "Nova Entrada", &TFMovEnt::popNovClick},
               {&popAlt, "Alterar Entrada", &TFMovEnt::popAltClick},
               {&popExp, "Exportar XML", &TFMovEnt::popExpClick},
               {&popTrc, "Trocar por XML Válido", &TFMovEnt::popTrcClick},
               {&popDanfe, "Exibir DANFe", &TFMovEnt::popDanfeClick},
               {&popSep, "-", nullptr},
               {&popExc, "Excluir Entrada", &TFMovEnt::popExcClick}};
  for (const Item& i : itens) {
    i.m->Caption = i.texto;
    if (i.acao) i.m->OnClick = Method(this, i.acao);
    popEnt.Items.Add(i.m);
  }
  popEnt.OnPopup = Method(this, &TFMovEnt::popEntPopup);
  dlgSalva.Filter = "xml|*.xml";
  dlgSalva.DefaultExt = "xml";
  dlgAbre.Filter = "xml|*.xml";

  OnShow = Method(this, &TFMovEnt::FormShow);
  OnClose = Method(this, &TFMovEnt::FormClose);
}

void TFMovEnt::FormShow(TObject*) {
  Label1.Caption = "";
  labTotDia.Caption = "";
  labSem.Caption = "";
  edtDat.SetDate(Date());
  ListaFiliais(*DM, cmbFil, "Todas");
  cmbFil.SetItemIndex(0);
  if (!DM->UsuPode("TRCFIL")) {
    cmbFil.SetEnabled(false);
    cmbFil.SetItemIndex(std::max(0, ItemDaFilial(cmbFil, DM->mLoja)));
  }
  ckbNaoPrcClick(nullptr);
  if (dbgEnt.CanFocus()) dbgEnt.SetFocus();
}

void TFMovEnt::FormClose(TObject*, TCloseAction&) { cdsEnt.Close(); }

void TFMovEnt::Carrega() {
  const int rec = cdsEnt.Active() ? cdsEnt.RecNo() : 1;
  cdsEnt.Close();
  // The supplier's name comes from its person row; the supplier row's old column stands in.
  std::string sql =
      "select e.EntIde,e.EntFil,e.EntDat,e.EntNot,e.EntNotSer,e.EntNotDt,e.EntFor,e.EntCpe,e.EntTipEnt,e.EntTipLnc,"
      "e.EntPrc,e.EntTot,e.EntUsu,c.FilRed,t.TipDsc as TipEntMsk,ifnull(p.PesNom,f.ForRaz) as ForRaz,"
      "p.PesFan as ForFan,x.EntArq,x.EntAut,u.UsuNom "
      "from cdent000 e left outer join cdfil000 c on (c.FilCod=e.EntFil) "
      "left outer join tbtip023 t on (t.TipCod=e.EntTipEnt) left outer join cdpes000 p on (p.PesCod=e.EntCpe) "
      "left outer join cdfor000 f on (f.ForCod=e.EntFor) "
      "left outer join cdent00x x on (x.EntFil=e.EntFil and x.EntIde=e.EntIde) "
      "left outer join cdusu000 u on (u.UsuCod=e.EntUsu) ";
  if (ckbNaoPrc.Checked()) {
    // Goods entries; an imported header leaves its launch kind empty.
    sql += "where e.EntPrc='N' and (e.EntTipLnc='M' or e.EntTipLnc='' or e.EntTipLnc is null)";
  } else {
    sql += "where e.EntPrc='S' and e.EntDat=" + Data(edtDat.ValidDate() ? edtDat.Date() : Date());
  }
  if (cmbFil.ItemIndex() > 0) sql += " and e.EntFil=" + std::to_string(FilialDoItem(cmbFil));
  sql += " order by ForRaz,e.EntNot";
  cdsEnt.Provider = &DM->qrMovEnt;
  cdsEnt.CommandText = sql;
  cdsEnt.Open();
  if (TField* f = cdsEnt.FindField("EntTot")) f->DisplayFormat = "###,##0.00";
  if (TField* f = cdsEnt.FindField("EntNotDt")) f->DisplayFormat = "dd/mm/yyyy";
  if (!cdsEnt.IsEmpty()) cdsEnt.SetRecNo(std::min(std::max(rec, 1), cdsEnt.RecordCount()));
  if (!ckbNaoPrc.Checked()) TotalDia();
}

void TFMovEnt::TotalDia() {
  Currency t;
  if (cdsEnt.Active()) {
    const int rec = cdsEnt.RecNo();
    for (cdsEnt.First(); !cdsEnt.Eof(); cdsEnt.Next()) t += Currency(Flt(cdsEnt, "EntTot"));
    if (rec > 0) cdsEnt.SetRecNo(rec);
  }
  labTotDia.Caption = FormatCurr("###,###,##0.00", t);
}

void TFMovEnt::ckbNaoPrcClick(TObject*) {
  if (ckbNaoPrc.Checked()) {
    Label1.Caption = "";
    labTotDia.Caption = "";
    grbDat.SetVisible(false);
    labSem.Caption = "";
    Carrega();
  } else {
    cdsEnt.Close();
    Label1.Caption = "Total do dia";
    labTotDia.Caption = "";
    grbDat.SetVisible(true);
    labSem.Caption = "";
    if (Visible() && edtDat.CanFocus()) edtDat.SetFocus();
  }
}

void TFMovEnt::edtDatExit(TObject*) {
  cdsEnt.Close();
  TWinControl* foco = ActiveControl();
  if (foco == &ckbNaoPrc) return;
  Carrega();
  labSem.Caption = FormatDateTime("dddd", edtDat.ValidDate() ? edtDat.Date() : Date());
  if (foco != &cmbFil && dbgEnt.CanFocus()) dbgEnt.SetFocus();
}

void TFMovEnt::edtDatKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFMovEnt::cmbFilChange(TObject*) {
  if (ckbNaoPrc.Checked() || cdsEnt.Active()) Carrega();
}

bool TFMovEnt::Linha() { return cdsEnt.Active() && !cdsEnt.IsEmpty(); }

void TFMovEnt::dbgEntKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      if (grbDat.Visible() && edtDat.CanFocus())
        edtDat.SetFocus();
      else if (ckbNaoPrc.CanFocus())
        ckbNaoPrc.SetFocus();
      break;
    case VK_INSERT:
      Key = 0;
      popNovClick(nullptr);
      break;
    case VK_SPACE:
      Key = 0;
      popAltClick(nullptr);
      break;
    case VK_DELETE:
      Key = 0;
      popExcClick(nullptr);
      break;
  }
}

void TFMovEnt::dbgEntDblClick(TObject*) { popAltClick(nullptr); }

void TFMovEnt::dbgEntDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  if ((State & gdSelected) || cdsEnt.RecNo() % 2 != 0) return;
  dbgEnt.Canvas.Brush.Color = DM->CliPel.corDbg;
  if (Column && Column->FieldName == "EntAut") {
    const std::string a = Txt(cdsEnt, "EntAut");
    if (a == "N") dbgEnt.Canvas.Font.Color = clRed;
    if (a == "S") dbgEnt.Canvas.Font.Color = clNavy;
  }
  dbgEnt.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

void TFMovEnt::popEntPopup(TObject*) {
  const bool l = Linha();
  popAlt.Enabled = l && Int(cdsEnt, "EntIde") > 0;
  popExc.Enabled = l && Txt(cdsEnt, "EntPrc") == "N";
  const bool xml = l && !cdsEnt.FieldByName("EntAut").IsNull();
  popExp.Enabled = xml;
  popDanfe.Enabled = xml;
  popTrc.Enabled = true;
  popTrc.Caption = l && Txt(cdsEnt, "EntTipEnt") == "M" ? "Importar XML Válido" : "Trocar por XML Válido";
}

void TFMovEnt::popNovClick(TObject*) {
  if (!DM->UsuPode("INCNOTENT")) return;
  FEntEst = new TFEntEst(nullptr);
  std::unique_ptr<TFEntEst> dono(FEntEst);
  FEntEst->oque = 1;
  if (DM->UsuPode("TRCFIL"))
    FEntEst->fil = DM->mLoja;
  else
    FEntEst->fil = cmbFil.ItemIndex() > 0 ? FilialDoItem(cmbFil) : DM->mLoja;
  if (grbDat.Visible() && edtDat.ValidDate()) FEntEst->edtDat.SetDate(edtDat.Date());
  FEntEst->ShowModal();
  dono.reset();
  FEntEst = nullptr;
  Carrega();
}

void TFMovEnt::popAltClick(TObject*) {
  if (!Linha() || !DM->UsuPode("ALTNOTENT")) return;
  FEntEst = new TFEntEst(nullptr);
  std::unique_ptr<TFEntEst> dono(FEntEst);
  FEntEst->oque = 2;
  FEntEst->fil = Int(cdsEnt, "EntFil");
  FEntEst->cdsCap.ParamByName("fil").SetAsInteger(Int(cdsEnt, "EntFil"));
  FEntEst->cdsCap.ParamByName("ide").SetAsInteger(Int(cdsEnt, "EntIde"));
  FEntEst->ShowModal();
  dono.reset();
  FEntEst = nullptr;
  Carrega();
}

void TFMovEnt::popExcClick(TObject*) {
  if (!Linha() || Txt(cdsEnt, "EntPrc") != "N") return;
  const std::string pergunta = "Confirma exclusão da Entrada " + FormatFloat("##0000", Int(cdsEnt, "EntIde")) +
                               "\r\nref ao fornecedor " + Txt(cdsEnt, "ForRaz") + "\r\n Documento : " +
                               FormatFloat("####0000", Int(cdsEnt, "EntNot")) + "\r\n Valor R$  : " +
                               FormatFloat("###,##0.00", Flt(cdsEnt, "EntTot"));
  if (MessageDlg(pergunta, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  std::string erro = ExcluiEntrada(Int(cdsEnt, "EntIde"));
  if (!erro.empty()) ShowMessage(erro);
  Carrega();
}

void TFMovEnt::popExpClick(TObject*) {
  if (!Linha() || cdsEnt.FieldByName("EntAut").IsNull()) return;
  dlgSalva.FileName = NomeDeArquivo(Txt(cdsEnt, "EntArq"));
  if (!dlgSalva.Execute()) return;
  if (!ExportaXmlEntrada(Int(cdsEnt, "EntFil"), Int(cdsEnt, "EntIde"), dlgSalva.FileName))
    ShowMessage("O XML não pôde ser gravado em " + dlgSalva.FileName + " !!!");
}

void TFMovEnt::popDanfeClick(TObject*) {
  if (!Linha() || cdsEnt.FieldByName("EntAut").IsNull()) return;
  // The stored name only names the file, inside a folder of this showing alone, which goes
  // with it afterwards.
  std::unique_ptr<TPastaTemporaria> pasta;
  try {
    pasta = std::make_unique<TPastaTemporaria>();
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    return;
  }
  const std::string arquivo =
      pasta->Arquivo(Txt(cdsEnt, "EntArq"), std::to_string(Int(cdsEnt, "EntIde")) + "-nfe.xml");
  if (!ExportaXmlEntrada(Int(cdsEnt, "EntFil"), Int(cdsEnt, "EntIde"), arquivo)) {
    ShowMessage("O XML não pôde ser gravado em " + arquivo + " !!!");
    return;
  }
  try {
    TFNFe v;
    v.ExibeDANFE(arquivo);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void TFMovEnt::popTrcClick(TObject*) {
  if (!Linha()) return;
  if (!dlgAbre.Execute()) return;
  std::string erro = TrocaXmlEntrada(Int(cdsEnt, "EntIde"), dlgAbre.FileName);
  if (!erro.empty()) ShowMessage(erro);
  Carrega();
}

void TFMovEnt::btnImpClick(TObject*) {
  if (!DM->UsuPode("RELENTNOT")) return;
  const bool pendentes = ckbNaoPrc.Checked();
  TVariaveis v = {{"NomRel", pendentes ? "Relatório de Notas Pendentes" : "Relatório de Entrada de Notas"},
                  {"dti", pendentes ? "Não Processados " : FormatDateTime("dd/mm/yyyy", edtDat.Date())},
                  {"NomCli", DM->CliPel.nomFan},
                  {"NomUsu", DM->Usuario.nom}};
  if (!cdsEnt.Active()) Carrega();
  const int rec = cdsEnt.RecNo();
  MostraRelatorio("EntNot", &cdsEnt, v);
  if (rec > 0 && cdsEnt.Active() && !cdsEnt.IsEmpty()) cdsEnt.SetRecNo(rec);
  if (dbgEnt.CanFocus()) dbgEnt.SetFocus();
}
