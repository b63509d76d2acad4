#include "finance/comandas/uposorc.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/forms/relatorio.h"
#include "core/pessoa/codigopessoa.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "uposorc.form.h"

TfPosOrc* fPosOrc = nullptr;

namespace {

const char* const kMoeda = "###,###,##0.00";

}  // namespace

TfPosOrc::TfPosOrc(TComponent* owner) : TcsEZForm(owner), cliente(std::make_unique<TPessoa>()) {
  LoadFormFile(*this, formfiles::uposorc, formfiles::uposorc_file, {{"cds", cds}});
  cliente->PFC = "C";
  for (TWinControl* c : std::initializer_list<TWinControl*>{&edtDti, &edtDtf, &edtCli})
    c->OnKeyDown = Method(this, &TfPosOrc::EscFecha);
  edtDti.OnExit = Method(this, &TfPosOrc::edtDatExit);
  edtDtf.OnExit = Method(this, &TfPosOrc::edtDatExit);
  edtCli.OnKeyPress = Method(this, &TfPosOrc::edtCliKeyPress);
  edtCli.OnExit = Method(this, &TfPosOrc::edtCliExit);
  dbg.OnKeyDown = Method(this, &TfPosOrc::dbgKeyDown);
  btnImp.OnClick = Method(this, &TfPosOrc::btnImpClick);
  edtDti.SetDate(Date());
  edtDtf.SetDate(Date());
  OnShow = Method(this, &TfPosOrc::FormShow);
}

TfPosOrc::~TfPosOrc() { cds.Close(); }

void TfPosOrc::FormShow(TObject*) { edtDti.SetFocus(); }

void TfPosOrc::EscFecha(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TfPosOrc::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  edtCli.SetFocus();
}

void TfPosOrc::edtDatExit(TObject*) {
  if (ModalResult() == mrNone) Lista();
}

bool TfPosOrc::MostraCliente(int cod) {
  if (cod > 0 && cliente->buscaCod(cod) == 0) {
    edtCli.SetText(std::to_string(cod));
    edtCliNom.SetText(cliente->nom);
    return true;
  }
  cliente->Limpa();
  cliente->PFC = "C";
  edtCliNom.SetText("");
  return false;
}

// A digit 1 to 9 or a letter opens the customer search with it (the keys typed after it go on
// into the search); the customer chosen there is the code, shown by name. A search left without a
// choice keeps what the box held.
void TfPosOrc::edtCliKeyPress(TObject*, TChar& Key) {
  if (const int cod = PesquisaPelaCaixa(*cliente, edtCli, Key, TAbrePesquisa::LetraOuDigito); cod > 0)
    MostraCliente(cod);
}

void TfPosOrc::edtCliExit(TObject*) {
  if (ModalResult() != mrNone) return;
  const int cod = CodigoDigitado(edtCli.Text());
  if (cod == 0) {
    edtCli.SetText("");
    MostraCliente(0);
  } else if (!MostraCliente(cod)) {
    // A code no customer has is said as typed, and stays there to be mended.
    RecusaCodigo(edtCli, "Cliente não cadastrado");
    return;
  }
  Lista();
}

void TfPosOrc::Lista() {
  cds.Close();
  std::vector<std::string> cond;
  if (!edtDti.IsBlank() && edtDti.ValidDate()) cond.push_back(" o.OrcDat>=" + udm::Data(edtDti.Date()));
  // OrcDat keeps the time of day: the final date takes its whole day.
  if (!edtDtf.IsBlank() && edtDtf.ValidDate()) cond.push_back(" o.OrcDat<" + udm::Data(edtDtf.Date() + 1));
  // The customer's code read whole: one no customer has lists nothing, never the orders of the
  // customer its first digits make.
  if (const int cli = CodigoDigitado(edtCli.Text()); cli != 0) cond.push_back(" o.OrcCli=" + std::to_string(cli));
  std::string sql = DM->qrPosOrc.SQL.Text();
  sql = sql.substr(0, sql.find("order by"));
  if (!cond.empty()) {
    sql += " where ";
    for (size_t i = 0; i < cond.size(); ++i) sql += (i ? " and " : "") + cond[i];
  }
  cds.Provider = &DM->qrPosOrc;
  cds.CommandText = sql + " order by OrcNum";
  Currency sub, des, tot;
  try {
    cds.Open();
    for (cds.First(); !cds.Eof(); cds.Next()) {
      sub += Currency(udm::Flt(cds, "OrcSub"));
      des += Currency(udm::Flt(cds, "OrcDes"));
      tot += Currency(udm::Flt(cds, "OrcTot"));
    }
    cds.First();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "orders position", e);
  }
  edtTotSub.SetText(FormatCurr(kMoeda, sub));
  edtTotDes.SetText(FormatCurr(kMoeda, des));
  edtTotTot.SetText(FormatCurr(kMoeda, tot));
}

void TfPosOrc::btnImpClick(TObject*) {
  if (!cds.Active()) return;
  const TBookmark b = cds.GetBookmark();
  MostraRelatorio("POSORC", &cds,
                  {{"NomCli", DM->CliPel.nom},
                   {"NomRel", "Orçamentos Lançados"},
                   {"OrcTotSub", edtTotSub.Text()},
                   {"OrcTotDes", edtTotDes.Text()},
                   {"OrcTotTot", edtTotTot.Text()}});
  if (cds.BookmarkValid(b)) cds.GotoBookmark(b);
}
