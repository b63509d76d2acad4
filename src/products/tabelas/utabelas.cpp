#include "products/tabelas/utabelas.h"

#include <memory>

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/libfuncs.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

TFGrpMan* FGrpMan = nullptr;
TFSbgMan* FSbgMan = nullptr;
TFMarMan* FMarMan = nullptr;
TFImpMan* FImpMan = nullptr;

const TTabela& Tabela(TTabelaTipo t) {
  static const TTabela tabelas[] = {
      {TTabelaTipo::Grupo, "FGrpMan", "Manutenção de Grupos", "FGrpCad", "Manutenção de Grupos", "qrGrp", "cdgrp000",
       "GrpCod", "GrpDsc", "PreGrp", "Grupo não pode ser excluído", "Confirma Exclusão deste Grupo ?",
       {{"GrpDsc", "Descrição", 195}}},
      {TTabelaTipo::SubGrupo, "FSbgMan", "Manutenção de Sub Grupos", "FSbgCad", "Manutenção de Sub Grupos", "qrSbg",
       "cdgrp001", "GrpCod", "GrpDsc", "PreSbg", "Sub Grupo não pode ser excluído",
       "Confirma Exclusão deste Sub Grupo ?", {{"GrpDsc", "Descrição", 195}, {"TipDsc", "TIPO", 94}}},
      {TTabelaTipo::Marca, "FMarMan", "Manutenção de Marcas", "FMarCad", "Manutenção de Marcas", "qrMar", "cdmar000",
       "MarCod", "MarDsc", "PreMar", "Marca não pode ser excluída", "Confirma Exclusão desta Marca ?",
       {{"MarDsc", "Descrição", 195}}},
      {TTabelaTipo::Imposto, "FImpMan", "Manutenção de Alíquota de ICMS/ISS", "FImpCad", "Manutenção de Impostos",
       "qrIcm", "cdicm000", "IcmCod", "IcmDsc", "PreImp", "Imposto não pode ser excluído",
       "Confirma Exclusão desta Alíquota de Imposto ?",
       {{"IcmDsc", "Descrição", 70}, {"IcmBas", "Base Calc", 0}, {"IcmAlq", "Aliquota", 55}, {"TipDsc", "", 0, false},
        {"IcmImp", "ECF", 0}}},
  };
  return tabelas[static_cast<int>(t)];
}

namespace {

TControl& Poe(TForm& f, TControl& c, const char* nome, int x, int y, int w, int h = 21) {
  c.Name = nome;
  c.SetParent(&f);
  c.SetBounds(x, y, w, h);
  return c;
}

// A caption as wide as its text, so that captions of one row stay side by side.
void Rotulo(TForm& f, const char* nome, const char* texto, int x, int y) {
  auto* l = f.Adopt(std::make_unique<TLabel>(&f, nome));   // freed with the form
  l->SetParent(&f);
  l->SetBounds(x, y, 7 * static_cast<int>(Length(texto)), 16);
  l->Caption = texto;
}

}  // namespace

// ---- the record --------------------------------------------------------------------------
TFTabCad::TFTabCad(const TTabela& t, TComponent* owner) : TcsEZForm(owner), tab(t) {
  Name = t.cadNome;
  Caption = t.cadTitulo;
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  Width = 340;
  bool imposto = t.tipo == TTabelaTipo::Imposto, sub = t.tipo == TTabelaTipo::SubGrupo;
  Height = imposto ? 210 : sub ? 160 : 120;
  Rotulo(*this, "labNom", "Descrição", 12, 8);
  Poe(*this, edtNom, "edtNom", 12, 26, 310);
  edtNom.CharCase = ecUpperCase;
  edtNom.MaxLength = imposto ? 10 : 30;
  edtNom.TabStop = true;
  int y = 56;
  for (TWinControl* c : {static_cast<TWinControl*>(&edtTip), static_cast<TWinControl*>(&edtBas),
                         static_cast<TWinControl*>(&edtAlq), static_cast<TWinControl*>(&edtECF),
                         static_cast<TWinControl*>(&ckbSmp)})
    c->SetVisible(false);
  if (sub) {
    Rotulo(*this, "labTip", "TIPO", 12, y);
    Poe(*this, edtTip, "edtTip", 12, y + 18, 40);
    edtTip.CharCase = ecUpperCase;
    edtTip.MaxLength = 1;
    edtTip.SetVisible(true);
    edtTip.TabStop = true;
    y += 48;
  }
  if (imposto) {
    Rotulo(*this, "labBas", "Base Cálculo", 12, y);
    Rotulo(*this, "labAlq", "Alíquota", 112, y);
    Rotulo(*this, "labECF", "Registrador ECF", 212, y);
    Poe(*this, edtBas, "edtBas", 12, y + 18, 90);
    Poe(*this, edtAlq, "edtAlq", 112, y + 18, 90);
    Poe(*this, edtECF, "edtECF", 212, y + 18, 40);
    edtBas.SetDecimals(2);
    edtBas.MaxValue = 100;
    edtAlq.SetDecimals(2);
    edtAlq.MaxValue = 25;
    edtECF.CharCase = ecUpperCase;
    edtECF.MaxLength = 2;
    Poe(*this, ckbSmp, "ckbSmp", 12, y + 46, 300);
    ckbSmp.Caption = "Redução atende Simples Nacional";
    for (TWinControl* c : {static_cast<TWinControl*>(&edtBas), static_cast<TWinControl*>(&edtAlq),
                           static_cast<TWinControl*>(&edtECF), static_cast<TWinControl*>(&ckbSmp)}) {
      c->SetVisible(true);
      c->TabStop = true;
    }
    edtBas.OnExit = Method(this, &TFTabCad::edtBasExit);
    // a new tax code's proposal
    edtBas.SetValue(100);
    edtAlq.SetValue(18);
    edtECF.SetText("18");
    ckbSmp.SetChecked(true);
    y += 76;
  }
  Poe(*this, cmdOK, "cmdOK", 232, y, 90, 27);
  cmdOK.Caption = "OK";
  cmdOK.ModalResult = mrOk;
  cmdOK.TabStop = true;
  KeyPreview = true;
  OnShow = Method(this, &TFTabCad::FormShow);
  OnKeyDown = Method(this, &TFTabCad::FormKeyDown);
  cmdOK.OnClick = Method(this, &TFTabCad::cmdOKClick);
}

void TFTabCad::FormShow(TObject*) {
  edtNom.SetFocus();
  cmdOK.ModalResult = mrOk;
}

void TFTabCad::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  cmdOK.ModalResult = mrCancel;
  cmdOK.Click();
}

// Only a true reduction of the base may or may not serve the Simples Nacional.
void TFTabCad::edtBasExit(TObject*) {
  double b = edtBas.Value();
  bool reducao = b != 100 && b != 0;
  ckbSmp.SetEnabled(reducao);
  if (!reducao) ckbSmp.SetChecked(true);
}

std::string TFTabCad::Sentenca() const {
  bool novo = acao == 1;
  std::string s = std::string(novo ? "insert into " : "update ") + tab.tabela + " set " + tab.descricao + "=" +
                  QuotedStr(Trim(edtNom.Text()));
  if (tab.tipo == TTabelaTipo::SubGrupo) s += ",GrpTip=" + QuotedStr(edtTip.Text());
  if (tab.tipo == TTabelaTipo::Imposto)
    s += ",IcmBas=" + NumSQL(FormatFloat("##0.00", edtBas.Value())) +
         ",IcmAlq=" + NumSQL(FormatFloat("##0.00", edtAlq.Value())) +
         ",IcmSmp=" + QuotedStr(ckbSmp.Checked() ? "S" : "N") + ",IcmImp=" + QuotedStr(edtECF.Text());
  if (!novo) s += std::string(" where ") + tab.chave + "=" + std::to_string(cod);
  return s;
}

void TFTabCad::cmdOKClick(TObject*) {
  if (cmdOK.ModalResult == mrCancel) {
    SetModalResult(mrCancel);
    return;
  }
  if (Trim(edtNom.Text()).empty()) {
    SetModalResult(mrNone);
    edtNom.SetFocus();
    return;
  }
  if (tab.tipo == TTabelaTipo::SubGrupo &&
      !(DM->FazGeral("select * from tbtip011 where Tipcod=" + QuotedStr(edtTip.Text()), 'A') &&
        !DM->qrGeral.IsEmpty())) {
    ShowMessage("Tipo de Subgrupo não encontrado !!!");
    SetModalResult(mrNone);
    edtTip.SetFocus();
    return;
  }
  if (!DM->FazGeral(Sentenca(), 'E')) {
    ShowMessage("O registro não foi gravado, tente novamente !!!");
    SetModalResult(mrNone);
    return;
  }
  SetModalResult(mrOk);
}

// ---- the list ----------------------------------------------------------------------------
TFTabMan::TFTabMan(const TTabela& t, TComponent* owner) : TForm(owner), tab(t) {
  Name = t.listaNome;
  Caption = t.listaTitulo;
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Width = 360;
  Height = 420;
  dbg.Name = "dbg";
  dbg.SetParent(this);
  dbg.Align = alClient;
  dbg.TabStop = true;
  dbg.ReadOnly = true;
  dbg.Options = dgTitles | dgColLines | dgRowLines | dgTabs | dgRowSelect | dgAlwaysShowSelection;
  for (const TTabelaColuna& c : t.colunas) {
    TColumn& col = dbg.Columns.Add();
    col.FieldName = c.campo;
    col.Title.Caption = c.titulo;
    if (c.largura) col.Width = c.largura;
    col.Visible = c.visivel;
    if (std::string(c.campo) == "IcmBas" || std::string(c.campo) == "IcmAlq") col.Alignment = taRightJustify;
  }
  ds.Name = "ds";
  ds.DataSet = &cds;
  dbg.DataSource = &ds;
  cds.Name = "cds";
  cds.Provider = DM->ConsultaNomeada(t.consulta);
  cds.AfterOpen = [](TDataSet& d) {
    for (const char* f : {"IcmBas", "IcmAlq"})
      if (TField* c = d.FindField(f)) c->DisplayFormat = "##0.00";
  };
  dbg.OnKeyDown = Method(this, &TFTabMan::dbgKeyDown);
  OnShow = Method(this, &TFTabMan::FormShow);
}

void TFTabMan::Ativa() {
  if (cds.Active()) return;
  try {
    cds.Open();
  } catch (const std::exception&) {
  }
}

void TFTabMan::FormShow(TObject*) {
  Ativa();
  dbg.SetFocus();
}

void TFTabMan::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  bool tem = cds.Active() && !cds.IsEmpty();
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      SetModalResult(mrCancel);
      return;
    case VK_SPACE:
    case VK_INSERT: {
      bool novo = Key == VK_INSERT;
      Key = 0;
      if (!novo && !tem) break;
      auto r = std::make_unique<TFTabCad>(tab, this);
      r->AfterConstruction();
      r->acao = novo ? 1 : 2;
      if (!novo) {
        r->cod = static_cast<int>(cds.FieldByName(tab.chave).AsInteger());
        r->edtNom.SetText(Trim(cds.FieldByName(tab.descricao).AsString()));
        if (tab.tipo == TTabelaTipo::SubGrupo) r->edtTip.SetText(Trim(cds.FieldByName("GrpTip").AsString()));
        if (tab.tipo == TTabelaTipo::Imposto) {
          r->edtBas.SetValue(cds.FieldByName("IcmBas").AsFloat());
          r->edtAlq.SetValue(cds.FieldByName("IcmAlq").AsFloat());
          r->edtECF.SetText(Trim(cds.FieldByName("IcmImp").AsString()));
          r->ckbSmp.SetChecked(cds.FieldByName("IcmSmp").AsString() == "S");
        }
      }
      r->ShowModal();
      if (r->cmdOK.ModalResult == mrOk) cds.Close();
      break;
    }
    case VK_DELETE: {
      Key = 0;
      if (!tem) break;
      std::string n = std::to_string(cds.FieldByName(tab.chave).AsInteger());
      if (!DM->FazGeral(std::string("select ") + tab.usoProduto + " from cdpre000 where " + tab.usoProduto + "=" + n +
                            " limit 1",
                        'A') ||
          !DM->qrGeral.IsEmpty()) {
        ShowMessage(tab.recusa);
        break;
      }
      if (MessageDlg(tab.confirmacao, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
        if (!DM->FazGeral(std::string("delete from ") + tab.tabela + " where " + tab.chave + "=" + n, 'E'))
          ShowMessage("O registro não foi excluído, tente novamente !!!");
        cds.Close();
      }
      break;
    }
    default:
      return;
  }
  Ativa();
}
