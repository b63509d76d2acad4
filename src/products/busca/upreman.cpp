#include "products/busca/upreman.h"

#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/funcs/libfuncs.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "platform/ui/graphics.h"
#include "products/cadastro/uprecad.h"
#include "fpreman.form.h"

TFPreMan* FPreMan = nullptr;

namespace {

// The stock shown ("Estoque") is the branch's own, where the operator works: a product without
// a stock row there shows none, and is listed all the same.
std::string Campos(int fil) {
  return "select p.PreCod,p.PreCba,p.PreDsc,p.PreVnd,p.PreVnP,p.PreDer,p.PreFor,ifnull(sum(e.PreQtd),0) as PreQtd,"
         "p.PreUnd,e.PreMax from cdpre000 p left join cdpre00e e on (e.PreCod=p.PreCod and e.PreFil=" +
         std::to_string(fil) + ") where ";
}
// Grouped by the description first: the description index then yields the rows already in
// group and list order, with no work table nor sort (the product code keeps the groups apart).
const char* const kFim = " group by p.PreDsc,p.PreCod order by p.PreDsc";

std::string Ativo() { return "p.PreAtv=" + QuotedStr("S"); }

}  // namespace

TFPreMan::TFPreMan(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::fpreman, formfiles::fpreman_file, {{"cds", cds}});
  ConfiguraLista(cds, DM->qrPreBsc);

  edt.OnChange = Method(this, &TFPreMan::edtChange);
  edt.OnKeyDown = Method(this, &TFPreMan::edtKeyDown);
  edt.OnKeyPress = Method(this, &TFPreMan::edtKeyPress);
  dbg.OnKeyDown = Method(this, &TFPreMan::dbgKeyDown);
  dbg.OnDblClick = Method(this, &TFPreMan::dbgDblClick);
  dbg.OnDrawColumnCell = Method(this, &TFPreMan::dbgDrawColumnCell);
  OnShow = Method(this, &TFPreMan::FormShow);
  OnClose = Method(this, &TFPreMan::FormClose);
  try {
    cds.Open();   // the base query until a search runs
  } catch (const std::exception&) {
  }
}

void TFPreMan::ConfiguraLista(TClientDataSet& cds, TSQLQuery& consulta) {
  cds.Name = "cds";
  cds.Provider = &consulta;
  cds.AddCalculatedField("PreEst", TFieldType::String, 30);
  cds.OnCalcFields = [](TDataSet& d) {
    std::string t;
    try {
      t = TextoEstoque(d.FieldByName("PreQtd").AsFloat(), Trim(d.FieldByName("PreUnd").AsString()));
    } catch (...) {
      t.clear();
    }
    d.FieldByName("PreEst").SetAsString(t);
  };
  cds.AfterOpen = [](TDataSet& d) {
    for (const char* f : {"PreVnd", "PreVnP"})
      if (TField* c = d.FindField(f)) c->DisplayFormat = "###,##0.00";
  };
}

// What the operator typed is searched as typed: "%" and "_" are characters of the name.
std::string TFPreMan::SqlPrefixo(const std::string& texto, int fil) {
  return Campos(fil) + "p.PreDsc like" + QuotedStr(LikeText(texto) + "%") + "   and " + Ativo() + kFim;
}
std::string TFPreMan::SqlContem(const std::string& texto, int fil) {
  return Campos(fil) + "p.PreDsc like" + QuotedStr("%" + LikeText(texto) + "%") + "   and " + Ativo() + kFim;
}
std::string TFPreMan::SqlAtivos(int fil) { return Campos(fil) + Ativo() + kFim; }

std::string TFPreMan::TextoEstoque(double qtd, const std::string& und) {
  if (qtd == 0 || !std::isfinite(qtd)) return "";
  bool inteira = std::floor(qtd) == qtd;
  return FormatFloat(inteira ? "###,###,##,#0" : "###,###,##0.000", qtd) + " " + und;
}

void TFPreMan::FormShow(TObject*) {
  edt.SetFocus();
  if (Length(edt.Text()) == 1) {
    edt.SetSelStart(1);
    edt.SetSelLength(0);
  } else {
    edt.SetText("");
  }
  // The list starts empty: the caller's letter alone searches nothing.
  cds.Close();
}

void TFPreMan::FormClose(TObject*, TCloseAction&) { cds.Close(); }

void TFPreMan::Busca(const std::string& sql) {
  cds.Close();
  cds.CommandText = sql;
  try {
    cds.Open();
  } catch (const std::exception&) {
    // the list stays empty, as the data module's runners leave a failed search
  }
}

void TFPreMan::Ativa() {
  if (cds.Active()) return;
  try {
    cds.Open();
  } catch (const std::exception&) {
  }
}

void TFPreMan::edtChange(TObject*) {
  std::string t = edt.Text();
  if (t.empty()) {
    cds.Close();
    return;
  }
  if (!EhLetra(t[0])) return;
  if (Length(t) < 3) {
    cds.Close();
    return;
  }
  Busca(SqlPrefixo(t, DM->mLoja));
}

void TFPreMan::edtKeyPress(TObject*, TChar& Key) {
  if (Key != U'\r') return;
  Key = 0;
  std::string t = edt.Text();
  cds.Close();
  Busca(t.empty() ? SqlAtivos(DM->mLoja) : SqlContem(t, DM->mLoja));
  if (cds.Active() && !cds.IsEmpty()) dbg.SetFocus();
}

void TFPreMan::edtKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_DOWN) {
    Key = 0;
    dbg.SetFocus();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    Cod = 0;
    cInt = 0;
    SetModalResult(mrCancel);
  }
}

void TFPreMan::Escolhe() {
  if (!cds.Active() || cds.IsEmpty()) return;
  cInt = static_cast<int>(cds.FieldByName("PreCod").AsInteger());
  Cod = cds.FieldByName("PreCba").AsInteger();
  SetModalResult(mrOk);
}

void TFPreMan::AbreCadastro(int acao, int cod) {
  auto cad = NewForm<TFPreCad>(this);
  cad->acao = acao;
  cad->cod = cod;
  if (cds.Active() && !cds.IsEmpty()) cad->vndUnt = Currency(cds.FieldByName("PreVnd").AsFloat());
  cad->ShowModal();
  if (cad->cmdOK.ModalResult != mrOk) return;
  Ativa();
  if (cds.Active()) cds.Refresh();
  if (acao == 1 && cad->cod != 0) MostraNovo(cad->cod);
}

void TFPreMan::MostraNovo(int cod) {
  // A product created here is what the operator came for: it becomes the current row, so that
  // Enter picks it and not the row that happened to be first. A list that does not hold it
  // (another search, or none yet) is searched for its description.
  if (cds.Active() && cds.Locate("PreCod", {Variant(cod)})) return;
  std::string dsc;
  try {
    DM->FazDMConsult("select PreDsc from cdpre000 where PreCod=" + std::to_string(cod));
    if (DM->qrDMConsult.IsEmpty()) return;
    dsc = Trim(DM->qrDMConsult.FieldByName("PreDsc").AsString());
  } catch (const std::exception&) {
    return;   // the list stays as refreshed
  }
  edt.SetText(dsc);
  if (!cds.Active() || !cds.Locate("PreCod", {Variant(cod)})) Busca(SqlPrefixo(dsc, DM->mLoja));
  if (cds.Active()) cds.Locate("PreCod", {Variant(cod)});
}

void TFPreMan::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  bool tem = cds.Active() && !cds.IsEmpty();
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      edt.SetFocus();
      break;
    case VK_RETURN:
      Key = 0;
      if (Qual == 0) {
        Escolhe();
        return;
      }
      if (tem) AbreCadastro(2, static_cast<int>(cds.FieldByName("PreCod").AsInteger()));
      break;
    case VK_SPACE:
      Key = 0;
      if (tem) AbreCadastro(2, static_cast<int>(cds.FieldByName("PreCod").AsInteger()));
      break;
    case VK_INSERT:
      Key = 0;
      AbreCadastro(1, 0);
      break;
    case VK_DELETE:
      Key = 0;
      if (!tem || !Exclui()) return;   // a refused deletion leaves the list as it is
      break;
    default:
      return;
  }
  Ativa();
}

void TFPreMan::dbgDblClick(TObject*) {
  if (Qual == 0) Escolhe();
}

void TFPreMan::dbgDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  TDataSet* d = dbg.DataSet();
  if (!d || d->FieldByName("PreDer").AsString() != "*") return;
  // derived products in navy
  dbg.Canvas.Font.Color = clNavy;
  dbg.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

std::string TFPreMan::ImpedeExclusao(int cod, bool travando) {
  std::string c = std::to_string(cod);
  // Inside the deletion's transaction the reads lock what they find (and the gaps where a row
  // of this product would go): a workstation processing an entry, selling or composing with the
  // product meanwhile waits for the deletion, or the deletion sees what it wrote.
  const std::string fim = travando ? " lock in share mode" : "";
  // Stock in any branch, even when the branches' quantities add up to nothing.
  DM->FazDMConsult("select PreCod from cdpre00e where PreCod=" + c + " and PreQtd<>0 limit 1" + fim);
  if (!DM->qrDMConsult.IsEmpty()) return "Produto não pode ser excluído : Produto em Estoque";
  DM->FazDMConsult("select CupInt from cdcup00d where CupInt=" + c + " limit 1" + fim);
  if (!DM->qrDMConsult.IsEmpty()) return "Produto não pode ser excluído : Utilizado em Vendas";
  DM->FazDMConsult("select EntCod from cdent00d where EntCod=" + c + " limit 1" + fim);
  if (!DM->qrDMConsult.IsEmpty()) return "Produto não pode ser excluído : Utilizado em Entradas";
  DM->FazDMConsult("select PreCmp from cdcmp001 where PreCod=" + c + " limit 1" + fim);
  if (!DM->qrDMConsult.IsEmpty()) return "Produto não pode ser excluído : Componente de Produto Composto";
  // An issued note's item reads its description and NCM from the product, whatever the note's
  // state. Only the items are locked: a writer of the note's items holds the note's row while it
  // waits for this product, so the note's number is read as last committed.
  DM->FazDMConsult("select NotFil,NotOrd from cdnot00d where NotInt=" + c + " order by NotFil,NotOrd limit 1" + fim);
  if (!DM->qrDMConsult.IsEmpty()) {
    const std::string fil = DM->qrDMConsult.FieldByName("NotFil").AsString();
    const std::string ord = DM->qrDMConsult.FieldByName("NotOrd").AsString();
    DM->FazDMConsult("select NotNum from cdnot000 where NotFil=" + fil + " and NotOrd=" + ord);
    const int64_t num = DM->qrDMConsult.IsEmpty() ? 0 : DM->qrDMConsult.FieldByName("NotNum").AsInteger();
    return "Produto não pode ser excluído : Utilizado na NF-e " +
           (num > 0 ? "nº " + std::to_string(num) : "em digitação (ordem " + ord + ")") + " da filial " + fil;
  }
  // A transfer not yet processed would move its stock. Its items are locked; its header is read
  // as last committed, without waiting: a processing under way (which holds the header and then
  // reads the products) still counts it as open, and neither waits for the other.
  DM->FazDMConsult("select distinct TrfIde from cdtrf00d where TrfCod=" + c + fim);
  std::string transferencias;
  for (DM->qrDMConsult.First(); !DM->qrDMConsult.Eof(); DM->qrDMConsult.Next())
    transferencias += (transferencias.empty() ? "" : ",") + DM->qrDMConsult.FieldByName("TrfIde").AsString();
  if (!transferencias.empty()) {
    DM->FazDMConsult("select TrfIde from cdtrf000 where TrfIde in (" + transferencias +
                     ") and (TrfPrc is null or TrfPrc<>" + QuotedStr("S") + ") order by TrfIde limit 1");
    if (!DM->qrDMConsult.IsEmpty())
      return "Produto não pode ser excluído : Utilizado na Transferência nº " +
             DM->qrDMConsult.FieldByName("TrfIde").AsString() + " em aberto";
  }
  return "";
}

// The product and every row that belongs to it alone; its price history and the tills'
// quick-load rows stay (they record what happened). The checks run again under the product's
// lock, in the deletion's own transaction: what another workstation did since the question was
// asked counts.
std::string TFPreMan::ExcluiProduto(int cod) {
  TVigiaFalha vigia(*DM);
  const auto falha = [&] { return vigia.Mensagem("O produto não foi excluído, tente novamente !!!"); };
  std::string c = std::to_string(cod);
  try {
    TTransacao t(*DM);
    TTravaProduto produto(t, cod);
    if (std::string recusa = produto.Recusa(); !recusa.empty()) return recusa;
    // Its stock rows too: processing reads them "for update" before it changes them.
    if (!t.Abre("select PreFil from cdpre00e where PreCod=" + c + " for update")) return falha();
    if (std::string motivo = ImpedeExclusao(cod, true); !motivo.empty()) return motivo;
    for (const char* tabela :
         {"cdpre000", "cdpre00d", "cdpre00e", "cdpre00x", "cdpre00c", "cdpre00n", "cdpre00in", "cdpre00i", "cdpre00et"})
      t.Executa(std::string("delete from ") + tabela + " where PreCod=" + c);
    return t.Confirma() ? "" : falha();
  } catch (const std::exception&) {
    return falha();
  }
}

bool TFPreMan::Exclui() {
  // A right of its own: "MANPRO" only opens this list from the price and scale dialogs.
  if (DM->UsuPode("EXCPRO") != 1) {
    ShowMessage("Usuário sem permissão para excluir produtos !!!");
    return false;
  }
  int cod = static_cast<int>(cds.FieldByName("PreCod").AsInteger());
  std::string motivo;
  try {
    motivo = ImpedeExclusao(cod);
  } catch (const std::exception&) {
    motivo = "Produto não pode ser excluído : falha ao consultar o banco de dados";
  }
  if (!motivo.empty()) {
    ShowMessage(motivo);
    return false;
  }
  if (MessageDlg("Confirma Exclusão deste Produto ?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
    if (std::string erro = ExcluiProduto(cod); !erro.empty()) ShowMessage(erro);
  cds.Close();
  Ativa();
  return true;
}

bool LetraAbreSeletor(TChar letra) { return (letra >= U'A' && letra <= U'Z') || (letra >= U'a' && letra <= U'z'); }

TProdutoEscolhido EscolheProduto(TChar letra) {
  if (!FPreMan) FPreMan = NewForm<TFPreMan>().release();
  struct Libera {
    ~Libera() {
      delete FPreMan;
      FPreMan = nullptr;
    }
  } libera;
  FPreMan->Qual = 0;
  TChar maiuscula = letra >= U'a' && letra <= U'z' ? letra - U'a' + U'A' : letra;
  FPreMan->edt.SetText(std::string(1, static_cast<char>(maiuscula)));
  FPreMan->ShowModal();
  return {FPreMan->Cod, FPreMan->cInt};
}
