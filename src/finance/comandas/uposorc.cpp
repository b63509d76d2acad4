#include "finance/comandas/uposorc.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/libfuncs.h"
#include "core/forms/relatorio.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "uposorc.form.h"

TfPosOrc* fPosOrc = nullptr;

namespace {

const char* const kMoeda = "###,###,##0.00";

bool Letra(TChar c) { return c < 128 && EhLetra(char(c)); }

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

void TfPosOrc::MostraCliente(int cod) {
  if (cod > 0 && cliente->buscaCod(cod) == 0) {
    edtCli.SetText(std::to_string(cod));
    edtCliNom.SetText(cliente->nom);
  } else {
    cliente->Limpa();
    cliente->PFC = "C";
    edtCliNom.SetText("");
  }
}

void TfPosOrc::edtCliKeyPress(TObject*, TChar& Key) {
  if (!Letra(Key) && !(Key >= '1' && Key <= '9')) return;
  const TChar c = Key;
  Key = 0;
  const int cod = cliente->pesquisa(c);
  edtCli.SetText(cod > 0 ? std::to_string(cod) : "");
  MostraCliente(cod);
}

void TfPosOrc::edtCliExit(TObject*) {
  if (ModalResult() != mrNone) return;
  const std::string t = Trim(edtCli.Text());
  if (t.empty() || t == "0" || !udm::SoDigitos(t)) {
    edtCli.SetText("");
    MostraCliente(0);
  } else {
    MostraCliente(std::stoi(t.substr(0, 9)));
  }
  Lista();
}

void TfPosOrc::Lista() {
  cds.Close();
  std::vector<std::string> cond;
  if (!edtDti.IsBlank() && edtDti.ValidDate()) cond.push_back(" o.OrcDat>=" + udm::Data(edtDti.Date()));
  // OrcDat keeps the time of day: the final date takes its whole day.
  if (!edtDtf.IsBlank() && edtDtf.ValidDate()) cond.push_back(" o.OrcDat<" + udm::Data(edtDtf.Date() + 1));
  const std::string cli = Trim(edtCli.Text());
  if (!cli.empty() && cli != "0" && udm::SoDigitos(cli)) cond.push_back(" o.OrcCli=" + cli.substr(0, 9));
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
