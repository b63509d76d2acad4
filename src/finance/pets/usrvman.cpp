#include "finance/pets/usrvman.h"

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/libfuncs.h"
#include "core/menu/instancia.h"
#include "finance/cadastros/registro.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fsrvcad.form.h"
#include "fsrvman.form.h"

TFSrvMan* FSrvMan = nullptr;
TFSrvCad* FSrvCad = nullptr;

namespace {

bool Letra(char32_t c) { return c < 128 && EhLetra(char(c)); }

}  // namespace

namespace {

// What keeps a service: stock (a stock that cannot be read counts as stock), sales or entries;
// and, as for any product, an issued note's item (which reads its description from the product)
// or a transfer not yet processed. Those two are read locking what they find, as the product
// deletion reads them: a note or transfer item written while the deletion waited for the
// product's row is seen.
std::vector<TGuarda> GuardasServico(const std::string& c) {
  return {{"select PreCod from cdpre00e where PreCod=" + c + " group by PreCod having sum(PreQtd)<>0",
           "Serviço não pode ser excluído"},
          {"select CupInt from cdcup00d where CupInt=" + c + " limit 1", "Produto não pode ser excluído"},
          {"select EntCod from cdent00d where EntCod=" + c + " limit 1", "Produto não pode ser excluído"},
          {"select NotInt from cdnot00d where NotInt=" + c + " limit 1 lock in share mode",
           "Produto não pode ser excluído : Utilizado em NF-e"},
          {"select d.TrfIde from cdtrf00d d join cdtrf000 t on t.TrfIde=d.TrfIde where d.TrfCod=" + c +
               " and (t.TrfPrc is null or t.TrfPrc<>" + QuotedStr("S") + ") limit 1 lock in share mode",
           "Produto não pode ser excluído : Utilizado em Transferência em aberto"}};
}

}  // namespace

std::string ServicoExcluivel(TDM&, int cod) { return RecusaExclusao(GuardasServico(std::to_string(cod))); }

std::string ExcluiServico(TDM& dm, int cod) {
  const std::string c = std::to_string(cod);
  std::vector<std::string> exclusoes;
  for (const char* tabela : {"cdpre000", "cdpre001", "cdpre00e"})
    exclusoes.push_back(std::string("delete from ") + tabela + " where PreCod=" + c);
  for (const char* tabela : {"cdsrv000", "cdsrv00o"})
    exclusoes.push_back(std::string("delete from ") + tabela + " where SrvCod=" + c);
  // The row locked is the service's product row, the one every writer of a note's or a
  // transfer's item locks before it writes: either that writer sees the service gone, or the
  // guards here see its item.
  return ExcluiRegistro(dm, "cdpre000", "PreCod=" + c, GuardasServico(c), exclusoes,
                        "O serviço foi excluído em outra estação; reabra a tela.");
}

// ---- the list

TFSrvMan::TFSrvMan(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::fsrvman, formfiles::fsrvman_file, {{"cds", cds}});
  edtPsq.OnChange = Method(this, &TFSrvMan::edtPsqChange);
  edtPsq.OnKeyDown = Method(this, &TFSrvMan::edtPsqKeyDown);
  dbg.OnKeyDown = Method(this, &TFSrvMan::dbgKeyDown);
  dbg.OnDblClick = Method(this, &TFSrvMan::dbgDblClick);
  cds.AfterScroll = [this](TDataSet& d) { cdsAfterScroll(d); };
  Lista("");
  OnShow = Method(this, &TFSrvMan::FormShow);
}

TFSrvMan::~TFSrvMan() { cds.Close(); }

void TFSrvMan::Lista(const std::string& condicao) {
  cds.Close();
  cds.Provider = &DM->qrSrv;
  cds.CommandText.clear();
  if (!condicao.empty()) {
    // The list's own columns and joins, with the search's condition before its order.
    std::string sql = DM->qrSrv.SQL.Text();
    sql = sql.substr(0, sql.find("order by"));
    cds.CommandText = sql + " where s.SrvDsc like " + condicao + " order by s.SrvDsc";
  }
  try {
    cds.Open();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "services", e);
  }
  cdsAfterScroll(cds);
}

void TFSrvMan::cdsAfterScroll(TDataSet&) { memObs.SetText(udm::TemLinha(cds) ? udm::Txt(cds, "SrvObs") : ""); }

void TFSrvMan::FormShow(TObject*) {
  if (oper == "M") {
    edtPsq.SetVisible(false);
    dbg.SetFocus();
    return;
  }
  edtPsq.SetFocus();
  if (Utf8ToU32(edtPsq.Text()).size() == 1) {
    edtPsq.SetSelLength(0);
    edtPsq.SetSelStart(edtPsq.TextLength());
  } else {
    edtPsq.SetText("");
  }
}

void TFSrvMan::edtPsqChange(TObject*) {
  const std::u32string t = Utf8ToU32(edtPsq.Text());
  if (t.empty()) {
    cds.Close();
    memObs.SetText("");
    return;
  }
  if (!Letra(t[0])) return;
  if (t.size() < 2) {
    cds.Close();
    memObs.SetText("");
    return;
  }
  Lista(QuotedStr(LikeText(edtPsq.Text()) + "%"));
}

void TFSrvMan::edtPsqKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_RETURN: {
      const std::string t = edtPsq.Text();
      Lista(t.empty() ? "" : QuotedStr("%" + LikeText(t) + "%"));
      if (udm::TemLinha(cds)) dbg.SetFocus();
      break;
    }
    case VK_DOWN: dbg.SetFocus(); break;
    case VK_ESCAPE:
      Cod = 0;
      Close();
      break;
    default: return;
  }
  Key = 0;
}

void TFSrvMan::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE:
      // In maintenance the search is hidden: Esc leaves the screen.
      if (edtPsq.Visible()) {
        edtPsq.SetFocus();
      } else {
        Cod = 0;
        Close();
      }
      break;
    case VK_RETURN:
      if (oper == "P") dbgDblClick(nullptr);
      else Abre("A");
      break;
    case VK_SPACE: Abre("A"); break;
    case VK_INSERT: Abre("I"); break;
    case VK_DELETE: Exclui(); break;
    default: return;
  }
  Key = 0;
}

void TFSrvMan::dbgDblClick(TObject*) {
  if (oper != "P" || !udm::TemLinha(cds)) return;
  Cod = udm::Int(cds, "SrvCod");
  Close();
}

void TFSrvMan::Abre(const std::string& op) {
  if (op == "A" && !udm::TemLinha(cds)) return;
  TModalResult r;
  {
    TInstancia<TFSrvCad> cad(FSrvCad);
    cad->oper = op;
    r = cad->ShowModal();
  }
  if (r == mrOk && cds.Active()) ReleMantendo(cds, "SrvCod");
}

void TFSrvMan::Exclui() {
  if (!udm::TemLinha(cds)) return;
  const int cod = udm::Int(cds, "SrvCod");
  if (std::string msg = ServicoExcluivel(*DM, cod); !msg.empty()) {
    ShowMessage(msg);
  } else if (MessageDlg("Confirma Exclusão deste Serviço ?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
    if (std::string erro = ExcluiServico(*DM, cod); !erro.empty()) ShowMessage(erro);
  }
  ReleMantendo(cds, "SrvCod");
  cdsAfterScroll(cds);
}

// ---- the record

TFSrvCad::TFSrvCad(TComponent* owner) : TForm(owner) { LoadFormFile(*this, formfiles::fsrvcad, formfiles::fsrvcad_file); }
